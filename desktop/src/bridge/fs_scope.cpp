/*
 * Decides whether a path may be touched by matching it against two pattern lists. Both are filled
 * at construction; grants later append to the allow list alone, so picking a folder cannot lift a
 * deny. Grants take the mutex exclusively, while checks share it and can run side by side.
 */
#include "bridge/fs_scope.hpp"

#include <mutex>

namespace velbrook {
namespace {

std::vector<ScopePattern> parse_all(const std::vector<std::string>& texts,
                                    const ScopeFolders& folders) {
  std::vector<ScopePattern> out;
  for (const std::string& text : texts) {
    if (std::optional<ScopePattern> pattern = ScopePattern::parse(text, folders)) {
      out.push_back(std::move(*pattern));
    }
  }
  return out;
}

}  // namespace

FileSystemScope::FileSystemScope(const std::vector<std::string>& allow,
                                 const std::vector<std::string>& deny, const ScopeFolders& folders)
    : allow_(parse_all(allow, folders)), deny_(parse_all(deny, folders)) {}

void FileSystemScope::grant_folder(std::string_view canonical_folder, bool recursive) {
  std::unique_lock lock(mutex_);
  // The folder needs its own pattern because a trailing "*" must consume one segment: with one
  // level below "/data", "/data/a" matches but "/data" and "/data/x/a" do not.
  allow_.push_back(ScopePattern::literal(canonical_folder, ScopePattern::Below::nothing));
  allow_.push_back(ScopePattern::literal(canonical_folder, recursive
                                                               ? ScopePattern::Below::any_depth
                                                               : ScopePattern::Below::one_level));
}

void FileSystemScope::grant_file(std::string_view canonical_file) {
  std::unique_lock lock(mutex_);
  allow_.push_back(ScopePattern::literal(canonical_file, ScopePattern::Below::nothing));
}

bool FileSystemScope::allows(std::string_view canonical_path) const {
  std::shared_lock lock(mutex_);
  // Deny patterns go first, so a path matched by both lists is refused.
  for (const ScopePattern& pattern : deny_) {
    if (pattern.matches(canonical_path)) return false;
  }
  for (const ScopePattern& pattern : allow_) {
    if (pattern.matches(canonical_path)) return true;
  }
  return false;
}

}  // namespace velbrook
