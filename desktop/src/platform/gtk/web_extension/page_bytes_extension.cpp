// The shell's extension inside the web view's own process. It hands a byte
// result the shell sends for a page to the page as one array buffer, without
// the bytes passing through the command channel's JSON: it assembles the
// chunks of a small file, or reads a larger file that the shell hands over
// open straight into the buffer, and the page's function resolves once every
// byte is in.
//
// Everything here runs on that process's main thread, the one that owns its
// JavaScript contexts, and the JSC references kept between calls are let go
// of there too. Only the reading of an open file runs on a thread of its own:
// into a buffer no script can reach yet, touching no reference.
#include <gio/gio.h>
#include <gio/gunixfdlist.h>
#include <sys/mman.h>
#include <unistd.h>
#include <webkit2/webkit-web-extension.h>

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <utility>

#include "bridge/byte_transport.hpp"
#include "platform/gtk/gobject_ptr.hpp"
#include "shell/local_origin.hpp"

namespace velbrook {
namespace {

// One byte result of one page, until it is handed over or its reading starts:
// the page's array buffer as chunks fill it (array buffers live in the
// engine's own memory, so the bytes are written straight into it), or the
// open file to read; and the page's wait for it when the page asked first.
struct Result {
  std::uint64_t size = 0;
  std::uint64_t filled = 0;
  GObjectPtr<JSCValue> buffer;
  int file = -1;
  GObjectPtr<JSCValue> resolve;
  GObjectPtr<JSCValue> reject;
  guint expiry = 0;

  Result() = default;
  Result(const Result&) = delete;
  Result& operator=(const Result&) = delete;
  ~Result() {
    if (expiry != 0) g_source_remove(expiry);
    if (file >= 0) close(file);
  }
  bool complete() const { return buffer && filled == size; }
};

// A local document of a page: the array-buffer constructor taken before any
// of its scripts ran (a script may replace the global one), and its results.
// `document` tells the page's documents apart.
struct PageState {
  GObjectPtr<JSCValue> array_buffer;
  std::map<std::string, std::unique_ptr<Result>> results;
  std::uint64_t document = 0;
};

// By page id. A page is forgotten when it goes, its results when its
// document does.
std::map<guint64, PageState>& pages() {
  static std::map<guint64, PageState> all;
  return all;
}

WebKitWebExtension*& extension() {
  static WebKitWebExtension* the_extension = nullptr;
  return the_extension;
}

// Tells the shell it may give an open file's share of its read budget back.
void done_with_file(guint64 page, const std::string& token) {
  WebKitWebPage* web_page = webkit_web_extension_get_page(extension(), page);
  if (web_page == nullptr) return;  // a view that went takes its files along
  const std::string name(kFileDoneMessage);
  const std::string type(kFileDoneMessageType);
  webkit_web_page_send_message_to_view(
      web_page, webkit_user_message_new(name.c_str(), g_variant_new(type.c_str(), token.c_str())),
      nullptr, nullptr, nullptr);
}

Result* find(guint64 page, const std::string& token) {
  auto at = pages().find(page);
  if (at == pages().end()) return nullptr;
  auto result = at->second.results.find(token);
  return result == at->second.results.end() ? nullptr : result->second.get();
}

void forget(guint64 page, const std::string& token) {
  auto at = pages().find(page);
  if (at == pages().end()) return;
  auto result = at->second.results.find(token);
  if (result == at->second.results.end()) return;
  const bool file = result->second->file >= 0;
  at->second.results.erase(result);
  if (file) done_with_file(page, token);
}

// Forgets a page's document: its results go, the shell hears of their files.
void forget_document(guint64 page) {
  auto at = pages().find(page);
  if (at == pages().end()) return;
  std::map<std::string, std::unique_ptr<Result>> results = std::move(at->second.results);
  at->second = PageState{nullptr, {}, at->second.document + 1};
  for (const auto& [token, result] : results) {
    if (result->file >= 0) done_with_file(page, token);
  }
}

void call(JSCValue* function, JSCValue* argument) {
  GObjectPtr<JSCValue> ignored =
      adopt(jsc_value_function_call(function, JSC_TYPE_VALUE, argument, G_TYPE_NONE));
}

void call_with_text(JSCValue* function, const char* text) {
  GObjectPtr<JSCValue> message = adopt(jsc_value_new_string(jsc_value_get_context(function), text));
  call(function, message.get());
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
  if (reject) call_with_text(reject.get(), text);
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

// The read of an open file on a thread of its own: plain memory and a
// descriptor, nothing of the engine's.
struct FileRead {
  int file;
  unsigned char* into;
  std::uint64_t size;
  std::uint64_t got = 0;
  int error = 0;
};

// A new buffer's pages are faulted in as the read first writes them. In a
// virtual machine a fault of a small page costs about as much as copying 400
// KiB, so a 100 MiB read spent most of its time on its 25,600 faults: the whole
// huge pages inside the buffer are asked for instead (advice, which the kernel
// may ignore; nothing else of the memory changes).
void advise_huge_pages(unsigned char* into, std::uint64_t size) {
  constexpr std::uintptr_t kHugePage = std::uintptr_t{2} << 20;
  const auto first = reinterpret_cast<std::uintptr_t>(into);
  const std::uintptr_t start = (first + kHugePage - 1) & ~(kHugePage - 1);
  const std::uintptr_t end = (first + size) & ~(kHugePage - 1);
  if (end > start) madvise(reinterpret_cast<void*>(start), end - start, MADV_HUGEPAGE);
}

void read_file_into_buffer(GTask* task, gpointer, gpointer data, GCancellable*) {
  auto* read = static_cast<FileRead*>(data);
  advise_huge_pages(read->into, read->size);
  while (read->got < read->size) {
    const ssize_t got =
        pread(read->file, read->into + read->got, static_cast<std::size_t>(read->size - read->got),
              static_cast<off_t>(read->got));
    if (got > 0) {
      read->got += static_cast<std::uint64_t>(got);
    } else if (got == 0) {
      break;  // the file got shorter since the shell measured it
    } else if (errno != EINTR) {
      read->error = errno;
      break;
    }
  }
  close(std::exchange(read->file, -1));
  g_task_return_boolean(task, TRUE);
}

// An open file being read for a page, on the main thread: the buffer (kept
// alive while the thread writes into it) and the page's wait. Forgotten only
// once the read has ended, whatever became of the page meanwhile.
struct Reading {
  guint64 page;
  std::uint64_t document;
  std::string token;
  GObjectPtr<JSCValue> buffer;
  GObjectPtr<JSCValue> resolve;
  GObjectPtr<JSCValue> reject;
  FileRead read;
};

std::map<std::uint64_t, std::unique_ptr<Reading>>& readings() {
  static std::map<std::uint64_t, std::unique_ptr<Reading>> all;
  return all;
}

void on_file_read(GObject*, GAsyncResult*, gpointer data) {
  auto at = readings().find(GPOINTER_TO_SIZE(data));
  if (at == readings().end()) return;
  std::unique_ptr<Reading> reading = std::move(at->second);
  readings().erase(at);
  done_with_file(reading->page, reading->token);
  auto state = pages().find(reading->page);
  if (state == pages().end() || state->second.document != reading->document) return;
  const FileRead& read = reading->read;
  if (read.error != 0) {
    const std::string text = std::string("failed to read the file: ") + g_strerror(read.error);
    call_with_text(reading->reject.get(), text.c_str());
  } else if (read.got != read.size) {
    call_with_text(reading->reject.get(), "the file changed while it was read");
  } else {
    call(reading->resolve.get(), reading->buffer.get());
  }
}

// The page waits for an open file: it is read into a new buffer of the
// page's, on a thread of its own, so neither main thread holds on.
void start_reading(guint64 page, const std::string& token, Result& result) {
  PageState& state = pages()[page];
  GObjectPtr<JSCValue> buffer = new_buffer(state.array_buffer.get(), result.size);
  gsize room = 0;
  void* into = buffer ? jsc_value_array_buffer_get_data(buffer.get(), &room) : nullptr;
  if (into == nullptr && result.size > 0) {
    refuse(page, token, result, "there is no room for the file's bytes in the page");
    return;
  }
  static std::uint64_t last = 0;
  const std::uint64_t id = ++last;
  auto reading = std::make_unique<Reading>(Reading{
      page,
      state.document,
      token,
      std::move(buffer),
      std::move(result.resolve),
      std::move(result.reject),
      {std::exchange(result.file, -1), static_cast<unsigned char*>(into), result.size},
  });
  FileRead* read = &reading->read;
  readings().emplace(id, std::move(reading));
  state.results.erase(token);
  // The task ends on this thread's loop, where the reading is forgotten.
  GObjectPtr<GTask> task = adopt(g_task_new(nullptr, nullptr, on_file_read, GSIZE_TO_POINTER(id)));
  g_task_set_task_data(task.get(), read, nullptr);
  g_task_run_in_thread(task.get(), read_file_into_buffer);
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

bool is_local_page(guint64 page) {
  auto state = pages().find(page);
  return state != pages().end() && state->second.array_buffer;
}

// One chunk from the shell: (token, total size, offset, bytes), in order.
void take_chunk(guint64 page, GVariant* parameters) {
  const gchar* token_text = nullptr;
  guint64 size = 0;
  guint64 offset = 0;
  g_variant_get_child(parameters, 0, "&s", &token_text);
  g_variant_get_child(parameters, 1, "t", &size);
  g_variant_get_child(parameters, 2, "t", &offset);
  GVariantPtr chunk(g_variant_get_child_value(parameters, 3));
  gsize length = 0;
  const void* bytes = g_variant_get_fixed_array(chunk.get(), &length, 1);
  if (!is_local_page(page)) return;  // not a local document: nobody there may take bytes
  const std::string token(token_text);
  Result& result = result_for(page, token);
  if (!result.buffer && result.file < 0) {
    result.size = size;
    result.buffer = new_buffer(pages()[page].array_buffer.get(), size);
  }
  gsize room = 0;
  void* data =
      result.buffer ? jsc_value_array_buffer_get_data(result.buffer.get(), &room) : nullptr;
  const bool fits = result.buffer && result.size == size && room == size &&
                    offset == result.filled && length <= size - offset;
  if (fits && length > 0) std::memcpy(static_cast<char*>(data) + offset, bytes, length);
  if (fits) result.filled += length;
  if (!fits) {
    // Out of order, or no room in the page: the page hears it, the rest is dropped.
    refuse(page, token, result, "the file's bytes could not be taken in");
    return;
  }
  if (result.complete()) {
    if (result.resolve) {
      deliver(page, token, result);
    } else {
      arm_expiry(page, token, result);
    }
  }
}

// An open file from the shell: (token, size), the file the message's one
// descriptor. Read as soon as the page asks for it.
void take_file(guint64 page, GVariant* parameters, WebKitUserMessage* message) {
  const gchar* token_text = nullptr;
  guint64 size = 0;
  g_variant_get(parameters, "(&st)", &token_text, &size);
  const std::string token(token_text);
  GUnixFDList* fds = webkit_user_message_get_fd_list(message);
  const int file = fds != nullptr && g_unix_fd_list_get_length(fds) == 1
                       ? g_unix_fd_list_get(fds, 0, nullptr)
                       : -1;
  if (!is_local_page(page) || file < 0) {
    if (file >= 0) close(file);
    done_with_file(page, token);
    return;
  }
  Result& result = result_for(page, token);
  if (result.buffer || result.file >= 0) {
    close(file);
    refuse(page, token, result, "the file's bytes could not be taken in");
    done_with_file(page, token);
    return;
  }
  result.size = size;
  result.file = file;
  if (result.resolve) start_reading(page, token, result);
}

gboolean on_user_message(WebKitWebPage* web_page, WebKitUserMessage* message, gpointer) {
  const std::string_view name = webkit_user_message_get_name(message);
  const bool chunk = name == kBytesMessage;
  if (!chunk && name != kFileMessage) return FALSE;
  GVariant* parameters = webkit_user_message_get_parameters(message);
  const std::string type(chunk ? kBytesMessageType : kFileMessageType);
  if (parameters == nullptr || !g_variant_is_of_type(parameters, G_VARIANT_TYPE(type.c_str()))) {
    return TRUE;
  }
  const guint64 page = webkit_web_page_get_id(web_page);
  if (chunk) {
    take_chunk(page, parameters);
  } else {
    take_file(page, parameters, message);
  }
  return TRUE;
}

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
