#pragma once

#include <cstdint>
#include <string_view>

namespace velbrook {

struct Hash128 {
  std::uint64_t first;
  std::uint64_t second;
  bool operator==(const Hash128&) const = default;
};

// SipHash with C compression and D finalisation rounds, in its 64-bit and
// 128-bit output forms. The asset tables use SipHash-1-3 with 128 bits.
template <int C, int D>
std::uint64_t siphash64(std::uint64_t k0, std::uint64_t k1, std::string_view data);
template <int C, int D>
Hash128 siphash128(std::uint64_t k0, std::uint64_t k1, std::string_view data);

inline Hash128 siphash13_128(std::uint64_t k0, std::uint64_t k1, std::string_view data) {
  return siphash128<1, 3>(k0, k1, data);
}

extern template std::uint64_t siphash64<1, 3>(std::uint64_t, std::uint64_t, std::string_view);
extern template std::uint64_t siphash64<2, 4>(std::uint64_t, std::uint64_t, std::string_view);
extern template Hash128 siphash128<1, 3>(std::uint64_t, std::uint64_t, std::string_view);
extern template Hash128 siphash128<2, 4>(std::uint64_t, std::uint64_t, std::string_view);

}  // namespace velbrook
