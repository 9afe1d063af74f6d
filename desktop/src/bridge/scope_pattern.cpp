#include "bridge/scope_pattern.hpp"

namespace velbrook {
namespace {

bool hidden(std::string_view name) {
  return !name.empty() && name.front() == '.';
}

// "*" within one segment; the name is never hidden unless the glob itself
// begins with a literal ".".
bool glob_matches(std::string_view glob, std::string_view name) {
  if (hidden(name) && !hidden(glob)) return false;
  std::size_t g = 0, n = 0, star = std::string_view::npos, resume = 0;
  while (n < name.size()) {
    if (g < glob.size() && glob[g] == '*') {
      star = g++;
      resume = n;
    } else if (g < glob.size() && glob[g] == name[n]) {
      ++g;
      ++n;
    } else if (star != std::string_view::npos) {
      g = star + 1;
      n = ++resume;
    } else {
      return false;
    }
  }
  while (g < glob.size() && glob[g] == '*') ++g;
  return g == glob.size();
}

}  // namespace

std::vector<std::string_view> path_segments(std::string_view path) {
  std::vector<std::string_view> out;
  std::size_t at = 0;
  while (at <= path.size()) {
    std::size_t end = path.find('/', at);
    if (end == std::string_view::npos) end = path.size();
    std::string_view segment = path.substr(at, end - at);
    if (!segment.empty() && segment != ".") out.push_back(segment);
    at = end + 1;
  }
  return out;
}

std::optional<ScopePattern> ScopePattern::parse(std::string_view text,
                                                const std::map<std::string, std::string>& folders) {
  ScopePattern out;
  std::string_view rest = text;
  if (rest.starts_with('$')) {
    std::size_t end = rest.find('/');
    auto folder = folders.find(std::string(
        rest.substr(1, end == std::string_view::npos ? std::string_view::npos : end - 1)));
    if (folder == folders.end() || !folder->second.starts_with('/')) return std::nullopt;
    out = literal(folder->second, Below::nothing);
    rest = end == std::string_view::npos ? std::string_view() : rest.substr(end);
  } else if (!rest.starts_with('/')) {
    return std::nullopt;
  }
  for (std::string_view segment : path_segments(rest)) {
    if (segment == "**") {
      out.segments_.push_back({Segment::Kind::any_depth, {}});
    } else if (segment.find('*') != std::string_view::npos) {
      out.segments_.push_back({Segment::Kind::glob, std::string(segment)});
    } else {
      out.segments_.push_back({Segment::Kind::literal, std::string(segment)});
    }
  }
  return out;
}

ScopePattern ScopePattern::literal(std::string_view canonical_path, Below below) {
  ScopePattern out;
  for (std::string_view segment : path_segments(canonical_path)) {
    out.segments_.push_back({Segment::Kind::literal, std::string(segment)});
  }
  if (below == Below::one_level) out.segments_.push_back({Segment::Kind::glob, "*"});
  if (below == Below::any_depth) out.segments_.push_back({Segment::Kind::any_depth, {}});
  return out;
}

bool ScopePattern::matches(std::string_view canonical_path) const {
  if (!canonical_path.starts_with('/')) return false;
  return match_from(0, path_segments(canonical_path), 0);
}

bool ScopePattern::match_from(std::size_t pattern_at, const std::vector<std::string_view>& path,
                              std::size_t path_at) const {
  if (pattern_at == segments_.size()) return path_at == path.size();
  const Segment& segment = segments_[pattern_at];
  switch (segment.kind) {
    case Segment::Kind::literal:
      return path_at < path.size() && path[path_at] == segment.text &&
             match_from(pattern_at + 1, path, path_at + 1);
    case Segment::Kind::glob:
      return path_at < path.size() && glob_matches(segment.text, path[path_at]) &&
             match_from(pattern_at + 1, path, path_at + 1);
    case Segment::Kind::any_depth:
      for (std::size_t take = path_at;; ++take) {
        if (match_from(pattern_at + 1, path, take)) return true;
        if (take == path.size() || hidden(path[take])) return false;
      }
  }
  return false;
}

}  // namespace velbrook
