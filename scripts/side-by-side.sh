#!/usr/bin/env bash
# Runs each argument as a command, all at once, for steps that alone would leave cores idle (the
# linters use one core each). The first command's output shows as it comes; each other one's is
# printed whole once it has ended and the ones before it have been shown, so outputs never
# interleave. The run fails when any command fails, after all have ended.
#   scripts/side-by-side.sh 'npx eslint .' 'npx tsc -b'
set -uo pipefail
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

echo "$1"
bash -c "$1" &
pids=($!)
for ((i = 2; i <= $#; i++)); do
  bash -c "${!i}" >"$scratch/$i" 2>&1 &
  pids+=($!)
done
failed=0
for ((i = 1; i <= $#; i++)); do
  if wait "${pids[i - 1]}"; then status=ok; else status=failed failed=1; fi
  if ((i > 1)); then
    echo "${!i}"
    cat "$scratch/$i"
  fi
  [[ $status == ok ]] || echo "^ failed: ${!i}" >&2
done
exit "$failed"
