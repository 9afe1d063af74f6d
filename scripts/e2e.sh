#!/usr/bin/env bash
# `make e2e`: the browser tests, in lanes side by side. Each lane is a Vitest run over its share
# of the test files (e2e/support/lanes.ts) on a loopback network of its own (own-network.sh), so
# every lane starts the local backend, its identity provider and the served client on the ports
# the build was made for without meeting another lane, or another checkout's run. A lane serves
# a copy of dist/ (the offline tests deploy a second release into it). Where no network of its
# own can be made, one lane runs on the shared network. A lane keeps nearly two cores busy (its
# browser's processes, the page's scripts, the servers): there is a lane for every two cores, two
# on two cores (one lane's quiet moments are the other's busy ones), at most four (each holds a
# browser and a backend in memory). E2E_LANES sets the number. Arguments go to Vitest (test
# files, say).
set -euo pipefail
cd "$(dirname "$0")/.."

cores=$(nproc)
lanes=$((cores / 2))
((lanes >= 2)) || lanes=$((cores >= 2 ? 2 : 1))
((lanes <= 4)) || lanes=4
lanes=${E2E_LANES:-$lanes}
if ! scripts/own-network.sh --available; then
  echo "e2e: no network namespace here: one lane on the shared network"
  exec npx vitest run --config e2e/vitest.config.ts "$@"
fi
if ((lanes == 1)); then
  exec scripts/own-network.sh npx vitest run --config e2e/vitest.config.ts "$@"
fi

run_lane() {
  local lane=$1 copy=.cache/e2e-lanes/$1/dist
  shift
  rm -rf "$copy"
  mkdir -p "$(dirname "$copy")"
  cp -r dist "$copy"
  E2E_DIST_DIR=$copy scripts/own-network.sh \
    npx vitest run --config e2e/vitest.config.ts --shard="$lane/$lanes" --passWithNoTests "$@" 2>&1 |
    sed -u "s/^/[lane $lane] /"
}

pids=()
for ((lane = 1; lane <= lanes; lane++)); do
  run_lane "$lane" "$@" &
  pids+=($!)
done
failed=0
for pid in "${pids[@]}"; do wait "$pid" || failed=1; done
exit "$failed"
