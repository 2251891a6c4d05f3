#!/usr/bin/env bash
# Builds the libFuzzer targets and fuzzes each for SECONDS (default 60), all
# at once, starting from the committed corpus. New inputs go to build/fuzz/,
# never into the repository; a finding fails the run and is kept there.
# Prints the executions per second of each target.
set -uo pipefail
cd "$(dirname "$0")/.."
seconds="${1:-60}"

cmake --preset fuzz > /dev/null && cmake --build --preset fuzz || exit 1

out=build/fuzz/run
rm -rf "$out"
mkdir -p "$out/artifacts"
targets=$(ls fuzz/corpus)
for target in $targets; do
  if [ ! -x build/fuzz/bin/fuzz_"$target" ]; then
    echo "fuzz_$target was not built: add it to the fuzz build preset (CMakePresets.json)" > "$out/$target.log"
    echo 1 > "$out/$target.rc"
    continue
  fi
  mkdir -p "$out/corpus/$target"
  (build/fuzz/bin/fuzz_"$target" -max_total_time="$seconds" -print_final_stats=1 -dict=fuzz/autocut.dict \
     -rss_limit_mb=1024 -artifact_prefix="$out/artifacts/$target-" "$out/corpus/$target" "fuzz/corpus/$target" \
     > "$out/$target.log" 2>&1; echo $? > "$out/$target.rc") &
done
wait

failed=0
printf '%-20s %12s %10s %s\n' target executions "exec/s" result
for target in $targets; do
  rc=$(cat "$out/$target.rc")
  runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$out/$target.log" | tail -1)
  time=$(sed -n 's/^Done [0-9]* runs in \([0-9]*\) second.*/\1/p' "$out/$target.log" | tail -1)
  rate=$(( ${runs:-0} / (${time:-1} > 0 ? ${time:-1} : 1) ))
  if [ "$rc" -eq 0 ]; then result=clean; else result="FINDING (see $out/$target.log)"; failed=1; fi
  printf '%-20s %12s %10s %s\n' "$target" "${runs:-?}" "$rate" "$result"
done
[ "$failed" -eq 0 ] || { tail -n 30 "$out"/*.log | head -100; exit 1; }
