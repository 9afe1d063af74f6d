#!/usr/bin/env bash
# The staged install: exactly the expected files with their modes and the
# command's link into the program's folder; icons of the sizes their folders
# name; no program file that leads back into the checkout or the build (a run
# path, a compiled-in path).
# Usage: check_install.sh <staging folder> <expected list> <checkout folder>
set -euo pipefail
stage=$(realpath "$1") expected=$2 checkout=$3
fail=0
complain() {
  echo "$*" >&2
  fail=1
}

staged=$(cd "$stage" && find . -mindepth 1 \( -type l -printf '%M %P -> %l\n' \) -o \
  \( ! -type d -printf '%M %P\n' \) | LC_ALL=C sort)
if ! diff <(LC_ALL=C sort "$expected") - <<<"$staged" >&2; then
  complain "the staged files differ from $expected (<) in $stage (>)"
fi

while IFS= read -r link; do
  target=$(readlink -f "$link")
  [[ -e $target && $target == "$stage"/* ]] || complain "$link leads to $target, not into the install"
done < <(find "$stage" -type l)

# Width and height stand big-endian in the header chunk, 16 bytes in.
while IFS= read -r png; do
  size=$(basename "$(dirname "$(dirname "$png")")")
  read -r w h < <(od -An -v -tu1 -j16 -N8 "$png" |
    awk '{ print $1 * 16777216 + $2 * 65536 + $3 * 256 + $4, $5 * 16777216 + $6 * 65536 + $7 * 256 + $8 }')
  [[ "${w}x${h}" == "$size" ]] || complain "$png is ${w}x${h}, in the folder of $size"
done < <(find "$stage" -path '*/hicolor/*' -name '*.png')
while IFS= read -r svg; do
  grep -q '<svg' "$svg" || complain "$svg is no SVG"
done < <(find "$stage" -path '*/hicolor/scalable/*' -type f)

while IFS= read -r file; do
  [[ $(head -c4 "$file") == $'\x7fELF' ]] || continue
  if readelf -d "$file" | grep -Eq '\((RPATH|RUNPATH)\)'; then
    complain "$file has a run path: $(readelf -d "$file" | grep -E 'R(UN)?PATH')"
  fi
  grep -Fq "$checkout" "$file" && complain "$file holds the path of the checkout ($checkout)"
done < <(find "$stage" -type f)
exit "$fail"
