// The shell's extension inside the web view's own process. It assembles the
// chunks of a byte result the shell sends for a page and hands them to the
// page as one array buffer, without the bytes passing through the command
// channel's JSON: the page's function resolves once every chunk is in.
//
// Everything here runs on that process's main thread, the one that owns its
// JavaScript contexts; the JSC references kept between calls are let go of
// there too.
#include <webkit2/webkit-web-extension.h>

#include <cstring>
#include <map>
#include <memory>
#include <string>

#include "bridge/byte_transport.hpp"
#include "platform/gtk/gobject_ptr.hpp"
#include "shell/local_origin.hpp"

namespace velbrook {
namespace {

// One byte result of one page: the page's array buffer as the chunks fill it
// (array buffers live in the engine's own memory, so the bytes are written
// straight into it), and the page's wait for it when the page asked first.
struct Result {
  std::uint64_t size = 0;
  std::uint64_t filled = 0;
  GObjectPtr<JSCValue> buffer;
  GObjectPtr<JSCValue> resolve;
  GObjectPtr<JSCValue> reject;
  guint expiry = 0;

  Result() = default;
  Result(const Result&) = delete;
  Result& operator=(const Result&) = delete;
  ~Result() {
    if (expiry != 0) g_source_remove(expiry);
  }
  bool complete() const { return buffer && filled == size; }
};

// A local document of a page: the array-buffer constructor taken before any
// of its scripts ran (a script may replace the global one), and its results.
struct PageState {
  GObjectPtr<JSCValue> array_buffer;
  std::map<std::string, std::unique_ptr<Result>> results;
};

// By page id. A page is forgotten when it goes, its results when its
// document does.
std::map<guint64, PageState>& pages() {
  static std::map<guint64, PageState> all;
  return all;
}

Result* find(guint64 page, const std::string& token) {
  auto at = pages().find(page);
  if (at == pages().end()) return nullptr;
  auto result = at->second.results.find(token);
  return result == at->second.results.end() ? nullptr : result->second.get();
}

void forget(guint64 page, const std::string& token) {
  auto at = pages().find(page);
  if (at != pages().end()) at->second.results.erase(token);
}

void call(JSCValue* function, JSCValue* argument) {
  GObjectPtr<JSCValue> ignored =
      adopt(jsc_value_function_call(function, JSC_TYPE_VALUE, argument, G_TYPE_NONE));
}

// Hands the whole result to the waiting page and forgets it.
void deliver(guint64 page, const std::string& token, Result& result) {
  GObjectPtr<JSCValue> buffer = std::move(result.buffer);
  GObjectPtr<JSCValue> resolve = std::move(result.resolve);
  forget(page, token);
  call(resolve.get(), buffer.get());
}

void refuse(guint64 page, const std::string& token, Result& result, const char* text) {
  GObjectPtr<JSCValue> reject = std::move(result.reject);
  forget(page, token);
  if (reject) {
    GObjectPtr<JSCValue> message =
        adopt(jsc_value_new_string(jsc_value_get_context(reject.get()), text));
    call(reject.get(), message.get());
  }
}

// A zero-filled array buffer of the page's own, or nothing when the engine
// has no room for it.
GObjectPtr<JSCValue> new_buffer(JSCValue* constructor, std::uint64_t size) {
  JSCContext* context = jsc_value_get_context(constructor);
  GObjectPtr<JSCValue> buffer = adopt(jsc_value_constructor_call(
      constructor, G_TYPE_DOUBLE, static_cast<double>(size), G_TYPE_NONE));
  if (jsc_context_get_exception(context) != nullptr) {
    jsc_context_clear_exception(context);
    return nullptr;
  }
  if (!jsc_value_is_array_buffer(buffer.get())) return nullptr;
  return buffer;
}

struct Expiry {
  guint64 page;
  std::string token;
};

// A result nobody took, or a wait for bytes that never came, ends after a
// while: the page hears that the result is gone.
void arm_expiry(guint64 page, const std::string& token, Result& result) {
  if (result.expiry != 0) g_source_remove(result.expiry);
  result.expiry = g_timeout_add_seconds_full(
      G_PRIORITY_DEFAULT, kUntakenBytesSeconds,
      [](gpointer data) -> gboolean {
        auto* expiry = static_cast<Expiry*>(data);
        if (Result* gone = find(expiry->page, expiry->token)) {
          gone->expiry = 0;
          refuse(expiry->page, expiry->token, *gone, "the result is no longer available");
        }
        return G_SOURCE_REMOVE;
      },
      new Expiry{page, token}, [](gpointer data) { delete static_cast<Expiry*>(data); });
}

Result& result_for(guint64 page, const std::string& token) {
  std::unique_ptr<Result>& slot = pages()[page].results[token];
  if (!slot) {
    slot = std::make_unique<Result>();
    arm_expiry(page, token, *slot);
  }
  return *slot;
}

// One chunk from the shell: (token, total size, offset, bytes), in order.
gboolean on_user_message(WebKitWebPage* web_page, WebKitUserMessage* message, gpointer) {
  if (std::string_view(webkit_user_message_get_name(message)) != kBytesMessage) return FALSE;
  GVariant* parameters = webkit_user_message_get_parameters(message);
  const std::string type(kBytesMessageType);
  if (parameters == nullptr || !g_variant_is_of_type(parameters, G_VARIANT_TYPE(type.c_str()))) {
    return TRUE;
  }
  const gchar* token_text = nullptr;
  guint64 size = 0;
  guint64 offset = 0;
  g_variant_get_child(parameters, 0, "&s", &token_text);
  g_variant_get_child(parameters, 1, "t", &size);
  g_variant_get_child(parameters, 2, "t", &offset);
  GVariant* chunk = g_variant_get_child_value(parameters, 3);
  gsize length = 0;
  const void* bytes = g_variant_get_fixed_array(chunk, &length, 1);

  const guint64 page = webkit_web_page_get_id(web_page);
  auto state = pages().find(page);
  if (state == pages().end() || !state->second.array_buffer) {
    g_variant_unref(chunk);
    return TRUE;  // not a local document: nobody there may take bytes
  }
  const std::string token(token_text);
  Result& result = result_for(page, token);
  if (!result.buffer) {
    result.size = size;
    result.buffer = new_buffer(state->second.array_buffer.get(), size);
  }
  gsize room = 0;
  void* data =
      result.buffer ? jsc_value_array_buffer_get_data(result.buffer.get(), &room) : nullptr;
  const bool fits = result.buffer && result.size == size && room == size &&
                    offset == result.filled && length <= size - offset;
  if (fits && length > 0) std::memcpy(static_cast<char*>(data) + offset, bytes, length);
  if (fits) result.filled += length;
  g_variant_unref(chunk);
  if (!fits) {
    // Out of order, or no room in the page: the page hears it, the rest is dropped.
    refuse(page, token, result, "the file's bytes could not be taken in");
    return TRUE;
  }
  if (result.complete()) {
    if (result.resolve) {
      deliver(page, token, result);
    } else {
      arm_expiry(page, token, result);
    }
  }
  return TRUE;
}

// The page's function: (token, resolve, reject). It answers at once when the
// bytes are in, else once the last chunk arrives.
void take_bytes(JSCValue* token_value, JSCValue* resolve, JSCValue* reject, gpointer data) {
  const guint64 page = GPOINTER_TO_SIZE(data);
  if (!jsc_value_is_string(token_value) || !jsc_value_is_function(resolve) ||
      !jsc_value_is_function(reject)) {
    return;
  }
  char* text = jsc_value_to_string(token_value);
  const std::string token(text);
  g_free(text);
  Result& result = result_for(page, token);
  if (result.resolve) return;  // asked for once only
  result.resolve = ref(resolve);
  result.reject = ref(reject);
  if (result.complete()) deliver(page, token, result);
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
  pages().erase(id);
  const char* uri = webkit_frame_get_uri(frame);
  std::string local(LOCAL_APP_ORIGIN);
  local.push_back('/');
  if (uri == nullptr || !std::string_view(uri).starts_with(local)) return;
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
  g_signal_connect(extension, "page-created", G_CALLBACK(velbrook::on_page_created), nullptr);
  g_signal_connect(webkit_script_world_get_default(), "window-object-cleared",
                   G_CALLBACK(velbrook::on_window_object_cleared), nullptr);
}
