#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace velbrook {

// The canonical form of an absolute path: symbolic links and ".." resolved for
// the part that exists, the rest normalised by its text (a name that does not
// exist cannot be a link). Nothing for a relative path.
std::optional<std::string> canonical_for_check(std::string_view absolute_path);

// A descriptor opened on exactly the canonical path that was checked, or the
// reason it is not.
class CheckedFile {
 public:
  enum class Kind { file, directory, metadata_only };

  // Opens `canonical` without following links on the way; when the opened
  // file's own path is not `canonical` (a folder on the way was swapped for a
  // link after the check), the file is closed and `swapped()` is true.
  CheckedFile(const std::string& canonical, Kind kind);
  ~CheckedFile();
  CheckedFile(const CheckedFile&) = delete;
  CheckedFile& operator=(const CheckedFile&) = delete;

  int fd() const { return fd_; }
  bool open() const { return fd_ >= 0; }
  bool swapped() const { return swapped_; }
  int error() const { return error_; }  // errno of a failed open
  // Takes the descriptor over (for a directory stream that closes it).
  int release();

 private:
  int fd_ = -1;
  int error_ = 0;
  bool swapped_ = false;
};

// The system's message for an errno value.
std::string system_error_text(int error);

}  // namespace velbrook
