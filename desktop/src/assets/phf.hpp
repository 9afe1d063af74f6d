#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

namespace velbrook {

struct Displacement {
  std::uint32_t d1;
  std::uint32_t d2;
};

// The three numbers a key's hash yields for the perfect-hash table.
struct PhfHashes {
  std::uint32_t g;
  std::uint32_t f1;
  std::uint32_t f2;
};

PhfHashes phf_hash(std::uint64_t hash_key, std::string_view key);

// The slot a key lands in under the given displacements (which must not be
// empty) for a table of `slots` entries (which must not be zero).
std::uint32_t phf_slot(const PhfHashes& h, std::span<const Displacement> displacements,
                       std::uint32_t slots);

// One entry of a generated table: the path and its stored (compressed) bytes.
struct PhfEntry {
  std::string_view key;
  std::span<const unsigned char> bytes;
};

// A perfect-hash map from text to bytes, as the generator lays it out.
struct PhfMap {
  std::uint64_t hash_key = 0;
  std::span<const Displacement> displacements;
  std::span<const PhfEntry> entries;

  // The entry stored under exactly `key`, or nothing: one hash, one slot, one
  // comparison, no probing.
  const PhfEntry* find(std::string_view key) const;
};

}  // namespace velbrook
