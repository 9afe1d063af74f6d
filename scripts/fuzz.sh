#!/usr/bin/env bash
# The desktop shell's fuzz targets (libFuzzer, with the address and
# undefined-behaviour sanitizers), built with clang in build/fuzz.
#   scripts/fuzz.sh smoke   each target over its checked-in seeds and a fixed
#                           number of mutations from a fixed seed (`make test`)
#   scripts/fuzz.sh long    each target for FUZZ_SECONDS (default 60), growing
#                           its corpus in build/fuzz/corpus (`make fuzz`)
# A failing input is written to build/fuzz/artifacts; turn it into a unit test.
set -euo pipefail
cd "$(dirname "$0")/.."
mode=${1:-smoke}
build=build/fuzz
seeds=desktop/fuzz/corpus
targets=(asset_serving_fuzz scope_match_fuzz open_pattern_fuzz command_message_fuzz z85_fuzz
         siphash_fuzz)

cmake -S desktop/fuzz -B "$build" -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=Release \
  >/dev/null
cmake --build "$build" -j "${JOBS:-$(nproc)}" >/dev/null
mkdir -p "$build/artifacts"

for target in "${targets[@]}"; do
  if [[ $mode == long ]]; then
    corpus="$build/corpus/$target"
    mkdir -p "$corpus"
    limit=(-max_total_time="${FUZZ_SECONDS:-60}")
  else
    # New inputs go to a scratch folder, never into the checked-in seeds.
    corpus=$(mktemp -d)
    limit=(-runs="${FUZZ_SMOKE_RUNS:-20000}" -seed=1)
  fi
  echo "== $target"
  "$build/$target" "${limit[@]}" -artifact_prefix="$build/artifacts/$target-" \
    "$corpus" "$seeds/$target" 2>&1 | grep -E '^(Done|INFO: seed corpus)|ERROR|does not hold' || {
    echo "$target failed: see $build/artifacts" >&2
    exit 1
  }
  [[ $mode == long ]] || rm -rf "$corpus"
done
