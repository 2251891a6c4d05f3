#!/usr/bin/env bash
# with_simulator.sh SIM COMMAND...: runs COMMAND while the native autocut-sim
# SIM serves, on loopback, a printer started from a copy of both_logos.json;
# COMMAND finds its address in AUTOCUT_HOST_ARGUMENT.
set -uo pipefail
sim="$1"
shift
if [ ! -x "$sim" ]; then
  echo "the native autocut-sim is not at $sim: build the native preset first"
  exit 1
fi

work=$(mktemp -d)
cp "$(dirname "$0")/both_logos.json" "$work/state.json"
# The simulator's first line names its port: read it through a pipe, which
# waits exactly as long as the simulator takes (or ends if it fails).
mkfifo "$work/sim.out"
"$sim" --listen 127.0.0.1:0 --state "$work/state.json" > "$work/sim.out" 2> "$work/sim.err" &
sim_pid=$!
trap 'kill "$sim_pid" 2>/dev/null; wait "$sim_pid" 2>/dev/null; rm -rf "$work"' EXIT
exec 3< "$work/sim.out"
read -r line <&3 || true
port=${line##listening on *:}
if [[ "$line" != "listening on "* || -z "$port" ]]; then
  echo "autocut-sim did not start: $line $(cat "$work/sim.err")"
  exit 1
fi
AUTOCUT_HOST_ARGUMENT="tcp://127.0.0.1:$port" "$@"
