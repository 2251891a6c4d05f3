#!/usr/bin/env bash
# Installs what is missing, then builds and tests every leg side by side:
#   native         the native preset (library, tools, tests, corpus replays, benchmarks once)
#   win32, win64   the Windows presets under Wine (they use the native autocut-sim)
#   asan, tsan     the sanitizer presets
#   coverage       the coverage preset (char unsigned, too) and its report of src/
#   valgrind       memcheck over the native suites
#   fuzz           every libFuzzer target for FUZZ_SECONDS (60 by default)
#   library        the library-only presets (lib, lib-win32), built and installed as a package would
#   package        every package (scripts/test-packages.sh): the Debian packages built once more,
#                  the installers, the NuGet package and the wheel from the native and Windows
#                  builds, each installed, used and removed
# scripts/test-all.sh LEG... runs only those legs; unsigned-char (the native
# preset with char unsigned) runs only when named, since the coverage build
# has char unsigned too. Each leg writes build/ci/LEG.log; the run prints each
# leg's time, shows the log of every leg that failed, and fails if any did.
set -uo pipefail
cd "$(dirname "$0")/.."

all_legs=(native win32 win64 asan tsan coverage valgrind fuzz library package)
known_legs=("${all_legs[@]}" unsigned-char)
legs=("$@")
[ ${#legs[@]} -gt 0 ] || legs=("${all_legs[@]}")
for leg in "${legs[@]}"; do
  [[ " ${known_legs[*]} " == *" $leg "* ]] || { echo "test-all.sh: unknown leg '$leg' (${known_legs[*]})" >&2; exit 2; }
done
wants() { [[ " ${legs[*]} " == *" $1 "* ]]; }

deps=native
for leg in "${legs[@]}"; do
  case "$leg" in win32|win64|valgrind|coverage|library|package) deps=all ;; esac
done
scripts/install-deps.sh "$deps" || exit 1

# The legs share the machine: each builds with its share of the cores (at
# least two, at most one compiler per GiB of free memory across the run) and
# runs its tests with a share too. Waits in the tests are generous, so a
# loaded machine is slow, not wrong.
cores=$(nproc)
memory_gib=$(( $(sed -n 's/^MemAvailable: *\([0-9]*\) kB/\1/p' /proc/meminfo) / 1048576 ))
count=${#legs[@]}
total=$(( 2 * cores < memory_gib || memory_gib < 2 ? 2 * cores : memory_gib ))
export CMAKE_BUILD_PARALLEL_LEVEL=$(( (total + count - 1) / count < 2 ? 2 : (total + count - 1) / count ))
test_jobs=$(( cores / 2 < 2 ? 2 : cores / 2 ))

ci=build/ci
rm -rf "$ci"
mkdir -p "$ci"

# The native build is a step of its own: the Windows legs run the native
# autocut-sim and valgrind runs the native suites.
native_built() {
  while [ ! -e "$ci/native.built" ]; do
    [ -e "$ci/native.done" ] && { echo "the native build failed: see $ci/native-build.log"; return 1; }
    sleep 2
  done
}
build_native() {
  cmake --preset native && cmake --build --preset native && touch "$ci/native.built"
}
need_native_build() { wants native || wants win32 || wants win64 || wants valgrind || wants package; }
# The package leg makes its packages from the Windows legs' builds too.
windows_built() {
  while [ ! -e "$ci/$1.built" ]; do
    [ -e "$ci/$1.done" ] && { echo "the $1 build failed: see $ci/$1.log"; return 1; }
    sleep 2
  done
}

# The other legs' builds yield to the native build, which the Windows and
# valgrind legs wait for, and to every leg's tests, whose waits are real time.
# The sanitized build with ASan and UBSan compiles the longest of the others
# (about twice as long as the thread-sanitized one, both at -O1 with line
# tables only): it gets twice their share, so that it does not finish last alone.
build_behind() {
  local jobs=$CMAKE_BUILD_PARALLEL_LEVEL
  [ "$1" = asan ] && jobs=$(( 2 * jobs ))
  CMAKE_BUILD_PARALLEL_LEVEL=$jobs nice -n 10 cmake --build --preset "$1"
}
preset_leg() {
  cmake --preset "$1" && build_behind "$1" && ctest --preset "$1" -j "$test_jobs"
}

leg_native() {
  [ -e "$ci/native.built" ] || native_built || return 1
  ctest --preset native -j "$test_jobs"
}
leg_windows() {
  if ! { cmake --preset "$1" && build_behind "$1"; }; then
    touch "$ci/$1.done"
    return 1
  fi
  touch "$ci/$1.built"
  native_built && ctest --preset "$1" -j "$test_jobs"
}
leg_coverage() {
  preset_leg coverage || return 1
  gcovr -r . --filter 'src/' --gcov-ignore-parse-errors --print-summary --branches build/coverage \
    --txt build/coverage/branches.txt > /dev/null &&
    gcovr -r . --filter 'src/' --gcov-ignore-parse-errors --print-summary build/coverage --txt build/coverage/lines.txt &&
    cat build/coverage/lines.txt build/coverage/branches.txt
}
leg_valgrind() {
  native_built || return 1
  local suite
  for suite in autocut_unit_tests autocut_api_tests autocut_sim_tests autocut_hardening_tests autocut_thread_tests; do
    echo "== valgrind $suite"
    # nouserintercepts: the hardening suite counts allocations with its own operator new.
    valgrind --quiet --soname-synonyms=somalloc=nouserintercepts --error-exitcode=1 --leak-check=full \
      --errors-for-leak-kinds=definite,indirect \
      "build/native/bin/$suite" --gtest_brief=1 || return 1
  done
}
# Fuzzing runs for a set time whatever it gets: it yields too.
leg_fuzz() { nice -n 10 scripts/fuzz.sh "${FUZZ_SECONDS:-60}"; }
leg_library() { nice -n 10 scripts/library-only.sh; }
# Its Debian build compiles as the other builds do, yielding; the time it took
# of the processors is at the end of its log. Its dpkg -i waits for the
# other legs to end, so that their builds and tests never see what the
# packages put on the system.
leg_package() {
  native_built || return 1
  local preset leg others=()
  for preset in win32 win64; do
    if wants "$preset"; then windows_built "$preset" || return 1; fi
  done
  for leg in "${legs[@]}"; do
    [ "$leg" = package ] || others+=("$PWD/$ci/$leg.rc")
  done
  AUTOCUT_PACKAGES_WAIT_FOR="${others[*]}" nice -n 10 /usr/bin/time -v scripts/test-packages.sh
}

run_leg() {
  case "$1" in
    native) leg_native ;;
    win32|win64) leg_windows "$1" ;;
    asan|tsan|unsigned-char) preset_leg "$1" ;;
    coverage) leg_coverage ;;
    valgrind) leg_valgrind ;;
    fuzz) leg_fuzz ;;
    library) leg_library ;;
    package) leg_package ;;
  esac
}

started=$(date +%s)
echo "legs: ${legs[*]} (${cores} cores; ${CMAKE_BUILD_PARALLEL_LEVEL} compilers and ${test_jobs} tests at once per leg)"
if need_native_build; then
  (
    begin=$(date +%s)
    build_native > "$ci/native-build.log" 2>&1
    echo $? > "$ci/native-build.rc"
    echo $(( $(date +%s) - begin )) > "$ci/native-build.seconds"
    touch "$ci/native.done"
  ) &
fi
for leg in "${legs[@]}"; do
  (
    begin=$(date +%s)
    run_leg "$leg" > "$ci/$leg.log" 2>&1
    rc=$?
    echo $(( $(date +%s) - begin )) > "$ci/$leg.seconds"
    echo "$rc" > "$ci/$leg.rc"
    if [ "$rc" -eq 0 ]; then
      echo "leg $leg passed in $(cat "$ci/$leg.seconds") s"
    else
      echo "leg $leg FAILED after $(cat "$ci/$leg.seconds") s"
    fi
  ) &
done
wait

failed=()
if [ -e "$ci/native-build.rc" ] && [ "$(cat "$ci/native-build.rc")" -ne 0 ]; then
  failed+=(native-build)
fi
printf '\n%-16s %-8s %s\n' leg result seconds
[ -e "$ci/native-build.rc" ] &&
  printf '%-16s %-8s %s\n' native-build "$([ "$(cat "$ci/native-build.rc")" -eq 0 ] && echo ok || echo FAILED)" \
    "$(cat "$ci/native-build.seconds")"
for leg in "${legs[@]}"; do
  rc=$(cat "$ci/$leg.rc" 2>/dev/null || echo 1)
  if [ "$rc" -eq 0 ]; then
    result=ok
  else
    result=FAILED
    failed+=("$leg")
  fi
  printf '%-16s %-8s %s\n' "$leg" "$result" "$(cat "$ci/$leg.seconds" 2>/dev/null || echo '?')"
done
echo "all legs: $(( $(date +%s) - started )) s"

for leg in "${failed[@]}"; do
  echo
  echo "==================== $leg: the end of $ci/$leg.log"
  tail -n 300 "$ci/$leg.log"
done
[ ${#failed[@]} -eq 0 ]
