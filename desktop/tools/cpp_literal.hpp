#pragma once

#include <string>
#include <string_view>

namespace velbrook::tools {

// A C++ string literal holding exactly `bytes`, split over lines of adjacent
// literals; every byte outside printable ASCII is a three-digit octal escape.
inline std::string cpp_literal(std::string_view bytes, std::size_t per_line = 0) {
  std::string out = "\"";
  std::size_t on_line = 0;
  for (unsigned char c : bytes) {
    if (per_line != 0 && on_line == per_line) {
      out += "\"\n    \"";
      on_line = 0;
    }
    if (c >= 0x20 && c < 0x7f && c != '"' && c != '\\' && c != '?') {
      out += static_cast<char>(c);
    } else {
      out += '\\';
      out += static_cast<char>('0' + ((c >> 6) & 7));
      out += static_cast<char>('0' + ((c >> 3) & 7));
      out += static_cast<char>('0' + (c & 7));
    }
    ++on_line;
  }
  out += '"';
  return out;
}

}  // namespace velbrook::tools
