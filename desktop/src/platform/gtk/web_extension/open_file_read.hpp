#pragma once

#include <webkit2/webkit-web-extension.h>

#include <string>

#include "platform/gtk/web_extension/page_results.hpp"

namespace velbrook {

// The page waits for an open file: it is read into a new buffer of the
// page's, on a thread of its own, so neither main thread holds on.
void start_reading(guint64 page, const std::string& token, Result& result);

}  // namespace velbrook
