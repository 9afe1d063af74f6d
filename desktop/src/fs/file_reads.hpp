#pragma once

#include <cstdint>
#include <string>
#include <variant>
#include <vector>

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

// All bytes of an open regular file, refused with a plain reason when they
// would be more than `max_bytes`.
std::variant<std::vector<unsigned char>, ReadFailure> read_whole_file(int fd,
                                                                      std::uint64_t max_bytes);

// How much a single read may hold: what the system reports as available
// memory, shared with the copies the hand-over to the page makes.
std::uint64_t readable_bytes_budget();

// A byte count for people: "512 bytes", "3.2 MB", "4.0 GB".
std::string byte_size_text(std::uint64_t bytes);

}  // namespace velbrook
