#!/usr/bin/env bash
# The hardening runs: the sanitizer presets (ASan with UBSan, TSan), the build
# with unsigned char, valgrind over the native suite, the coverage report of
# src/, and every fuzz target for FUZZ_SECONDS (60 by default).
# Expects scripts/test-all.sh (or the native preset) to have run first.
set -euo pipefail
cd "$(dirname "$0")/.."
fuzz_seconds="${FUZZ_SECONDS:-60}"

for preset in asan tsan unsigned-char; do
  echo "== $preset"
  cmake --workflow --preset "$preset"
done

echo "== valgrind memcheck over the native suite"
cmake --build --preset native
for suite in autocut_unit_tests autocut_api_tests autocut_sim_tests autocut_hardening_tests autocut_thread_tests; do
  # nouserintercepts: the hardening suite counts allocations with its own operator new.
  valgrind --quiet --soname-synonyms=somalloc=nouserintercepts --error-exitcode=1 --leak-check=full \
    --errors-for-leak-kinds=definite,indirect \
    "build/native/bin/$suite" --gtest_brief=1
done

echo "== coverage of src/"
rm -rf build/coverage
cmake --workflow --preset coverage > build/coverage-run.log 2>&1 || { tail -50 build/coverage-run.log; exit 1; }
gcovr -r . --filter 'src/' --gcov-ignore-parse-errors --print-summary --branches build/coverage \
  --txt build/coverage/branches.txt > /dev/null
gcovr -r . --filter 'src/' --gcov-ignore-parse-errors --print-summary build/coverage --txt build/coverage/lines.txt
cat build/coverage/lines.txt
cat build/coverage/branches.txt

echo "== fuzzing, ${fuzz_seconds} s per target"
scripts/fuzz.sh "$fuzz_seconds"
