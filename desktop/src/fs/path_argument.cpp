/*
 * Accepts plain path text as it stands and takes "file:" addresses apart; only the latter are
 * percent-decoded, so a plain name containing "%20" keeps it.
 */
#include "fs/path_argument.hpp"

#include "core/hex_digit.hpp"

namespace velbrook {
namespace {

std::optional<std::string> percent_decoded(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '%') {
      out += text[i];
      continue;
    }
    // Both digits must exist: "%4" at the end is refused.
    if (i + 2 >= text.size()) return std::nullopt;
    int high = hex_digit_value(text[i + 1]);
    int low = hex_digit_value(text[i + 2]);
    if (high < 0 || low < 0) return std::nullopt;
    out += static_cast<char>(high * 16 + low);
    i += 2;
  }
  return out;
}

}  // namespace

std::optional<std::string> path_from_argument(std::string_view text) {
  std::optional<std::string> path;
  if (text.starts_with("file:")) {
    std::string_view rest = text.substr(5);
    if (rest.starts_with("//")) {
      rest.remove_prefix(2);
      std::size_t slash = rest.find('/');
      std::string_view host = rest.substr(0, slash);
      if (slash == std::string_view::npos || (!host.empty() && host != "localhost")) {
        return std::nullopt;
      }
      // The slash stays, as it begins the path.
      rest.remove_prefix(slash);
    }
    // Cut before decoding, so an escaped "%3F" remains part of the name.
    rest = rest.substr(0, rest.find_first_of("?#"));
    path = percent_decoded(rest);
  } else {
    path = std::string(text);
  }
  // Checked after decoding, since "%00" becomes a NUL byte there.
  if (!path || path->empty() || path->find('\0') != std::string::npos) return std::nullopt;
  return path;
}

}  // namespace velbrook
