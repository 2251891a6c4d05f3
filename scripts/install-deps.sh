#!/usr/bin/env bash
# Installs what the builds need on Debian, if missing.
#   scripts/install-deps.sh native   the native preset: toolchain, GoogleTest sources, JSON and CLI libraries,
#                                    Google Benchmark, clang's fuzzer headers for the corpus replays,
#                                    the JSON Schema validator the tests check documents with, scdoc for the
#                                    manual pages and man to check them
#   scripts/install-deps.sh          also MinGW-w64 for 32- and 64-bit Windows, Wine (32- and 64-bit) to run
#                                    their tests, lld and llvm for the import library and the hosts of the
#                                    usual Windows toolchain, and valgrind and gcovr for the hardening runs
# A library-only build (-DAUTOCUT_BUILD_TOOLS=OFF -DAUTOCUT_BUILD_TESTS=OFF) needs only cmake and a compiler.
set -euo pipefail

packages=(cmake ninja-build g++ gcc binutils pkg-config googletest libgtest-dev libgmock-dev libbenchmark-dev nlohmann-json3-dev
          libcli11-dev python3-jsonschema scdoc man-db)
# clang answers where its runtime headers are (fuzzer/FuzzedDataProvider.h)
packages+=(clang libclang-rt-14-dev)
if [ "${1:-all}" != native ]; then
  packages+=(g++-mingw-w64-i686 gcc-mingw-w64-i686 wine wine32:i386)
  packages+=(g++-mingw-w64-x86-64-posix gcc-mingw-w64-x86-64-posix wine64)
  # autocut.lib (llvm-dlltool) and the test host built for that toolchain's ABI (clang, lld-link)
  packages+=(lld llvm)
  # the hardening runs: valgrind, coverage (libFuzzer comes with the native set)
  packages+=(valgrind gcovr)
fi

missing=()
for package in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$package")
  fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

as_root=()
[ "$(id -u)" -eq 0 ] || as_root=(sudo)
echo "installing: ${missing[*]}"
[[ " ${missing[*]} " == *":i386 "* ]] && "${as_root[@]}" dpkg --add-architecture i386
"${as_root[@]}" apt-get update -q
"${as_root[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y -q --no-install-recommends "${missing[@]}"
