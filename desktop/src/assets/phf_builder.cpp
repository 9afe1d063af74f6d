/*
 * Finds a hash key and displacement pairs that give each key a slot of its own in a table with no
 * spare room. Keys are grouped into buckets, and each bucket searches for a pair that sends its
 * members to free slots. If one bucket finds none, the whole layout is retried with the next hash
 * key, so the same keys and seed give the same result.
 */
#include "assets/phf_builder.hpp"

#include <algorithm>
#include <numeric>

namespace velbrook {
namespace {

constexpr std::size_t kKeysPerBucket = 5;

std::uint64_t splitmix64(std::uint64_t& state) {
  std::uint64_t z = (state += 0x9e3779b97f4a7c15ULL);
  z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
  z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
  return z ^ (z >> 31);
}

bool try_layout(const std::vector<PhfHashes>& hashes, PhfLayout& out) {
  const auto n = static_cast<std::uint32_t>(hashes.size());
  // Rounds up, so 12 keys make 3 buckets.
  const std::size_t bucket_count = (hashes.size() + kKeysPerBucket - 1) / kKeysPerBucket;
  std::vector<std::vector<std::uint32_t>> buckets(bucket_count);
  for (std::uint32_t i = 0; i < n; ++i) buckets[hashes[i].g % bucket_count].push_back(i);
  std::vector<std::size_t> order(bucket_count);
  std::iota(order.begin(), order.end(), 0);
  // The fullest buckets go first, while most slots are free; single keys can fit the gaps left. A
  // stable sort keeps ties in index order and the layout repeatable.
  std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
    return buckets[a].size() > buckets[b].size();
  });

  out.displacements.assign(bucket_count, Displacement{0, 0});
  out.slot_of.assign(n, 0);
  std::vector<bool> taken(n, false);
  // Marks slots tried for the current pair, so one bucket's own keys cannot collide.
  std::vector<std::uint64_t> tried_at(n, 0);
  std::uint64_t generation = 0;
  std::vector<std::uint32_t> trial;

  for (std::size_t b : order) {
    const auto& members = buckets[b];
    if (members.empty()) continue;
    bool placed = false;
    for (std::uint32_t d1 = 0; d1 < n && !placed; ++d1) {
      for (std::uint32_t d2 = 0; d2 < n && !placed; ++d2) {
        // A new number makes all earlier trial marks stale without clearing the vector for each
        // pair.
        ++generation;
        trial.clear();
        bool fits = true;
        for (std::uint32_t key : members) {
          const PhfHashes& h = hashes[key];
          // Must agree with phf_slot, or lookups miss. With d1 2, d2 1, f1 7, f2 9 and n 5, the
          // sum 24 gives slot 4.
          std::uint32_t slot = (d2 + h.f1 * d1 + h.f2) % n;
          if (taken[slot] || tried_at[slot] == generation) {
            fits = false;
            break;
          }
          tried_at[slot] = generation;
          trial.push_back(slot);
        }
        if (!fits) continue;
        out.displacements[b] = {d1, d2};
        // Slots are claimed only after the whole bucket fits, so a failed pair leaves nothing to
        // undo.
        for (std::size_t i = 0; i < members.size(); ++i) {
          taken[trial[i]] = true;
          out.slot_of[members[i]] = trial[i];
        }
        placed = true;
      }
    }
    if (!placed) return false;
  }
  return true;
}

}  // namespace

PhfLayout build_phf_layout(const std::vector<std::string>& keys, std::uint64_t seed) {
  PhfLayout out;
  if (keys.empty()) return out;
  std::uint64_t state = seed;
  std::vector<PhfHashes> hashes(keys.size());
  // Keys must be distinct: equal ones share a slot under every hash key, so no attempt could
  // succeed.
  for (;;) {
    out.hash_key = splitmix64(state);
    for (std::size_t i = 0; i < keys.size(); ++i) hashes[i] = phf_hash(out.hash_key, keys[i]);
    if (try_layout(hashes, out)) return out;
  }
}

}  // namespace velbrook
