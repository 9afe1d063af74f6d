#include "plugins/open_pattern.hpp"

#include <gtest/gtest.h>

namespace velbrook {
namespace {

TEST(OpenPattern, OpensOnlyWebMailAndTelephoneAddresses) {
  const std::pair<const char*, bool> cases[] = {
      {"https://example.com/docs", true},
      {"http://127.0.0.1:8787/", true},
      {"mailto:counsel@example.com", true},
      {"tel:5551234", true},
      {"https://", false},
      {"https://x", false},  // a word character and at least one more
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

}  // namespace
}  // namespace velbrook
