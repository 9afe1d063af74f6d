#!/usr/bin/env bash
# `make bench`: every benchmark in bench/, each printing its own figures.
set -euo pipefail
cd "$(dirname "$0")/.."
shopt -s nullglob
for bench in bench/*.bench.ts; do
  echo "== $bench"
  npx tsx "$bench"
done
for bench in build/desktop/bench/*; do
  [[ -x $bench ]] || continue
  echo "== $bench"
  "$bench"
done
