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
# shellcheck disable=SC2086
# Besides loopback the namespace gets a linked pair of interfaces with an address: a network with
# only loopback is "offline" to browsers (navigator.onLine false, no "online" event ever fires).
exec unshare $flags -- bash -c '
  ip link set lo up
  if ip link add own0 type veth peer name own1 2>/dev/null; then
    ip addr add 10.254.0.1/24 dev own0 && ip link set own0 up && ip link set own1 up
  fi
  exec "$@"' own-network "$@"
