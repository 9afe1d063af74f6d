#include "platform/gtk/byte_handover.hpp"

#include <gio/gunixfdlist.h>

#include <memory>
#include <string_view>
#include <utility>
#include <vector>

#include "bridge/byte_transport.hpp"
#include "platform/gtk/gobject_ptr.hpp"

namespace velbrook {
namespace {

// Sends a byte result to the web view's process chunk by chunk, one chunk per
// turn of the event loop so that the window keeps drawing and answering while
// a large file goes. The bytes keep their share of the read budget until the
// last chunk has gone. Lives and dies on the main thread.
class ByteSender {
 public:
  static void start(WebKitWebView* view, std::string token, FileBytes bytes) {
    auto* sender = new ByteSender(view, std::move(token), std::move(bytes));
    if (sender->send_next()) {
      g_idle_add_full(
          G_PRIORITY_DEFAULT_IDLE,
          [](gpointer data) -> gboolean {
            return static_cast<ByteSender*>(data)->send_next() ? G_SOURCE_CONTINUE
                                                               : G_SOURCE_REMOVE;
          },
          sender, [](gpointer data) { delete static_cast<ByteSender*>(data); });
    } else {
      delete sender;
    }
  }

 private:
  ByteSender(WebKitWebView* view, std::string token, FileBytes bytes)
      : view_(ref(view)),
        token_(std::move(token)),
        bytes_(std::make_shared<FileBytes>(std::move(bytes))),
        chunks_(byte_chunks(bytes_->bytes.size())) {}

  // Whether chunks are left.
  bool send_next() {
    const ByteChunk chunk = chunks_[next_++];
    // The chunk's bytes stay where they are until the message has been written.
    auto* keep = new std::shared_ptr<FileBytes>(bytes_);
    GBytesPtr data(g_bytes_new_with_free_func(
        bytes_->bytes.data() + chunk.offset, chunk.length,
        [](gpointer p) { delete static_cast<std::shared_ptr<FileBytes>*>(p); }, keep));
    GVariant* fields[] = {g_variant_new_string(token_.c_str()),
                          g_variant_new_uint64(bytes_->bytes.size()),
                          g_variant_new_uint64(chunk.offset),
                          g_variant_new_from_bytes(G_VARIANT_TYPE_BYTESTRING, data.get(), TRUE)};
    GVariant* parameters = g_variant_new_tuple(fields, G_N_ELEMENTS(fields));
    const std::string name(kBytesMessage);
    webkit_web_view_send_message_to_page(
        view_.get(), webkit_user_message_new(name.c_str(), parameters), nullptr, nullptr, nullptr);
    return next_ < chunks_.size();
  }

  GObjectPtr<WebKitWebView> view_;
  std::string token_;
  std::shared_ptr<FileBytes> bytes_;
  std::vector<ByteChunk> chunks_;
  std::size_t next_ = 0;
};

// Hands an open file to the web view's process in one message; the message
// takes the descriptor over.
void send_open_file(WebKitWebView* view, const std::string& token, FileBytes& file) {
  const int fd = file.file.release();
  GObjectPtr<GUnixFDList> fds = adopt(g_unix_fd_list_new_from_array(&fd, 1));
  const std::string name(kFileMessage);
  const std::string type(kFileMessageType);
  GVariant* parameters =
      g_variant_new(type.c_str(), token.c_str(), static_cast<guint64>(file.size));
  webkit_web_view_send_message_to_page(
      view, webkit_user_message_new_with_fd_list(name.c_str(), parameters, fds.get()), nullptr,
      nullptr, nullptr);
}

}  // namespace

void ByteHandover::watch(WebKitWebView* view) {
  g_signal_connect(view, "user-message-received", G_CALLBACK(on_page_message), this);
  g_signal_connect(view, "web-process-terminated", G_CALLBACK(on_web_process_gone), this);
}

void ByteHandover::hand_over(WebKitWebView* view, std::string token, FileBytes bytes) {
  if (bytes.is_file()) {
    send_open_file(view, token, bytes);
    open_files_.insert_or_assign(std::move(token), std::move(bytes.hold));
  } else {
    ByteSender::start(view, std::move(token), std::move(bytes));
  }
}

// The extension is done with an open file: its share of the budget goes back.
gboolean ByteHandover::on_page_message(WebKitWebView*, WebKitUserMessage* message, gpointer data) {
  if (std::string_view(webkit_user_message_get_name(message)) != kFileDoneMessage) return FALSE;
  GVariant* parameters = webkit_user_message_get_parameters(message);
  const std::string type(kFileDoneMessageType);
  if (parameters != nullptr && g_variant_is_of_type(parameters, G_VARIANT_TYPE(type.c_str()))) {
    const gchar* token = nullptr;
    g_variant_get(parameters, "(&s)", &token);
    static_cast<ByteHandover*>(data)->open_files_.erase(token);
  }
  return TRUE;
}

// The extension went with its process; so did whatever it held.
void ByteHandover::on_web_process_gone(WebKitWebView*, WebKitWebProcessTerminationReason,
                                       gpointer data) {
  static_cast<ByteHandover*>(data)->open_files_.clear();
}

}  // namespace velbrook
