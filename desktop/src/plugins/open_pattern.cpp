#include "plugins/open_pattern.hpp"

#include <array>

namespace velbrook {
namespace {

bool word_character(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
}

}  // namespace

// `\w+.+` after the scheme holds exactly when a word character follows the
// scheme and any character but a line break follows that one: the greedy
// `\w+` can always give back all but its first character to `.+`.
bool may_open(std::string_view address) {
  static constexpr std::array<std::string_view, 4> kSchemes{"mailto:", "tel:", "http://",
                                                            "https://"};
  for (std::string_view scheme : kSchemes) {
    if (!address.starts_with(scheme) || address.size() < scheme.size() + 2) continue;
    const char after = address[scheme.size() + 1];
    if (word_character(address[scheme.size()]) && after != '\n' && after != '\r') return true;
  }
  return false;
}

}  // namespace velbrook
