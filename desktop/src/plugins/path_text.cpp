/*
 * Computes paths from strings alone. normalize() does the core work: join() and resolve() first
 * glue their parts together and then leave ".." to it, while basename(), dirname() and extname()
 * only cut at the last separator or dot.
 */
#include "plugins/path_text.hpp"

#include "core/path_segments.hpp"

namespace velbrook::path_text {
namespace {

std::string_view without_trailing_separators(std::string_view path) {
  while (path.size() > 1 && path.back() == '/') path.remove_suffix(1);
  return path;
}

}  // namespace

std::string normalize(std::string_view path) {
  if (path.empty()) return ".";
  const bool absolute = path.front() == '/';
  const bool trailing = path.back() == '/';
  std::vector<std::string_view> kept;
  for (std::string_view segment : path_segments(path)) {
    if (segment == "..") {
      // A ".." removes the segment before it. With none to remove, a relative path keeps it
      // ("../a" stays) and an absolute one drops it ("/../a" becomes "/a").
      if (!kept.empty() && kept.back() != "..") {
        kept.pop_back();
      } else if (!absolute) {
        kept.push_back(segment);
      }
      continue;
    }
    kept.push_back(segment);
  }
  std::string out = absolute ? "/" : "";
  for (std::size_t i = 0; i < kept.size(); ++i) {
    if (i > 0) out += '/';
    out += kept[i];
  }
  if (out.empty()) return absolute ? "/" : ".";
  if (trailing && out != "/") out += '/';
  return out;
}

std::string join(const std::vector<std::string>& parts) {
  std::string joined;
  for (const std::string& part : parts) {
    if (part.empty()) continue;
    if (!joined.empty()) joined += '/';
    joined += part;
  }
  return normalize(joined);
}

std::string resolve(const std::vector<std::string>& parts, std::string_view working_folder) {
  std::string resolved;
  // Walks from the last part back and stops at the first absolute one: {"/x", "/b", "c"} gives
  // "/b/c". The working folder is used only when none is absolute.
  for (auto part = parts.rbegin(); part != parts.rend() && !is_absolute(resolved); ++part) {
    if (part->empty()) continue;
    resolved = resolved.empty() ? *part : *part + "/" + resolved;
  }
  if (!is_absolute(resolved)) resolved = std::string(working_folder) + "/" + resolved;
  return std::string(without_trailing_separators(normalize(resolved)));
}

std::string basename(std::string_view path, std::optional<std::string_view> extension) {
  path = without_trailing_separators(path);
  if (path == "/") return "";
  std::string_view name = path.substr(path.rfind('/') + 1);
  // An extension equal to the whole name stays, so ".txt" with ".txt" is not emptied.
  if (extension && !extension->empty() && name != *extension && name.ends_with(*extension)) {
    name.remove_suffix(extension->size());
  }
  return std::string(name);
}

std::string dirname(std::string_view path) {
  if (path.empty()) return ".";
  path = without_trailing_separators(path);
  std::size_t slash = path.rfind('/');
  if (slash == std::string_view::npos) return ".";
  std::string_view parent = without_trailing_separators(path.substr(0, slash));
  // Empty when the last slash is the leading one, as in "/a", whose parent is the root.
  return parent.empty() ? "/" : std::string(parent);
}

std::string extname(std::string_view path) {
  std::string name = basename(path, std::nullopt);
  std::size_t dot = name.rfind('.');
  // A leading dot belongs to the name and starts no extension: ".bashrc" gives "", "a.tar.gz"
  // gives ".gz".
  if (dot == std::string::npos || dot == 0 || name == "..") return "";
  return name.substr(dot);
}

bool is_absolute(std::string_view path) {
  return path.starts_with('/');
}

}  // namespace velbrook::path_text
