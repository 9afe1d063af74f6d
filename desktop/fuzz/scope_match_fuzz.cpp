// Scope patterns against paths: the one-pass matcher against a plain
// recursive reading of the same rules, on inputs small enough for it. The
// first line is the pattern, the rest the path.
#include <string>
#include <vector>

#include "bridge/scope_pattern.hpp"
#include "fuzz_input.hpp"

namespace {

using velbrook::path_segments;

bool hidden(std::string_view name) {
  return !name.empty() && name.front() == '.';
}

bool glob(std::string_view pattern, std::string_view name) {
  if (pattern.empty()) return name.empty();
  if (pattern.front() == '*') {
    for (std::size_t skip = 0; skip <= name.size(); ++skip) {
      if (glob(pattern.substr(1), name.substr(skip))) return true;
    }
    return false;
  }
  return !name.empty() && pattern.front() == name.front() &&
         glob(pattern.substr(1), name.substr(1));
}

// The rules as written: "**" takes any run of segments that are not hidden,
// "*" stays within a segment and never takes a hidden name unless the glob
// begins with ".", anything else is literal.
bool reference(const std::vector<std::string_view>& pattern, std::size_t p,
               const std::vector<std::string_view>& path, std::size_t at) {
  if (p == pattern.size()) return at == path.size();
  const std::string_view segment = pattern[p];
  if (segment == "**") {
    for (std::size_t end = at;; ++end) {
      if (reference(pattern, p + 1, path, end)) return true;
      if (end == path.size() || hidden(path[end])) return false;
    }
  }
  if (at == path.size()) return false;
  const bool fits = segment.find('*') == std::string_view::npos
                        ? segment == path[at]
                        : (!hidden(path[at]) || hidden(segment)) && glob(segment, path[at]);
  return fits && reference(pattern, p + 1, path, at + 1);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view input = velbrook::fuzz::text_of(data, size);
  const std::size_t line = input.find('\n');
  if (line == std::string_view::npos) return 0;
  const std::string_view pattern_text = input.substr(0, line);
  const std::string path(input.substr(line + 1));
  const std::map<std::string, std::string> folders = {{"HOME", "/home/ada"}};
  std::optional<velbrook::ScopePattern> pattern =
      velbrook::ScopePattern::parse(pattern_text, folders);
  if (!pattern) return 0;
  const bool matches = pattern->matches(path);
  if (size > 256 || !path.starts_with('/')) return 0;
  // The reference reads the pattern with its variable replaced.
  std::string expanded(pattern_text);
  if (expanded.starts_with("$HOME")) expanded.replace(0, 5, "/home/ada");
  FUZZ_CHECK(matches == reference(path_segments(expanded), 0, path_segments(path), 0));
  return 0;
}
