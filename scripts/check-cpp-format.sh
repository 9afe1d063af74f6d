#!/usr/bin/env bash
# Fails when a C++ file differs from clang-format's layout.
set -euo pipefail
cd "$(dirname "$0")/.."
mapfile -t files < <(git ls-files 'desktop/*.cpp' 'desktop/*.hpp' 'desktop/*.h' 'desktop/*.cc')
((${#files[@]} == 0)) && exit 0
clang-format --dry-run --Werror "${files[@]}"
