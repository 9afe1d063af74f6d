// SipHash in both round counts and output widths against a byte-at-a-time
// reading of the algorithm. The first sixteen bytes are the key.
#include <cstring>

#include "assets/siphash.hpp"
#include "fuzz_input.hpp"

namespace {

// The count b must stay between 1 and 63, because at 0 the right shift would be by the full 64
// bits, which is undefined. The calls below pass constants from 13 to 32.
std::uint64_t rotl(std::uint64_t x, int b) {
  return (x << b) | (x >> (64 - b));
}

struct State {
  std::uint64_t v0, v1, v2, v3;
  // Each comma step reads what the step before it wrote, so the order within and between the four
  // lines is part of the algorithm.
  void round() {
    v0 += v1, v1 = rotl(v1, 13), v1 ^= v0, v0 = rotl(v0, 32);
    v2 += v3, v3 = rotl(v3, 16), v3 ^= v2;
    v0 += v3, v3 = rotl(v3, 21), v3 ^= v0;
    v2 += v1, v1 = rotl(v1, 17), v1 ^= v2, v2 = rotl(v2, 32);
  }
};

// Returns both words; the second only counts for the 128-bit form.
velbrook::Hash128 reference(int c, int d, bool wide, std::uint64_t k0, std::uint64_t k1,
                            std::string_view data) {
  State s{k0 ^ 0x736f6d6570736575ULL, k1 ^ 0x646f72616e646f6dULL, k0 ^ 0x6c7967656e657261ULL,
          k1 ^ 0x7465646279746573ULL};
  if (wide) s.v1 ^= 0xee;
  std::uint64_t block = 0;
  std::size_t filled = 0;
  const auto compress = [&](std::uint64_t m) {
    s.v3 ^= m;
    for (int i = 0; i < c; ++i) s.round();
    s.v0 ^= m;
  };
  for (unsigned char byte : data) {
    // Bytes fill the word from the low end whatever the host's byte order: 0x01 followed by 0x02
    // gives 0x0201.
    block |= std::uint64_t{byte} << (8 * filled);
    if (++filled == 8) {
      compress(block);
      block = 0;
      filled = 0;
    }
  }
  // At most seven bytes are pending here, so the top byte is free for the length modulo 256. Ten
  // bytes leave two pending and put 0x0a on top; an empty message still compresses one zero block.
  compress(block | (std::uint64_t{data.size() & 0xff} << 56));
  s.v2 ^= wide ? 0xee : 0xff;
  for (int i = 0; i < d; ++i) s.round();
  const std::uint64_t first = s.v0 ^ s.v1 ^ s.v2 ^ s.v3;
  if (!wide) return {first, 0};
  s.v1 ^= 0xdd;
  // The second word continues from the state that produced the first, so it cannot be computed on
  // its own.
  for (int i = 0; i < d; ++i) s.round();
  return {first, s.v0 ^ s.v1 ^ s.v2 ^ s.v3};
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 16) return 0;
  std::uint64_t k0, k1;
  std::memcpy(&k0, data, 8);
  std::memcpy(&k1, data + 8, 8);
  const std::string_view message = velbrook::fuzz::text_of(data + 16, size - 16);
  using velbrook::siphash128;
  using velbrook::siphash64;
  FUZZ_CHECK((siphash64<1, 3>(k0, k1, message) == reference(1, 3, false, k0, k1, message).first));
  FUZZ_CHECK((siphash64<2, 4>(k0, k1, message) == reference(2, 4, false, k0, k1, message).first));
  FUZZ_CHECK((siphash128<1, 3>(k0, k1, message) == reference(1, 3, true, k0, k1, message)));
  FUZZ_CHECK((siphash128<2, 4>(k0, k1, message) == reference(2, 4, true, k0, k1, message)));
  return 0;
}
