#!/usr/bin/env bash
# `make run`: the local backend with its demo data, and the desktop window against it.
# Closing the window stops the backend.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/lib.sh

DESKTOP_BIN=build/desktop/velbrook
start_backend

if [[ -x $DESKTOP_BIN ]]; then
  if [[ -z ${DISPLAY:-} && -z ${WAYLAND_DISPLAY:-} ]]; then
    echo "no display found (DISPLAY is not set): cannot open the desktop window" >&2
    exit 1
  fi
  "$DESKTOP_BIN"
else
  echo "the desktop shell is not built yet: serving the client at http://127.0.0.1:4173 (Ctrl-C stops)"
  npx vite preview --host 127.0.0.1 --port 4173 --strictPort
fi
