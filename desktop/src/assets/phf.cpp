/*
 * Looks up a key by hashing it once, using one part of the hash to pick a displacement pair and
 * the other two to compute a slot. The table must have been laid out with the same hash key and
 * formula.
 */
#include "assets/phf.hpp"

#include "assets/siphash.hpp"

namespace velbrook {

PhfHashes phf_hash(std::uint64_t hash_key, std::string_view key) {
  Hash128 h = siphash13_128(0, hash_key, key);
  return {static_cast<std::uint32_t>(h.first >> 32), static_cast<std::uint32_t>(h.first),
          static_cast<std::uint32_t>(h.second)};
}

std::uint32_t phf_slot(const PhfHashes& h, std::span<const Displacement> displacements,
                       std::uint32_t slots) {
  const Displacement& d = displacements[h.g % displacements.size()];
  std::uint32_t mixed = d.d2 + h.f1 * d.d1 + h.f2;  // wraps modulo 2^32 by design
  return mixed % slots;
}

const PhfEntry* PhfMap::find(std::string_view key) const {
  // Also keeps both modulo operations from dividing by zero.
  if (displacements.empty() || entries.empty()) return nullptr;
  std::uint32_t slot =
      phf_slot(phf_hash(hash_key, key), displacements, static_cast<std::uint32_t>(entries.size()));
  const PhfEntry& entry = entries[slot];
  // An unknown key lands in some slot too, so only the comparison proves a match.
  return entry.key == key ? &entry : nullptr;
}

}  // namespace velbrook
