/*
 * Checks the text encoding against fixed byte and text pairs, and command keys, which differ per
 * call, by their length, alphabet and uniqueness.
 */
#include "core/z85.hpp"

#include <gtest/gtest.h>

#include <set>
#include <vector>

#include "bridge/command_key.hpp"

namespace velbrook {
namespace {

struct Z85Case {
  std::vector<unsigned char> bytes;
  // Empty when the encoder must refuse the bytes, as with lengths 3 and 5; zero bytes must give an
  // empty string instead.
  std::optional<std::string> text;
};

TEST(Z85, EncodesFourByteGroups) {
  // Four bytes, read as one big-endian number, give five base-85 digits: 0xFFFFFFFF is 82, 23, 54,
  // 12, 0, hence "%nSc0".
  const Z85Case cases[] = {
      {{0x86, 0x4F, 0xD2, 0x6F, 0xB5, 0x59, 0xF7, 0x5B}, "HelloWorld"},  // published vector
      {{}, ""},
      {{0, 0, 0, 0}, "00000"},
      {{0xFF, 0xFF, 0xFF, 0xFF}, "%nSc0"},
      {{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15}, "009c61o!#m2NH?C3>iWS"},
      {{1, 2, 3}, std::nullopt},
      {{1, 2, 3, 4, 5}, std::nullopt},
  };
  for (const Z85Case& c : cases) EXPECT_EQ(z85_encode(c.bytes), c.text);
}

TEST(CommandKey, IsTwentyZ85CharactersAndNewEachTime) {
  const std::string alphabet =
      "0123456789abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ.-:+=^!/*?&<>()[]{}@%$#";
  std::set<std::string> keys;
  for (int i = 0; i < 8; ++i) {
    std::string key = make_command_key();
    EXPECT_EQ(key.size(), 20u);
    EXPECT_EQ(key.find_first_not_of(alphabet), std::string::npos) << key;
    keys.insert(key);
  }
  // The set drops duplicates, so a repeated key would leave fewer than eight.
  EXPECT_EQ(keys.size(), 8u);
}

}  // namespace
}  // namespace velbrook
