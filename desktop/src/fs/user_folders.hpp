#pragma once

#include <optional>
#include <string>

#include "bridge/fs_scope.hpp"

namespace velbrook {

// The signed-in user's folders, as the system names them; the documents,
// downloads and desktop folders may be missing.
struct UserFolders {
  std::string home;
  std::optional<std::string> documents;
  std::optional<std::string> downloads;
  std::optional<std::string> desktop;
};

// The scope's variables for these folders, each in canonical form so that it
// compares with the canonical paths the checks see.
ScopeFolders scope_folders(const UserFolders& folders);

}  // namespace velbrook
