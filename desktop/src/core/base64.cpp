/*
 * Encodes bytes as base64 text, three bytes to four digits, writing straight into the grown
 * string.
 */
#include "core/base64.hpp"

namespace velbrook {

void append_base64(const std::vector<unsigned char>& bytes, std::string& out) {
  static constexpr char kDigits[] =
      "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  const std::size_t start = out.size();
  // Rounds up to whole groups: 4 bytes give (4 + 2) / 3 * 4 = 8 characters, so the writes below
  // fill the new space exactly.
  out.resize(start + (bytes.size() + 2) / 3 * 4);
  char* to = out.data() + start;
  std::size_t i = 0;
  for (; i + 3 <= bytes.size(); i += 3) {
    const unsigned value = bytes[i] << 16 | bytes[i + 1] << 8 | bytes[i + 2];
    *to++ = kDigits[value >> 18];
    *to++ = kDigits[(value >> 12) & 63];
    *to++ = kDigits[(value >> 6) & 63];
    *to++ = kDigits[value & 63];
  }
  // One or two bytes remain. The single byte 0x4D yields digits 19 and 16, then padding: "TQ==".
  if (i < bytes.size()) {
    const bool two = i + 1 < bytes.size();
    const unsigned value = bytes[i] << 16 | (two ? bytes[i + 1] << 8 : 0);
    *to++ = kDigits[value >> 18];
    *to++ = kDigits[(value >> 12) & 63];
    *to++ = two ? kDigits[(value >> 6) & 63] : '=';
    *to++ = '=';
  }
}

}  // namespace velbrook
