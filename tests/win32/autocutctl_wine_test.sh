#!/usr/bin/env bash
# autocutctl.exe under Wine, loading autocut.dll, against the native
# autocut-sim on loopback: every subcommand over TCP, and a document written
# by get read back by diff and apply.
set -uo pipefail
sim="$1"
ctl="$2"
wine_bin="${3:-wine}"
if [ ! -x "$sim" ]; then
  echo "the native autocut-sim is not at $sim: build the native preset first"
  exit 1
fi

work=$(mktemp -d)
# The simulator's first line names its port: read it through a pipe, which
# waits exactly as long as the simulator takes (or ends if it fails).
mkfifo "$work/sim.out"
"$sim" --listen 127.0.0.1:0 > "$work/sim.out" 2> "$work/sim.err" &
sim_pid=$!
trap 'kill "$sim_pid" 2>/dev/null; wait "$sim_pid" 2>/dev/null; rm -rf "$work"' EXIT
exec 3< "$work/sim.out"
read -r line <&3 || true
port=${line##listening on *:}
if [[ "$line" != "listening on "* || -z "$port" ]]; then
  echo "autocut-sim did not start: $line $(cat "$work/sim.err")"
  exit 1
fi
address="tcp://127.0.0.1:$port"

passed=0
failed=0
# run ARGS...: autocutctl's output, without CRs, in $output and its exit status in $status.
run() {
  output=$("$wine_bin" "$ctl" "$@" 2>&1 | tr -d '\r')
  status=${PIPESTATUS[0]}
}
# verdict OK WHAT: counts a check, and shows the output of one that failed.
verdict() {
  if [ "$1" -eq 0 ]; then
    passed=$((passed + 1))
  else
    failed=$((failed + 1))
    echo "FAILED: $2"
    echo "$output"
  fi
}
# expect CODE SUBSTRING ARGS...: autocutctl exits with CODE and prints SUBSTRING.
expect() {
  local code="$1" text="$2"
  shift 2
  run "$@"
  [ "$status" -eq "$code" ] && [[ "$output" == *"$text"* ]]
  verdict $? "autocutctl $* (exit $status, wanted $code and \"$text\")"
}
# expect_from FILE CODE SUBSTRING ARGS...: as expect, with FILE piped to standard input.
expect_from() {
  local file="$1" code="$2" text="$3"
  shift 3
  output=$(cat "$file" | "$wine_bin" "$ctl" "$@" 2>&1 | tr -d '\r')
  status=${PIPESTATUS[0]}  # autocutctl's, through pipefail
  [ "$status" -eq "$code" ] && [[ "$output" == *"$text"* ]]
  verdict $? "autocutctl $* < $file (exit $status, wanted $code and \"$text\")"
}
# expect_not CODE SUBSTRING ARGS...: autocutctl exits with CODE and does not print SUBSTRING.
expect_not() {
  local code="$1" text="$2"
  shift 2
  run "$@"
  [ "$status" -eq "$code" ] && [[ "$output" != *"$text"* ]]
  verdict $? "autocutctl $* (exit $status, wanted $code without \"$text\")"
}

# A write names its printer and what it changed.
expect 0 "$address: changed" --port "$address" set-cut 513
expect 0 '"value":513' --port "$address" --json show
expect 0 "$address: changed" --port "$address" set-logo --top AB --top-align centre --top-lines 3 --bottom 41,42 --ext42 on
expect 0 '"top":{"keyCode1":65,"keyCode2":66,"alignment":1,"lineCount":3}' --port "$address" --json top
expect 0 '"bottom":{"keyCode1":65,"keyCode2":66,"alignment":0,"lineCount":0}' --port "$address" --json bottom
expect 0 '"extended42":1' --port "$address" --json show
expect 0 'top logo        "AB" (41,42), centre (1), 3 lines' --port "$address" show
expect 0 "unchanged" --port "$address" set-cut 513
# get, then diff and apply of what it wrote, before and after a change.
cd "$work"
expect 0 "" --port "$address" get -o desired.json
expect 0 "no differences" --port "$address" diff desired.json
expect 0 "changed" --port "$address" clear-logo top
expect 0 '"keyCode1":0' --port "$address" --json top
expect 3 'top: null' --port "$address" diff desired.json
expect 0 "top: null" --port "$address" apply desired.json
expect 0 '"differs":false' --port "$address" --json diff desired.json
expect 0 "changed" --port "$address" disable
expect 0 '"value":0' --port "$address" --json show
expect 0 "changed" --port "$address" --timeout 2s set-cut 010
expect 0 '"value":10' --port "$address" --json show
expect 2 "set-cut VALUE: '70000' is not a number from 0 to 65535" --port "$address" set-cut 70000
expect 2 "unknown subcommand 'shwo'; did you mean 'show'?" --port "$address" shwo
echo '{"schema": 2}' > bad.json
expect 2 "bad.json: schema: must be 1" --port "$address" apply bad.json
# Nothing after a document's value: a NUL byte, or a Ctrl-Z that text mode would take for the end.
# (Not nul.json: Windows takes NUL.anything for the device.)
printf '{"schema":1,"cutSetting":7}\000garbage' > with-nul.json
printf '{"schema":1,"cutSetting":7}\032{}' > ctrl-z.json
expect 2 "with-nul.json: not JSON: a NUL byte at offset 27" --port "$address" apply with-nul.json
expect_from with-nul.json 2 "-: not JSON: a NUL byte at offset 27" --port "$address" apply -
expect_from ctrl-z.json 2 "-: not JSON" --port "$address" apply -
# A read's JSON line is a document as it stands.
"$wine_bin" "$ctl" --port "$address" --json show > shown.json
expect_from shown.json 0 "sim:copy.json: changed" --port sim:copy.json apply -
expect 0 "no differences" --port sim:copy.json diff shown.json
# get -o writes a file, never a device; - is standard output.
expect 2 "get -o NUL is a device, not a regular file" --port "$address" get -o NUL
expect 2 "get -o nul.json is a device, not a regular file" --port "$address" get -o nul.json
expect 2 "get -o . is a folder, not a regular file" --port "$address" get -o .
expect 0 '"schema": 1' --port "$address" get -o -
# One state file under two names is one printer; names hold no control characters.
ln copy.json hard.json
expect 2 "sim:hard.json is the same printer as sim:copy.json" --port sim:copy.json --port sim:hard.json show
printf 'k\033[2J sim\n' > ports.txt
expect 2 "ports.txt:1: the name holds a control character (0x1b)" --ports-file ports.txt show
expect 1 "(ERR_PORT_60, -60)" --port "tcp://127.0.0.1:1" show
expect 1 "refused" --port "tcp://127.0.0.1:1" show
expect 0 "library 1." --version
expect 0 "autocut.dll" --version
# Only the kinds of port that work on Windows are offered.
expect 0 "serial:COMn[?OPTIONS]" --help
expect_not 0 "usb:" --help
expect 2 "expected tcp://HOST[:PORT], serial:COMn[?OPTIONS] or sim" --port usb:/dev/usb/lp0 show
# The system's own message for a port that is not there, not a bare number.
run --port serial:COM97 show
[[ "$output" =~ "cannot open COM97: "[A-Za-z][^\(]*" (error "[0-9]+")" ]]
verdict $? "autocutctl --port serial:COM97 show: no system message"

echo "$passed passed, $failed failed"
[ "$failed" -eq 0 ]
