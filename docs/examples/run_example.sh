#!/usr/bin/env bash
# Runs one of the guide's example hosts against autocut-sim: the C host over
# the simulator's pseudo-terminal, or the C++ host over TCP and then against
# an address where nothing listens.
# Usage: run_example.sh AUTOCUT_SIM serial SERIAL_HOST
#        run_example.sh AUTOCUT_SIM tcp TCP_HOST
set -euo pipefail
sim=$1 example=$2 host=$3
work=$(mktemp -d)
sim_pid=
cleanup() {
  if [ -n "$sim_pid" ]; then kill "$sim_pid" 2>/dev/null || true; wait "$sim_pid" 2>/dev/null || true; fi
  rm -rf "$work"
}
trap cleanup EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

# Starts the simulator with the given options.
start_sim() {
  "$sim" --state "$work/printer.json" "$@" > "$work/sim.out" &
  sim_pid=$!
}
# Prints the rest of the simulator's first line that starts with $1 (the TCP
# address after "listening on", the device after "pty").
sim_says() {
  for _ in $(seq 100); do
    local line
    line=$(grep -m1 "^$1 " "$work/sim.out" || true)
    if [ -n "$line" ]; then echo "${line#"$1 "}"; return; fi
    sleep 0.05
  done
  fail "autocut-sim printed no \"$1\" line"
}
stop_sim() { kill "$sim_pid"; wait "$sim_pid" || true; sim_pid=; }

cat > "$work/printer.json" <<'JSON'
{"customized": {"100": 3},
 "top": {"keyCode1": 32, "keyCode2": 33, "alignment": 1, "lineCount": 5},
 "bottom": {"keyCode1": 65, "keyCode2": 0, "alignment": 2},
 "extended": {"30": 1, "40": 0, "41": 1, "42": 0, "43": 1}}
JSON

case $example in
serial)
  start_sim --pty
  device=$(sim_says pty)
  "$host" "$device" > "$work/serial.out" 2> "$work/serial.err" || fail "serial_host: $(cat "$work/serial.err")"
  stop_sim
  cat > "$work/serial.expected" <<'OUT'
setting 100: 3
top logo: key codes 20 21, alignment 1, lines 5
bottom logo: key codes 41 00, alignment 2, lines 0
extended 30 40 41 42 43: 1 0 1 0 1
OUT
  diff -u "$work/serial.expected" "$work/serial.out" || fail "serial_host printed something else"
  grep -q ": 100 %" "$work/serial.err" || fail "serial_host reported no progress to 100 %"
  ;;
tcp)
  start_sim --listen 127.0.0.1:0
  address=$(sim_says "listening on")
  "$host" "${address%:*}" "${address##*:}" 7 > "$work/tcp.out" 2> "$work/tcp.err" || fail "tcp_host: $(cat "$work/tcp.err")"
  stop_sim
  [ "$(cat "$work/tcp.out")" = "setting 100: 7" ] || fail "tcp_host printed: $(cat "$work/tcp.out")"
  grep -q '"cutSetting": 7,' "$work/printer.json" || fail "the printer does not hold 7: $(cat "$work/printer.json")"

  # The port the simulator had is free again: connecting fails, and the host
  # says so with ERR_PORT_60 (-60) and exit code 1.
  if "$host" "${address%:*}" "${address##*:}" 7 > "$work/tcp.out" 2> "$work/tcp.err"; then
    fail "tcp_host succeeded with no printer"
  fi
  grep -q "result -60" "$work/tcp.err" || fail "tcp_host without a printer: $(cat "$work/tcp.err")"
  ;;
*)
  fail "unknown example \"$example\""
  ;;
esac
echo "$example example passed"
