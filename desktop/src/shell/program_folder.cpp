/*
 * Finds the running program's folder through its /proc link.
 */
#include "shell/program_folder.hpp"

#include <unistd.h>

#include <vector>

namespace velbrook {

std::string program_folder() {
  std::vector<char> path(4096);
  const ssize_t length = readlink("/proc/self/exe", path.data(), path.size());
  // readlink cuts a long path without an error, so a full buffer counts as a failure too.
  if (length <= 0 || static_cast<std::size_t>(length) >= path.size()) return ".";
  std::string file(path.data(), static_cast<std::size_t>(length));
  const std::size_t slash = file.rfind('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : file.substr(0, slash);
}

}  // namespace velbrook
