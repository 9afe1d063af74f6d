#include "assets/siphash.hpp"

#include <gtest/gtest.h>

#include <string>

namespace velbrook {
namespace {

std::string bytes_up_to(int n) {
  std::string out;
  for (int i = 0; i < n; ++i) out.push_back(static_cast<char>(i));
  return out;
}

constexpr std::uint64_t kRefK0 = 0x0706050403020100ULL;  // key bytes 00..0f
constexpr std::uint64_t kRefK1 = 0x0f0e0d0c0b0a0908ULL;

struct Vector64 {
  const char* label;
  int c, d;
  std::uint64_t k0, k1;
  std::string message;
  std::uint64_t expected;
};

TEST(SipHash, SixtyFourBitReferenceVectors) {
  const Vector64 cases[] = {
      // The reference paper's example: key 00..0f, message 00..0e.
      {"2-4 paper", 2, 4, kRefK0, kRefK1, bytes_up_to(15), 0xa129ca6149be45e5ULL},
      // SipHash-1-3 with an all-zero key, as a widely deployed string hash
      // computes it (one full block, a tail, both).
      {"1-3 one byte", 1, 3, 0, 0, "a", 0x407448d2b89b1813ULL},
      {"1-3 one block", 1, 3, 0, 0, "abcdefgh", 0x3f7b849c0b8e35eaULL},
      {"1-3 block and tail", 1, 3, 0, 0, "hello, world: fifteen+", 0x01ce227fdd35ee09ULL},
  };
  for (const Vector64& v : cases) {
    std::uint64_t got =
        v.c == 2 ? siphash64<2, 4>(v.k0, v.k1, v.message) : siphash64<1, 3>(v.k0, v.k1, v.message);
    EXPECT_EQ(got, v.expected) << v.label;
  }
}

TEST(SipHash, OneTwentyEightBitReferenceVectors) {
  // The reference implementation's 128-bit vectors, first entries (message
  // 00..(n-1) under key 00..0f), as two little-endian words.
  struct Vector128 {
    int length;
    Hash128 expected;
  };
  const Vector128 cases[] = {
      {0, {0xe6a825ba047f81a3ULL, 0x930255c71472f66dULL}},
  };
  for (const Vector128& v : cases) {
    Hash128 got = siphash128<2, 4>(kRefK0, kRefK1, bytes_up_to(v.length));
    EXPECT_EQ(got, v.expected) << v.length;
  }
}

}  // namespace
}  // namespace velbrook
