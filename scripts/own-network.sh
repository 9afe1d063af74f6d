#!/usr/bin/env bash
# Runs a command with a loopback network of its own (a new network namespace), so the servers a
# test run starts can take their usual ports beside another run on the same machine. Where the
# system allows no namespace, the command runs on the shared network. `--available` only tells
# whether a namespace can be made.
set -euo pipefail

own_network() {
  if unshare --net true 2>/dev/null; then
    echo --net
  elif unshare --map-root-user --net true 2>/dev/null; then
    echo --map-root-user --net
  fi
}

flags=$(own_network)
if [[ ${1:-} == --available ]]; then
  [[ -n $flags ]]
  exit
fi
if [[ -z $flags ]]; then exec "$@"; fi
# Loopback alone reads as no network to a browser: navigator.onLine is false from the start and
# no online or offline event ever fires. A linked pair of virtual interfaces with a documentation
# address (it leads nowhere) makes the namespace look connected, as a desktop is.
# shellcheck disable=SC2016,SC2086
exec unshare $flags -- bash -c '
  ip link set lo up || exit
  if ip link add e2e0 type veth peer name e2e1 2>/dev/null; then
    ip addr add 192.0.2.1/24 dev e2e0 && ip link set e2e1 up && ip link set e2e0 up
  else
    echo "own-network: no virtual interface here; the browser will report itself offline" >&2
  fi
  exec "$@"' own-network "$@"
