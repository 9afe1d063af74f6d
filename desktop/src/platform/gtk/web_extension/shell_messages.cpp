/*
 * Takes the shell's byte messages and fills the page's results with them. `on_user_message` checks
 * name and type, then `take_chunk` copies bytes into the page's array buffer, or `take_file`
 * stores a descriptor. Whichever side comes second completes the exchange: if the page already
 * waits, the result is delivered or its reading starts here; if not, it stays under its token with
 * a timer running.
 */
#include "platform/gtk/web_extension/shell_messages.hpp"

#include <gio/gunixfdlist.h>
#include <unistd.h>

#include <cstring>
#include <string>
#include <string_view>

#include "bridge/byte_transport.hpp"
#include "platform/gtk/web_extension/open_file_read.hpp"
#include "platform/gtk/web_extension/page_results.hpp"
#include "platform/gtk/web_extension/script_calls.hpp"

namespace velbrook {
namespace {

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
  // The first chunk fixes the total and makes the buffer. If a file is already held under the
  // token, the buffer stays null and the chunk is refused below.
  if (!result.buffer && result.file < 0) {
    result.size = size;
    result.buffer = new_buffer(pages()[page].array_buffer.get(), size);
  }
  gsize room = 0;
  void* data =
      result.buffer ? jsc_value_array_buffer_get_data(result.buffer.get(), &room) : nullptr;
  // With size 10, a chunk of 6 at offset 0 fits and `filled` becomes 6; the next must start at 6
  // and bring at most 4. `filled` never passes `size`, so once the offset matches it, `size -
  // offset` cannot wrap.
  const bool fits = result.buffer && result.size == size && room == size &&
                    offset == result.filled && length <= size - offset;
  // An empty file comes as a chunk of length 0, for which either pointer may be null; it skips the
  // copy and is complete at once.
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
      // Nobody has asked yet, so the page gets the full wait again, counted from the last chunk.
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
  // The list hands out a duplicate of its descriptor, so this one must be closed here or given to
  // a `Result`.
  const int file = fds != nullptr && g_unix_fd_list_get_length(fds) == 1
                       ? g_unix_fd_list_get(fds, 0, nullptr)
                       : -1;
  if (!is_local_page(page) || file < 0) {
    if (file >= 0) close(file);
    // The shell is told even when no descriptor came.
    done_with_file(page, token);
    return;
  }
  Result& result = result_for(page, token);
  if (result.buffer || result.file >= 0) {
    // The token already has bytes or a file. `refuse` reports a file held before, the call after
    // it the one just closed.
    close(file);
    refuse(page, token, result, "the file's bytes could not be taken in");
    done_with_file(page, token);
    return;
  }
  result.size = size;
  // From here `~Result` closes the descriptor.
  result.file = file;
  if (result.resolve) start_reading(page, token, result);
}

}  // namespace

gboolean on_user_message(WebKitWebPage* web_page, WebKitUserMessage* message, gpointer) {
  const std::string_view name = webkit_user_message_get_name(message);
  const bool chunk = name == kBytesMessage;
  if (!chunk && name != kFileMessage) return FALSE;
  GVariant* parameters = webkit_user_message_get_parameters(message);
  const std::string type(chunk ? kBytesMessageType : kFileMessageType);
  // The getters in both handlers rely on this exact type. A message of another type is dropped but
  // still counts as handled.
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

}  // namespace velbrook
