#!/usr/bin/env bash
# `make dev`: Vite's dev server against the local backend.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/lib.sh
start_backend
npx vite
