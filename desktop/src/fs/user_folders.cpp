/*
 * Builds the table from variable name to canonical folder; a folder that is missing or has no
 * canonical form gets no entry, rather than an empty one.
 */
#include "fs/user_folders.hpp"

#include "fs/checked_file.hpp"

namespace velbrook {

ScopeFolders scope_folders(const UserFolders& folders) {
  ScopeFolders out;
  const auto add = [&out](const char* name, const std::optional<std::string>& folder) {
    if (!folder) return;
    if (std::optional<std::string> canonical = canonical_for_check(*folder)) {
      out.emplace(name, *canonical);
    }
  };
  add("HOME", folders.home);
  add("DOCUMENT", folders.documents);
  add("DOWNLOAD", folders.downloads);
  add("DESKTOP", folders.desktop);
  return out;
}

}  // namespace velbrook
