// The shell's extension inside the web view's own process. It hands a byte
// result the shell sends for a page to the page as one array buffer, without
// the bytes passing through the command channel's JSON: it assembles the
// chunks of a small file, or reads a larger file that the shell hands over
// open straight into the buffer (shell_messages, open_file_read), and the
// page's function resolves once every byte is in.
//
// Everything here runs on that process's main thread, the one that owns its
// JavaScript contexts, and the JSC references kept between calls are let go
// of there too. Only the reading of an open file runs on a thread of its own:
// into a buffer no script can reach yet, touching no reference.
#include <webkit2/webkit-web-extension.h>

#include <string>

#include "bridge/byte_transport.hpp"
#include "platform/gtk/gobject_ptr.hpp"
#include "platform/gtk/web_extension/open_file_read.hpp"
#include "platform/gtk/web_extension/page_results.hpp"
#include "platform/gtk/web_extension/shell_messages.hpp"
#include "shell/local_origin.hpp"

namespace velbrook {
namespace {

// The page's function: (token, resolve, reject). It answers at once when the
// bytes are in, else once the last chunk arrives or the file has been read.
void take_bytes(JSCValue* token_value, JSCValue* resolve, JSCValue* reject, gpointer data) {
  const guint64 page = GPOINTER_TO_SIZE(data);
  if (!jsc_value_is_string(token_value) || !jsc_value_is_function(resolve) ||
      !jsc_value_is_function(reject)) {
    return;
  }
  const std::string token(GCharPtr(jsc_value_to_string(token_value)).get());
  Result& result = result_for(page, token);
  if (result.resolve) return;  // asked for once only
  result.resolve = ref(resolve);
  result.reject = ref(reject);
  if (result.complete()) {
    deliver(page, token, result);
  } else if (result.file >= 0) {
    start_reading(page, token, result);
  }
}

void forget_page(gpointer data, GObject*) {
  pages().erase(GPOINTER_TO_SIZE(data));
}

GObjectPtr<JSCValue> property(JSCValue* object, const char* name) {
  return adopt(jsc_value_object_get_property(object, name));
}

void on_page_created(WebKitWebExtension*, WebKitWebPage* page, gpointer) {
  g_signal_connect(page, "user-message-received", G_CALLBACK(on_user_message), nullptr);
  g_object_weak_ref(G_OBJECT(page), forget_page, GSIZE_TO_POINTER(webkit_web_page_get_id(page)));
}

// A new document of a local top frame gets the function, before any script
// of the document runs; what the page's previous document waited for goes.
void on_window_object_cleared(WebKitScriptWorld* world, WebKitWebPage* page, WebKitFrame* frame,
                              gpointer) {
  if (!webkit_frame_is_main_frame(frame)) return;
  const guint64 id = webkit_web_page_get_id(page);
  forget_document(id);
  const char* uri = webkit_frame_get_uri(frame);
  if (uri == nullptr || !is_local_document(uri)) return;
  GObjectPtr<JSCContext> context =
      adopt(webkit_frame_get_js_context_for_script_world(frame, world));
  GObjectPtr<JSCValue> function = adopt(jsc_value_new_function(
      context.get(), nullptr, G_CALLBACK(take_bytes), GSIZE_TO_POINTER(id), nullptr, G_TYPE_NONE, 3,
      JSC_TYPE_VALUE, JSC_TYPE_VALUE, JSC_TYPE_VALUE));
  GObjectPtr<JSCValue> global = adopt(jsc_context_get_global_object(context.get()));
  pages()[id].array_buffer = property(global.get(), "ArrayBuffer");
  const std::string name(kTakeBytesFunction);
  // Neither writable nor configurable: a page script cannot put another in its place.
  jsc_value_object_define_property_data(global.get(), name.c_str(),
                                        static_cast<JSCValuePropertyFlags>(0), function.get());
}

}  // namespace
}  // namespace velbrook

extern "C" G_MODULE_EXPORT void webkit_web_extension_initialize(WebKitWebExtension* extension) {
  velbrook::extension() = extension;
  g_signal_connect(extension, "page-created", G_CALLBACK(velbrook::on_page_created), nullptr);
  g_signal_connect(webkit_script_world_get_default(), "window-object-cleared",
                   G_CALLBACK(velbrook::on_window_object_cleared), nullptr);
}
