#!/usr/bin/env bash
# Installs the build as it is into an empty staging folder, prefix /usr.
# Usage: stage.sh <build folder> <staging folder>
set -euo pipefail
build=$1 stage=$2
rm -rf "$stage"
DESTDIR=$stage cmake --install "$build" --prefix /usr
