#pragma once

#include <webkit2/webkit-web-extension.h>

#include <cstdint>

#include "platform/gtk/gobject_ptr.hpp"

namespace velbrook {

// Calls into a page's script engine, on the web view's process's main thread.

void call(JSCValue* function, JSCValue* argument);
void call_with_text(JSCValue* function, const char* text);

// A zero-filled array buffer of the page's own, or nothing when the engine
// has no room for it.
GObjectPtr<JSCValue> new_buffer(JSCValue* constructor, std::uint64_t size);

}  // namespace velbrook
