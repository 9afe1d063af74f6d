#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "assets/phf.hpp"

namespace velbrook {

// A generated layout: `slot_of[i]` is the slot of the i-th input key.
struct PhfLayout {
  std::uint64_t hash_key = 0;
  std::vector<Displacement> displacements;
  std::vector<std::uint32_t> slot_of;
};

// Finds a hash key and displacement pairs under which every key lands in its
// own slot. Keys must be distinct. Deterministic for a given seed, so that a
// rebuild of the same files gives the same tables.
PhfLayout build_phf_layout(const std::vector<std::string>& keys, std::uint64_t seed);

}  // namespace velbrook
