#!/usr/bin/env bash
# Runs each argument as a command, all at once, for checks that use one core each (the linters).
# Each command's output is printed whole when it ends, so outputs never interleave; the run fails
# when any command fails, after all have ended.
#   scripts/side-by-side.sh 'npx eslint .' 'npx tsc -b'
set -uo pipefail
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

pids=()
for ((i = 1; i <= $#; i++)); do
  bash -c "${!i}" >"$scratch/$i" 2>&1 &
  pids+=($!)
done
failed=0
for ((i = 1; i <= $#; i++)); do
  if wait "${pids[i - 1]}"; then status=ok; else status=failed failed=1; fi
  echo "${!i}"
  cat "$scratch/$i"
  [[ $status == ok ]] || echo "^ failed: ${!i}" >&2
done
exit "$failed"
