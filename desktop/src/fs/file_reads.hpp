#pragma once

#include <cstdint>
#include <string>
#include <variant>
#include <vector>

#include "core/read_budget.hpp"

namespace velbrook {

// One entry of a directory listing, as the link itself is: a link to a folder
// is a link, not a folder.
struct DesktopDirEntry {
  std::string name;
  bool is_directory = false;
  bool is_file = false;
  bool is_symlink = false;
};

// A failure with the system's message, or a plain reason of our own.
struct ReadFailure {
  std::string text;
};

// Every entry of an open directory ("." and ".." left out) in the order the
// system lists them; takes the descriptor over.
std::variant<std::vector<DesktopDirEntry>, ReadFailure> list_directory(int directory_fd);

// All bytes of an open regular file, held in `hold` (which ends up holding
// exactly their number); refused with a plain reason when the budget has no
// room for them.
std::variant<std::vector<unsigned char>, ReadFailure> read_whole_file(int fd,
                                                                      ReadBudget::Hold& hold);

// Files up to this size are read here and travel as bytes. A larger one
// travels as the open file, which the web view's process reads straight into
// the page's buffer (one copy, off either main thread), while one of the
// budget's descriptor places is free; else it is read here too.
inline constexpr std::uint64_t kBytesInlineLimit = std::uint64_t{1} << 20;

// An open regular file for the page, taken over: its bytes, or the file itself
// (see `kBytesInlineLimit`), its size held in `hold`; refused with a plain
// reason when the budget has no room for it. A file handed on as itself is
// read as far as the size it has now.
std::variant<FileBytes, ReadFailure> file_for_page(OwnedFd file, ReadBudget::Hold hold);

// How many bytes the file reads of a run may hold in all: a third of the
// memory the system reports as available when the shell starts, as a file's
// bytes may exist up to three times on their way (the read, the message to
// the web view, the page's buffer).
std::uint64_t read_budget_total();

// The most one read may hold: a page buffer holds at most 4 GiB.
inline constexpr std::uint64_t kPageBufferLimit = std::uint64_t{4} << 30;

// A byte count for people: "512 bytes", "3.2 MB", "4.0 GB".
std::string byte_size_text(std::uint64_t bytes);

}  // namespace velbrook
