#pragma once

#include <webkit2/webkit-web-extension.h>

namespace velbrook {

// The shell's byte messages to a page: chunks of a small file's bytes, or an
// open file to read. Any other message is left to others.
gboolean on_user_message(WebKitWebPage* web_page, WebKitUserMessage* message, gpointer);

}  // namespace velbrook
