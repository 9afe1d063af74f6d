#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace velbrook {

// One allow or deny pattern of the file-system scope, matched against
// canonical absolute paths ("/"-separated, no "." or ".." segments).
//
// "*" matches any run of characters within one segment and "**" as a whole
// segment any number of segments, itself included. Letter case counts: the
// file systems here tell "Notes" from "notes". A wildcard never matches a name
// that begins with ".", so hidden files and folders are reached only through
// a pattern that names them.
class ScopePattern {
 public:
  enum class Below { nothing, one_level, any_depth };

  // A pattern text such as "$HOME/**": a leading variable stands for a folder
  // from `folders` and is taken literally, wildcards in it included. Nothing
  // when the text is not absolute or names an unknown variable.
  static std::optional<ScopePattern> parse(std::string_view text,
                                           const std::map<std::string, std::string>& folders);

  // A canonical folder (or file) taken literally, with what below it matches.
  static ScopePattern literal(std::string_view canonical_path, Below below);

  bool matches(std::string_view canonical_path) const;

 private:
  struct Segment {
    enum class Kind { literal, glob, any_depth } kind;
    std::string text;
  };

  std::vector<Segment> segments_;
};

}  // namespace velbrook
