#include "bridge/scope_pattern.hpp"

#include "core/path_segments.hpp"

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

// One pass per pattern segment over the path's segments, keeping where a
// match of the segments so far may end: time grows with the pattern's length
// times the path's, and nothing recurses.
bool ScopePattern::matches(std::string_view canonical_path) const {
  if (!canonical_path.starts_with('/')) return false;
  const std::vector<std::string_view> path = path_segments(canonical_path);
  // ends[j]: the pattern so far matches path[0..j).
  std::vector<bool> ends(path.size() + 1, false);
  ends[0] = true;
  std::vector<bool> next(path.size() + 1);
  for (const Segment& segment : segments_) {
    bool any = false;
    if (segment.kind == Segment::Kind::any_depth) {
      // "**" takes any run of segments that are not hidden, none included.
      bool open = false;
      for (std::size_t j = 0; j <= path.size(); ++j) {
        open = ends[j] || (open && !hidden(path[j - 1]));
        next[j] = open;
        any = any || open;
      }
    } else {
      next[0] = false;
      for (std::size_t j = 0; j < path.size(); ++j) {
        const bool fits = segment.kind == Segment::Kind::literal
                              ? path[j] == segment.text
                              : glob_matches(segment.text, path[j]);
        next[j + 1] = ends[j] && fits;
        any = any || next[j + 1];
      }
    }
    if (!any) return false;
    ends.swap(next);
  }
  return ends[path.size()];
}

}  // namespace velbrook
