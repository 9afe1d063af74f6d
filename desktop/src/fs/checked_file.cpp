#include "fs/checked_file.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <filesystem>

namespace velbrook {

std::optional<std::string> canonical_for_check(std::string_view absolute_path) {
  if (!absolute_path.starts_with('/')) return std::nullopt;
  std::error_code error;
  std::filesystem::path canonical =
      std::filesystem::weakly_canonical(std::filesystem::path(absolute_path), error);
  if (error) return std::nullopt;
  std::string text = canonical.lexically_normal().string();
  while (text.size() > 1 && text.back() == '/') text.pop_back();
  return text;
}

CheckedFile::CheckedFile(const std::string& canonical, Kind kind) {
  int flags = O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NOFOLLOW | O_NONBLOCK;
  if (kind == Kind::directory) flags |= O_DIRECTORY;
  if (kind == Kind::metadata_only) flags = O_PATH | O_CLOEXEC | O_NOFOLLOW;
  fd_ = ::open(canonical.c_str(), flags);
  if (fd_ < 0) {
    error_ = errno;
    return;
  }
  // The kernel's own name for what was opened: it differs from the checked
  // path only when a folder on the way became a link after the check.
  char opened[PATH_MAX];
  const std::string self = "/proc/self/fd/" + std::to_string(fd_);
  ssize_t length = readlink(self.c_str(), opened, sizeof opened);
  if (length < 0 || std::string_view(opened, static_cast<std::size_t>(length)) != canonical) {
    ::close(fd_);
    fd_ = -1;
    swapped_ = true;
  }
}

CheckedFile::~CheckedFile() {
  if (fd_ >= 0) ::close(fd_);
}

int CheckedFile::release() {
  int fd = fd_;
  fd_ = -1;
  return fd;
}

std::string system_error_text(int error) {
  char buffer[256];
  // The GNU form: thread-safe, and it may return a static text instead of
  // filling the buffer.
  return strerror_r(error, buffer, sizeof buffer);
}

}  // namespace velbrook
