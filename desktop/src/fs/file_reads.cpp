/*
 * Works on descriptors the caller has already opened, so a listing or a read concerns exactly what
 * was opened. A file is measured first, its size is claimed from the read budget through the hold,
 * and memory is taken only once that claim succeeds. file_for_page sends the hold along with its
 * result, so the claim lasts as long as the bytes or the open file do. Failures come back as text
 * in the variant.
 */
#include "fs/file_reads.hpp"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <fstream>
#include <new>
#include <sstream>

#include "fs/checked_file.hpp"

namespace velbrook {
namespace {

DesktopDirEntry entry_of(int directory_fd, const dirent& raw) {
  DesktopDirEntry entry{raw.d_name};
  unsigned char type = raw.d_type;
  // Some file systems leave the type out of the listing. The entry is then looked up without
  // following a link; if that fails too, all three flags stay false.
  if (type == DT_UNKNOWN) {
    struct stat info;
    if (fstatat(directory_fd, raw.d_name, &info, AT_SYMLINK_NOFOLLOW) == 0) {
      type = S_ISLNK(info.st_mode)   ? DT_LNK
             : S_ISDIR(info.st_mode) ? DT_DIR
             : S_ISREG(info.st_mode) ? DT_REG
                                     : DT_UNKNOWN;
    }
  }
  entry.is_symlink = type == DT_LNK;
  entry.is_directory = type == DT_DIR;
  entry.is_file = type == DT_REG;
  return entry;
}

std::uint64_t mem_available_bytes() {
  std::ifstream meminfo("/proc/meminfo");
  std::string key;
  std::uint64_t kilobytes = 0;
  std::string unit;
  // Reads "name number unit" triples until the wanted one; if it is not found the result is 0,
  // which makes the whole budget 0.
  while (meminfo >> key >> kilobytes >> unit) {
    if (key == "MemAvailable:") return kilobytes * 1024;
  }
  return 0;
}

ReadFailure too_large(std::uint64_t size, const ReadBudget::Hold& hold) {
  return ReadFailure{"the file is too large to read into memory (" + byte_size_text(size) +
                     "; at most " + byte_size_text(hold.room()) + " can be read now)"};
}

// The size of an open regular file, or why it cannot be read.
std::variant<std::uint64_t, ReadFailure> regular_file_size(int fd) {
  struct stat info;
  if (fstat(fd, &info) != 0) return ReadFailure{system_error_text(errno)};
  if (S_ISDIR(info.st_mode)) return ReadFailure{system_error_text(EISDIR)};
  if (!S_ISREG(info.st_mode)) return ReadFailure{"not a regular file"};
  return static_cast<std::uint64_t>(info.st_size);
}

}  // namespace

std::variant<std::vector<DesktopDirEntry>, ReadFailure> list_directory(int directory_fd) {
  DIR* stream = fdopendir(directory_fd);
  if (stream == nullptr) {
    // A failed fdopendir leaves the descriptor with us, and close may overwrite errno, so the
    // reason is saved first.
    int error = errno;
    ::close(directory_fd);
    return ReadFailure{system_error_text(error)};
  }
  std::vector<DesktopDirEntry> entries;
  for (;;) {
    // readdir returns null both at the end and on an error; only errno tells them apart, and the
    // lookup in entry_of may have left a value there.
    errno = 0;
    const dirent* raw = readdir(stream);
    if (raw == nullptr) break;
    std::string_view name = raw->d_name;
    if (name == "." || name == "..") continue;
    entries.push_back(entry_of(dirfd(stream), *raw));
  }
  // Saved before closedir can change it. On an error the entries gathered so far are dropped, so a
  // partial listing is not taken for a full one.
  int error = errno;
  closedir(stream);
  if (error != 0) return ReadFailure{system_error_text(error)};
  return entries;
}

std::variant<FileBytes, ReadFailure> file_for_page(OwnedFd file, ReadBudget::Hold hold) {
  auto size = regular_file_size(file.get());
  if (auto* failure = std::get_if<ReadFailure>(&size)) return std::move(*failure);
  const std::uint64_t bytes = std::get<std::uint64_t>(size);
  // A file of exactly 1048576 bytes is still read here. The size is tested first, so smaller files
  // do not use up a descriptor place.
  if (bytes > kBytesInlineLimit && hold.take_descriptor()) {
    if (!hold.resize(bytes)) return too_large(bytes, hold);
    return FileBytes{{}, std::move(file), bytes, std::move(hold)};
  }
  auto read = read_whole_file(file.get(), hold);
  if (auto* failure = std::get_if<ReadFailure>(&read)) return std::move(*failure);
  auto& whole = std::get<std::vector<unsigned char>>(read);
  // Taken before the move in the next statement empties the vector.
  const std::uint64_t got = whole.size();
  return FileBytes{std::move(whole), {}, got, std::move(hold)};
}

std::variant<std::vector<unsigned char>, ReadFailure> read_whole_file(int fd,
                                                                      ReadBudget::Hold& hold) {
  auto measured = regular_file_size(fd);
  if (auto* failure = std::get_if<ReadFailure>(&measured)) return std::move(*failure);
  const std::uint64_t size = std::get<std::uint64_t>(measured);
  if (!hold.resize(size)) return too_large(size, hold);

  std::vector<unsigned char> bytes;
  try {
    bytes.resize(static_cast<std::size_t>(size));
  } catch (const std::bad_alloc&) {
    return ReadFailure{"not enough memory to read the file (" + byte_size_text(size) + ")"};
  }
  // The size is only a first guess. A file measured at 10 bytes that has grown to 14 fills the
  // vector with 10, gets 4 more through the side buffer, and ends at the next read, which returns
  // 0.
  std::size_t filled = 0;
  for (;;) {
    ssize_t got;
    if (filled < bytes.size()) {
      got = ::read(fd, bytes.data() + filled, bytes.size() - filled);
      if (got > 0) filled += static_cast<std::size_t>(got);
    } else {
      // At the measured end; the file may have grown since.
      unsigned char more[65536];
      got = ::read(fd, more, sizeof more);
      if (got > 0) {
        // The hold grows before the vector does, so growth is bound by the budget too.
        if (!hold.resize(filled + static_cast<std::uint64_t>(got))) {
          return too_large(filled + got, hold);
        }
        try {
          bytes.insert(bytes.end(), more, more + got);
        } catch (const std::bad_alloc&) {
          return ReadFailure{"not enough memory to read the file"};
        }
        filled = bytes.size();
      }
    }
    // Also ends the loop early when the file has shrunk; an interrupted read just goes round
    // again.
    if (got == 0) break;
    if (got < 0 && errno != EINTR) return ReadFailure{system_error_text(errno)};
  }
  // Cuts off the unfilled tail of a file that shrank, then gives back its share of the hold.
  bytes.resize(filled);
  hold.resize(filled);
  return bytes;
}

std::uint64_t read_budget_total() {
  return mem_available_bytes() / 3;
}

std::string byte_size_text(std::uint64_t bytes) {
  if (bytes < 1000 * 1000) return std::to_string(bytes) + " bytes";
  char text[32];
  if (bytes < std::uint64_t{1000} * 1000 * 1000) {
    std::snprintf(text, sizeof text, "%.1f MB", static_cast<double>(bytes) / 1e6);
  } else {
    std::snprintf(text, sizeof text, "%.1f GB", static_cast<double>(bytes) / 1e9);
  }
  return text;
}

}  // namespace velbrook
