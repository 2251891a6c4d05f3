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
# Windows's own words for its devices are offered and asked for.
expect 0 "serial:COMn[?OPTIONS]" --help
expect 0 "usb:[VID:PID[/SERIAL]|PATH]" --help
expect 2 '"/dev/usb/lp0" is not a device path' --port usb:/dev/usb/lp0 show
# Text is UTF-8 whatever the code pages: an arrow redirected to a file is
# the three bytes of U+2192, CR LF ending the line.
echo '{"schema": 1, "cutSetting": 7}' > seven.json
"$wine_bin" "$ctl" --port "$address" diff seven.json > diff.txt 2>&1
output=$(od -An -tx1 diff.txt | tr -d ' \n')
[[ "$output" == *"$(printf 'cutSetting: 10 ' | od -An -tx1 | tr -d ' \n')e28692"*"0d0a" ]]
verdict $? "autocutctl diff > file: the arrow is not UTF-8"
# The manifest's UTF-8 code page: a name from the command line comes back
# in UTF-8 (it would come back in the ANSI code page without it).
"$wine_bin" "$ctl" --port "$address" apply "caf$(printf '\xc3\xa9').json" > apply.txt 2>&1
output=$(od -An -tx1 apply.txt | tr -d ' \n')
[[ "$output" == *"$(printf 'cannot read caf\xc3\xa9.json: ' | od -An -tx1 | tr -d ' \n')"* ]]
verdict $? "autocutctl apply café.json: the name is not UTF-8 in the message: $(cat apply.txt)"
# A file per printer and back, by the names of an inventory; a file
# replaced is kept when asked, and said.
printf 'front %s\nback sim:copy.json\n' "$address" > fleet.txt
mkdir backups
AUTOCUT_PRINTERS=fleet.txt expect 0 "2 printers: 2 read, 0 failed" get --output-dir backups
[ -s backups/front.json ] && [ -s backups/back.json ]
verdict $? "get --output-dir: backups/front.json and backups/back.json are not both written"
AUTOCUT_PRINTERS=fleet.txt expect 0 "replaced backups\\front.json (the old one kept as backups\\front.json.~1~)" \
  -p front get --output-dir backups --backup=t
# A simple backup replaces the one before it.
for _ in 1 2; do
  AUTOCUT_PRINTERS=fleet.txt expect 0 "(the old one kept as backups\\front.json~)" -p front get --output-dir backups --backup=simple
done
AUTOCUT_PRINTERS=fleet.txt expect 0 "changed" -p front set-cut 77
AUTOCUT_PRINTERS=fleet.txt expect 0 "2 printers: 1 unchanged, 1 changed, 0 failed" apply --from-dir backups
AUTOCUT_PRINTERS=fleet.txt expect 2 "--port frnot: no printer of that name in the inventory fleet.txt; did you mean 'front'?" \
  -p frnot show
# The messages that say what happened.
expect 2 "did you mean 'tcp://127.0.0.1:9100'?" --port 127.0.0.1:9100 show
expect 2 "--jobs: '0' is not a number of 1 or more" --port "$address" --jobs 0 show
expect 2 "bad fault \"slient\"; did you mean 'silent'?" --port 'sim?slient' show
expect 0 "Usage: autocutctl show" help show
expect_not 1 "retry" --port "tcp://127.0.0.1:1" show
# A reader that has gone ends the run quietly, with the status a shell
# gives a program that SIGPIPE ended; other failed output is told.
closed=$(/usr/bin/python3 -c '
import os, subprocess, sys
r, w = os.pipe()
os.close(r)
run = subprocess.run(sys.argv[1:], stdout=w, stderr=subprocess.PIPE)
print(run.returncode, repr(run.stderr))' "$wine_bin" "$ctl" --port sim --port 'sim?no-ack' --jobs 1 --json get)
[ "$closed" = "141 b''" ]
verdict $? "autocutctl --json get into a closed pipe: $closed, not 141 and nothing said"
"$wine_bin" "$ctl" --port sim --json get > /dev/full 2> full.txt
[ $? -eq 1 ] && grep -q "the output could not be written" full.txt
verdict $? "autocutctl --json get > /dev/full: $(cat full.txt)"
# The holder of a sim: state file is named at once, and its lock waited for
# as long as asked. The holder keeps the file while the printer stalls every
# write, until its timeouts run out.
"$wine_bin" "$ctl" --port 'sim:held.json?stall=1000000' --timeout 1s show > holder.txt 2>&1 &
holder_pid=$!
for _ in $(seq 300); do [ -s held.json.lock ] && break; sleep 0.1; done
holder=$(tr -d '\r\n' < held.json.lock)
expect 1 "waiting for held.json, held by process $holder" --port sim:held.json --lock-timeout 300ms show
[[ "$output" == *"held.json: in use by process $holder (its lock held.json.lock was still held after 300 ms)"* ]]
verdict $? "autocutctl --lock-timeout 300ms: the failure does not name the holder"
expect 0 "waiting for held.json, held by process $holder" --port sim:held.json --lock-timeout 60s show
wait "$holder_pid"

# discover: no USB printer here, and it says so in its own exit code; the
# registry's serial lines are listed; the scan finds the sim, which the
# probe keeps, and the ports file it writes is read back.
expect 5 "autocutctl: no printer found: no USB printer" discover --kind usb
run discover --kind serial
[ "$status" -eq 0 ] || [[ "$status" -eq 5 && "$output" == *"no serial line"* ]]
verdict $? "autocutctl discover --kind serial (exit $status)"
expect 0 '"probe":{"result":"RESULT_OK","value":' discover --kind tcp --network "127.0.0.1/32:$port" --probe --json
expect 0 "wrote 1 printer to found.txt" discover --kind tcp --network "127.0.0.1/32:$port" -o found.txt
expect 0 "tcp-127-0-0-1-$port ($address): OK" --ports-file found.txt show
expect 2 "a /21 is 2046 hosts, more than a /22: add --large-range" discover --network 10.0.0.0/21

# The system's own message for a port that is not there, not a bare number.
run --port serial:COM97 show
[[ "$output" =~ "cannot open COM97: "[A-Za-z][^\(]*" (error "[0-9]+")" ]]
verdict $? "autocutctl --port serial:COM97 show: no system message"

echo "$passed passed, $failed failed"
[ "$failed" -eq 0 ]
