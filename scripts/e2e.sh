#!/usr/bin/env bash
# `make e2e`: the browser tests, in lanes side by side. Each lane is a Vitest run over its share
# of the test files (e2e/support/lanes.ts) on a loopback network of its own (own-network.sh), so
# every lane starts the local backend, its identity provider and the served client on the ports
# the build was made for without meeting another lane, or another checkout's run. A lane serves
# a copy of dist/ (the offline tests deploy a second release into it). Where no network of its
# own can be made, one lane runs on the shared network. E2E_LANES sets the number of lanes;
# arguments go to Vitest (test files, say).
set -euo pipefail
cd "$(dirname "$0")/.."

lanes=${E2E_LANES:-2}
if ! scripts/own-network.sh --available; then
  echo "e2e: no network namespace here: one lane on the shared network"
  lanes=1
fi
if ((lanes == 1)); then
  exec npx vitest run --config e2e/vitest.config.ts "$@"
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
