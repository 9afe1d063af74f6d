/*
 * Computes SipHash over a byte string with a key given as two 64-bit words. Both output forms
 * share the absorbing phase, which mixes the data into a four-word state; each then runs further
 * rounds and folds the state to 64 bits, the wide form twice.
 */
#include "assets/siphash.hpp"

#include <bit>
#include <cstring>

namespace velbrook {
namespace {

struct State {
  std::uint64_t v0, v1, v2, v3;

  void round() {
    v0 += v1;
    v1 = std::rotl(v1, 13);
    v1 ^= v0;
    v0 = std::rotl(v0, 32);
    v2 += v3;
    v3 = std::rotl(v3, 16);
    v3 ^= v2;
    v0 += v3;
    v3 = std::rotl(v3, 21);
    v3 ^= v0;
    v2 += v1;
    v1 = std::rotl(v1, 17);
    v1 ^= v2;
    v2 = std::rotl(v2, 32);
  }
  std::uint64_t fold() const { return v0 ^ v1 ^ v2 ^ v3; }
};

std::uint64_t load_le(const char* p, std::size_t n) {
  std::uint64_t out = 0;
  for (std::size_t i = 0; i < n; ++i) {
    out |= std::uint64_t{static_cast<unsigned char>(p[i])} << (8 * i);
  }
  return out;
}

template <int C>
State absorb(std::uint64_t k0, std::uint64_t k1, std::string_view data, bool wide) {
  State s{k0 ^ 0x736f6d6570736575ULL, k1 ^ 0x646f72616e646f6dULL, k0 ^ 0x6c7967656e657261ULL,
          k1 ^ 0x7465646279746573ULL};
  // Starts the wide form from another state, so its first half is not simply the 64-bit hash.
  if (wide) s.v1 ^= 0xee;
  const std::size_t whole = data.size() / 8 * 8;
  for (std::size_t i = 0; i < whole; i += 8) {
    std::uint64_t m = load_le(data.data() + i, 8);
    s.v3 ^= m;
    for (int r = 0; r < C; ++r) s.round();
    s.v0 ^= m;
  }
  // The last word holds the 0 to 7 leftover bytes with the length modulo 256 in the top byte: 11
  // bytes leave 3 at the bottom and 11 on top. It is absorbed even when no bytes are left over.
  std::uint64_t b =
      (std::uint64_t{data.size()} << 56) | load_le(data.data() + whole, data.size() - whole);
  s.v3 ^= b;
  for (int r = 0; r < C; ++r) s.round();
  s.v0 ^= b;
  return s;
}

}  // namespace

template <int C, int D>
std::uint64_t siphash64(std::uint64_t k0, std::uint64_t k1, std::string_view data) {
  State s = absorb<C>(k0, k1, data, false);
  s.v2 ^= 0xff;
  for (int r = 0; r < D; ++r) s.round();
  return s.fold();
}

template <int C, int D>
Hash128 siphash128(std::uint64_t k0, std::uint64_t k1, std::string_view data) {
  State s = absorb<C>(k0, k1, data, true);
  s.v2 ^= 0xee;
  for (int r = 0; r < D; ++r) s.round();
  Hash128 out{s.fold(), 0};
  // The second half continues from the state that gave the first.
  s.v1 ^= 0xdd;
  for (int r = 0; r < D; ++r) s.round();
  out.second = s.fold();
  return out;
}

// The templates are defined only here, so another pair of round counts needs its own
// instantiation.
template std::uint64_t siphash64<1, 3>(std::uint64_t, std::uint64_t, std::string_view);
template std::uint64_t siphash64<2, 4>(std::uint64_t, std::uint64_t, std::string_view);
template Hash128 siphash128<1, 3>(std::uint64_t, std::uint64_t, std::string_view);
template Hash128 siphash128<2, 4>(std::uint64_t, std::uint64_t, std::string_view);

}  // namespace velbrook
