#!/usr/bin/env bash
# Builds autocutctl and runs it against the built-in virtual printer: shows
# the configuration, changes it, and shows it again.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/install-deps.sh native
cmake --preset native > /dev/null
cmake --build --preset native --target autocut autocutctl > /dev/null

ctl=build/native/bin/autocutctl
state=build/demo-printer.json
rm -f "$state"
printer="sim:$state"   # the virtual printer, keeping its settings in $state

echo "== autocutctl --port $printer show"
"$ctl" --port "$printer" show
echo
echo "== autocutctl --port $printer set-cut 258"
"$ctl" --port "$printer" set-cut 258
echo "== autocutctl --port $printer set-logo --top AB --top-align centre --top-lines 3 --bottom 41,42 --ext41 on"
"$ctl" --port "$printer" set-logo --top AB --top-align centre --top-lines 3 --bottom 41,42 --ext41 on
echo
echo "== autocutctl --port $printer show"
"$ctl" --port "$printer" show
