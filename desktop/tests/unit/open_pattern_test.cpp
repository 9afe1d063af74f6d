/*
 * Checks may_open against two tables that pair an address with its expected verdict. The first
 * holds short addresses on both sides of the pattern's limits. The second holds very long ones, so
 * a matcher whose recursion depth grows with its input would crash the run instead of merely
 * failing a row.
 */
#include "plugins/open_pattern.hpp"

#include <gtest/gtest.h>

#include <string>

namespace velbrook {
namespace {

TEST(OpenPattern, OpensOnlyWebMailAndTelephoneAddresses) {
  const std::pair<std::string, bool> cases[] = {
      {"https://example.com/docs", true},
      {"http://127.0.0.1:8787/", true},
      {"mailto:counsel@example.com", true},
      {"tel:5551234", true},
      {"tel:_x", true},
      {"https://ab\n", true},  // "\w+" gives "b" back to ".+"
      {std::string("https://a\0b", 11), true},
      {"https://", false},
      {"https://x", false},  // a word character and at least one more
      {"https://a\nb", false},
      {"https://a\rb", false},
      {"https://-example.com", false},
      {"mailto:%20x@example.com", false},
      {"mailto:", false},
      {"tel:+15551234", false},
      {"HTTPS://example.com", false},
      {"file:///etc/passwd", false},
      {"javascript:alert(1)", false},
      {"kestrin://localhost/cases", false},
      {" https://example.com", false},
      {"ftp://example.com/a", false},
      {"", false},
  };
  for (const auto& [address, opens] : cases) EXPECT_EQ(may_open(address), opens) << address;
}

// A recursive pattern engine overflowed its stack on addresses of some 30 KB.
TEST(OpenPattern, LongAddressesAreDecidedWithoutExhaustingTheStack) {
  constexpr std::size_t kLong = 200'000;
  const std::pair<std::string, bool> cases[] = {
      {"https://" + std::string(kLong, 'a'), true},
      {"https://example.com/?q=" + std::string(kLong, '%'), true},
      {"mailto:" + std::string(kLong, 'x') + "@example.com", true},
      {"mailto:" + std::string(kLong, ' '), false},
      {"https://a" + std::string(kLong, '\n'), false},
      {std::string(kLong, 'h'), false},
  };
  for (const auto& [address, opens] : cases) {
    // Forty characters are enough to name the row; the whole address would put 200,000 into the
    // log.
    EXPECT_EQ(may_open(address), opens) << address.substr(0, 40);
  }
}

}  // namespace
}  // namespace velbrook
