// Z85 of any whole number of four-byte groups: five characters of the
// alphabet per group, and decoding the text gives the bytes back.
#include <cstring>
#include <string>
#include <vector>

#include "core/z85.hpp"
#include "fuzz_input.hpp"

namespace {

constexpr char kAlphabet[] =
    "0123456789abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ.-:+=^!/*?&<>()[]{}@%$#";

std::vector<unsigned char> decode(const std::string& text) {
  std::vector<unsigned char> out;
  for (std::size_t i = 0; i < text.size(); i += 5) {
    std::uint64_t value = 0;
    for (std::size_t j = 0; j < 5; ++j) {
      value =
          value * 85 + static_cast<std::uint64_t>(std::strchr(kAlphabet, text[i + j]) - kAlphabet);
    }
    for (int shift = 24; shift >= 0; shift -= 8) {
      out.push_back(static_cast<unsigned char>(value >> shift));
    }
  }
  return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::vector<unsigned char> bytes(data, data + size);
  std::optional<std::string> text = velbrook::z85_encode(bytes);
  FUZZ_CHECK(text.has_value() == (size % 4 == 0));
  if (!text) return 0;
  FUZZ_CHECK(text->size() == size / 4 * 5);
  FUZZ_CHECK(text->find_first_not_of(kAlphabet) == std::string::npos);
  FUZZ_CHECK(decode(*text) == bytes);
  return 0;
}
