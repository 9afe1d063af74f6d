#!/usr/bin/env bash
# The Debian package CPack builds from the build as it is: its control fields,
# dependencies that name installed runtime packages only (no development or
# other build-only package), and contents that are the expected files, owned
# by root.
# Usage: check_package.sh <build folder> <work folder> <expected list> <package name> <version>
set -euo pipefail
build=$1 work=$2 expected=$3 name=$4 version=$5
fail=0
complain() {
  echo "$*" >&2
  fail=1
}

rm -rf "$work"
mkdir -p "$work"
if ! cpack --config "$build/CPackConfig.cmake" -B "$work" >"$work/cpack.log" 2>&1; then
  cat "$work/cpack.log" >&2
  exit 1
fi
shopt -s nullglob
debs=("$work"/*.deb)
((${#debs[@]} == 1)) || { echo "cpack left ${#debs[@]} packages in $work" >&2; exit 1; }
deb=${debs[0]}

info=$(dpkg-deb --info "$deb")
field() { sed -n "s/^ $1: //p" <<<"$info"; }
[[ $(field Package) == "$name" ]] || complain "Package: $(field Package), not $name"
[[ $(field Version) == "$version" ]] || complain "Version: $(field Version), not $version"
[[ $(field Architecture) == "$(dpkg --print-architecture)" ]] ||
  complain "Architecture: $(field Architecture)"
for key in Maintainer Section Description Installed-Size; do
  [[ -n $(field "$key") ]] || complain "no $key in the control fields"
done

depends=$(field Depends)
declare -A named=()
IFS=',|' read -ra choices <<<"$depends"
for choice in "${choices[@]}"; do
  read -r dep _ <<<"$choice"
  named[$dep]=1
  section=$(dpkg-query -W -f='${Section}' "$dep" 2>/dev/null) ||
    { complain "$dep, a dependency, is no installed package"; continue; }
  if [[ $dep == *-dev || $dep == *-dev:* || $section == libdevel || $section == devel ]]; then
    complain "$dep (section $section) is a build-only package"
  fi
done
for runtime in libc6 libstdc++6 libgtk-3-0 libwebkit2gtk-4.1-0 libbrotli1; do
  [[ -v named[$runtime] ]] || complain "Depends lacks $runtime: $depends"
done

contents=$(dpkg-deb --contents "$deb")
owners=$(awk '{ print $2 }' <<<"$contents" | sort -u)
[[ $owners == root/root ]] || complain "owners other than root/root: $owners"
folders=$(awk '$1 ~ /^d/ && $1 != "drwxr-xr-x" { print $6 " is " $1 }' <<<"$contents")
[[ -z $folders ]] || complain "folders not open to read: $folders"
packed=$(awk '$1 !~ /^d/ { line = $1; for (i = 6; i <= NF; i++) line = line " " $i; print line }' \
  <<<"$contents" | sed 's| \./| |' | LC_ALL=C sort)
if ! diff <(LC_ALL=C sort "$expected") - <<<"$packed" >&2; then
  complain "the package's files differ from $expected (<) in $deb (>)"
fi
exit "$fail"
