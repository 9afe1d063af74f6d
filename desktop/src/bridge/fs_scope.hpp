#pragma once

#include <map>
#include <optional>
#include <shared_mutex>
#include <string>
#include <string_view>
#include <vector>

#include "bridge/scope_pattern.hpp"

namespace velbrook {

// The folders a scope text may name: "HOME", "DOCUMENT", "DOWNLOAD",
// "DESKTOP", each a canonical absolute path (absent when the system has none).
using ScopeFolders = std::map<std::string, std::string>;

// The folders the file-system commands may touch: the built-in patterns plus
// what the user picked during this run (memory only). Checked from worker
// threads while picks add to it from the main thread.
class FileSystemScope {
 public:
  // Pattern texts whose variable names a missing folder are left out: they
  // can match nothing.
  FileSystemScope(const std::vector<std::string>& allow, const std::vector<std::string>& deny,
                  const ScopeFolders& folders);

  // A picked folder: itself and its direct entries, or its whole tree.
  void grant_folder(std::string_view canonical_folder, bool recursive);
  void grant_file(std::string_view canonical_file);

  // Whether a canonical absolute path may be touched.
  bool allows(std::string_view canonical_path) const;

 private:
  mutable std::shared_mutex mutex_;
  std::vector<ScopePattern> allow_;
  std::vector<ScopePattern> deny_;
};

}  // namespace velbrook
