// Scope patterns against paths: the one-pass matcher against a table-driven
// reading of the same rules, on inputs small enough for it. The first line is
// the pattern, the rest the path.
#include <string>
#include <vector>

#include "bridge/scope_pattern.hpp"
#include "core/path_segments.hpp"
#include "fuzz_input.hpp"

namespace {

using velbrook::path_segments;

bool hidden(std::string_view name) {
  return !name.empty() && name.front() == '.';
}

// "*" as a table over both texts (the matcher walks them with one pointer
// each).
bool glob(std::string_view pattern, std::string_view name) {
  // fits[i][j]: pattern[i..] matches name[j..].
  std::vector<std::vector<bool>> fits(pattern.size() + 1, std::vector<bool>(name.size() + 1));
  fits[pattern.size()][name.size()] = true;
  for (std::size_t i = pattern.size(); i-- > 0;) {
    for (std::size_t j = name.size() + 1; j-- > 0;) {
      if (pattern[i] == '*') {
        fits[i][j] = fits[i + 1][j] || (j < name.size() && fits[i][j + 1]);
      } else {
        fits[i][j] = j < name.size() && pattern[i] == name[j] && fits[i + 1][j + 1];
      }
    }
  }
  return fits[0][0];
}

// The rules as written, read from the end: "**" takes any run of segments
// that are not hidden, "*" stays within a segment and never takes a hidden
// name unless the glob begins with ".", anything else is literal.
bool reference(const std::vector<std::string_view>& pattern,
               const std::vector<std::string_view>& path) {
  // rest[p][at]: pattern[p..] matches path[at..].
  std::vector<std::vector<bool>> rest(pattern.size() + 1, std::vector<bool>(path.size() + 1));
  rest[pattern.size()][path.size()] = true;
  for (std::size_t p = pattern.size(); p-- > 0;) {
    const std::string_view segment = pattern[p];
    for (std::size_t at = path.size() + 1; at-- > 0;) {
      if (segment == "**") {
        rest[p][at] = rest[p + 1][at] || (at < path.size() && !hidden(path[at]) && rest[p][at + 1]);
        continue;
      }
      if (at == path.size()) continue;
      const bool fits = segment.find('*') == std::string_view::npos
                            ? segment == path[at]
                            : (!hidden(path[at]) || hidden(segment)) && glob(segment, path[at]);
      rest[p][at] = fits && rest[p + 1][at + 1];
    }
  }
  return rest[0][0];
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
  FUZZ_CHECK(matches == reference(path_segments(expanded), path_segments(path)));
  return 0;
}
