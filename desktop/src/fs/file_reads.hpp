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

// How many bytes the file reads of a run may hold in all: a third of the
// memory the system reports as available when the shell starts, as the bytes
// exist three times on their way (the read, the message to the web view, the
// page's buffer).
std::uint64_t read_budget_total();

// The most one read may hold: a page buffer holds at most 4 GiB.
inline constexpr std::uint64_t kPageBufferLimit = std::uint64_t{4} << 30;

// A byte count for people: "512 bytes", "3.2 MB", "4.0 GB".
std::string byte_size_text(std::uint64_t bytes);

}  // namespace velbrook
