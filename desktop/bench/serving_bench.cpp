// Serving the embedded client: lookup plus decompression of every asset
// against reading the same files from disk, and lookup alone at growing table
// sizes (it must not grow with them).
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "app/generated_context.hpp"
#include "assets/phf_builder.hpp"
#include "assets/serving.hpp"

namespace {

using velbrook::EmbeddedAssetSet;

// Copies each path into a string of its own, so the list stays usable after iterate returns. The
// benchmarks call it before their timed loops.
std::vector<std::string> embedded_paths(const EmbeddedAssetSet& set) {
  std::vector<std::string> paths;
  set.iterate(
      [&](std::string_view path, std::span<const unsigned char>) { paths.emplace_back(path); });
  return paths;
}

void BM_GetEveryEmbeddedAsset(benchmark::State& state) {
  EmbeddedAssetSet set(velbrook::embedded_asset_set_descriptor());
  const std::vector<std::string> paths = embedded_paths(set);
  std::size_t bytes = 0;
  for (auto _ : state) {
    for (const std::string& path : paths) {
      auto body = set.get(path);
      // The result is dereferenced unchecked, which relies on the path having come from this same
      // set's iteration.
      bytes += body->size();
      benchmark::DoNotOptimize(body);
    }
  }
  // The sum already covers all iterations, so it is not multiplied by state.iterations().
  state.SetBytesProcessed(static_cast<int64_t>(bytes));
  state.counters["assets"] = static_cast<double>(paths.size());
}
BENCHMARK(BM_GetEveryEmbeddedAsset)->Unit(benchmark::kMillisecond);

void BM_ServeEveryEmbeddedAsset(benchmark::State& state) {
  EmbeddedAssetSet set(velbrook::embedded_asset_set_descriptor());
  std::vector<std::string> addresses;
  // Joined without a separator, so the path has to bring its own leading slash.
  for (const std::string& path : embedded_paths(set))
    addresses.push_back("kestrin://localhost" + path);
  for (auto _ : state) {
    for (const std::string& address : addresses) {
      benchmark::DoNotOptimize(velbrook::serve_asset(set, "kestrin://localhost", address));
    }
  }
}
BENCHMARK(BM_ServeEveryEmbeddedAsset)->Unit(benchmark::kMillisecond);

void BM_ReadEveryFileFromDisk(benchmark::State& state) {
  // The set only supplies the names here; the bodies come from the files under DIST_DIR, which
  // must hold each of them.
  EmbeddedAssetSet set(velbrook::embedded_asset_set_descriptor());
  const std::vector<std::string> paths = embedded_paths(set);
  std::size_t bytes = 0;
  for (auto _ : state) {
    for (const std::string& path : paths) {
      // Opening at the end makes tellg give the file's size, so the body is allocated once; the
      // seek back to 0 must come before the read.
      std::ifstream in(std::string(DIST_DIR) + path, std::ios::binary | std::ios::ate);
      std::string body(static_cast<std::size_t>(in.tellg()), '\0');
      in.seekg(0);
      in.read(body.data(), static_cast<std::streamsize>(body.size()));
      bytes += body.size();
      benchmark::DoNotOptimize(body);
    }
  }
  state.SetBytesProcessed(static_cast<int64_t>(bytes));
}
BENCHMARK(BM_ReadEveryFileFromDisk)->Unit(benchmark::kMillisecond);

// Tables of N generated paths with empty bodies: the cost of one lookup.
void BM_LookupAlone(benchmark::State& state) {
  const auto n = static_cast<std::size_t>(state.range(0));
  std::vector<std::string> keys;
  for (std::size_t i = 0; i < n; ++i)
    keys.push_back("/assets/chunk-" + std::to_string(i) + "-Ab3xZ.js");
  velbrook::PhfLayout layout = velbrook::build_phf_layout(keys, 9);
  std::vector<velbrook::PhfEntry> entries(n);
  // Keys are generated in counting order, but the map needs each entry in the slot the layout
  // assigned to it.
  for (std::size_t i = 0; i < n; ++i) entries[layout.slot_of[i]] = {keys[i], {}};
  velbrook::PhfMap map{layout.hash_key, layout.displacements, entries};
  // The same number of probe keys at every size, spread over the table.
  std::vector<std::string> probes;
  // Multiplying before dividing spreads the probes evenly: 512 keys give indices 0, 8, up to 504,
  // and 64 keys give each one once. All probes are present, so only hits are timed.
  for (std::size_t k = 0; k < 64; ++k) probes.push_back(keys[k * n / 64]);
  std::size_t i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(map.find(probes[i]));
    // The mask wraps 63 back to 0 and must stay one less than the number of probes, a power of
    // two.
    i = (i + 1) & 63;
  }
}
BENCHMARK(BM_LookupAlone)->Arg(64)->Arg(512)->Arg(4096)->Arg(32768);

}  // namespace

// No window is opened here, so the library's own main is enough, without a virtual display.
BENCHMARK_MAIN();
