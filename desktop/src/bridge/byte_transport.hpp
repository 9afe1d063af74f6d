#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace velbrook {

// How a byte result (a file read) reaches the page. It does not travel in the
// command's reply, which carries only JSON-like values: the reply names a
// one-time token (`kBytesReplyPrefix` and the token), and the shell's
// extension in the web view's own process hands the bytes to the page as one
// array buffer, through a function it gives local top documents before their
// scripts run. A small file's bytes go there in messages of chunks; a larger
// file goes as the open file itself, which the extension reads straight into
// the page's buffer on a thread of its own.

// The user message that carries one chunk: (token, total size, offset, bytes).
inline constexpr std::string_view kBytesMessage = "velbrook-bytes";
inline constexpr std::string_view kBytesMessageType = "(sttay)";

// The user message that carries an open file: (token, size to read), the
// file being the one descriptor of the message.
inline constexpr std::string_view kFileMessage = "velbrook-file";
inline constexpr std::string_view kFileMessageType = "(st)";

// The extension's word back once it is done with an open file (read, refused
// or dropped): (token). The result's share of the read budget goes back then.
inline constexpr std::string_view kFileDoneMessage = "velbrook-file-done";
inline constexpr std::string_view kFileDoneMessageType = "(s)";

// The page's function: `name(token, resolve, reject)`.
inline constexpr std::string_view kTakeBytesFunction = "__DESKTOP_TAKE_BYTES__";

// Small enough that neither process holds its main thread long for one chunk,
// large enough that a file needs few of them.
inline constexpr std::size_t kBytesChunkSize = std::size_t{4} << 20;

// A result nobody took (the page went away first) is dropped after this long;
// so is a page's wait for bytes that never came.
inline constexpr unsigned kUntakenBytesSeconds = 60;

// The folder, beside the program, that holds the web view's extension.
inline constexpr std::string_view kWebExtensionsFolder = "web-extensions";

// A fresh one-time token for a byte result: 16 bytes of the system random
// source as 32 hex digits, so no page can guess another's.
std::string byte_result_token();

struct ByteChunk {
  std::size_t offset;
  std::size_t length;
};

// The chunks a result of `size` bytes goes in, in order; one empty chunk for
// an empty result, so that every result is sent at least once.
std::vector<ByteChunk> byte_chunks(std::size_t size, std::size_t chunk_size = kBytesChunkSize);

}  // namespace velbrook
