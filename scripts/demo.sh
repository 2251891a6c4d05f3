#!/usr/bin/env bash
# Builds autocutctl and runs its main job against the built-in virtual
# printer: get the configuration, edit it, see what would change, apply it,
# and see that nothing is left to change.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/install-deps.sh tools
cmake --preset tools > /dev/null
cmake --build --preset tools --target autocut autocutctl > /dev/null

ctl=build/tools/bin/autocutctl
state=build/tools/demo-printer.json
desired=build/tools/demo-desired.json
rm -f "$state" "$desired"
printer="sim:$state"   # the virtual printer, keeping its settings in $state between runs

run() {
  echo "== autocutctl $*"
  status=0
  "$ctl" "$@" || status=$?
  echo "(exit $status)"
  echo
}

run --port "$printer" get -o "$desired"
echo "== edit $desired: setting 100 to 258, a top logo AB centred with 3 lines, item 41 on"
sed -i -e 's/"cutSetting": 0/"cutSetting": 258/' \
       -e 's/"top": null/"top": {"keyCode1": 65, "keyCode2": 66, "alignment": 1, "lineCount": 3}/' \
       -e 's/"extended41": false/"extended41": true/' "$desired"
cat "$desired"
echo
run --port "$printer" diff "$desired"
run --port "$printer" apply "$desired"
run --port "$printer" show
run --port "$printer" diff "$desired"
