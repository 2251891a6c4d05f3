#!/usr/bin/env bash
# Installs what the builds need on Debian, if missing.
#   scripts/install-deps.sh native   the native build: toolchain, GoogleTest sources, JSON and CLI libraries,
#                                    Mono with NUnit and Python with pytest and pyserial for the bindings
#   scripts/install-deps.sh          also MinGW-w64 for 32-bit Windows, Wine to run its tests, and clang,
#                                    valgrind and gcovr for the hardening runs
set -euo pipefail

packages=(cmake ninja-build g++ gcc binutils pkg-config googletest libgtest-dev libgmock-dev libbenchmark-dev nlohmann-json3-dev
          libcli11-dev
          mono-devel nunit-console libnunit-cil-dev python3 python3-pytest python3-serial)
if [ "${1:-all}" != native ]; then
  packages+=(g++-mingw-w64-i686 gcc-mingw-w64-i686 wine wine32:i386)
  # the hardening runs: libFuzzer, valgrind, coverage
  packages+=(clang libclang-rt-14-dev valgrind gcovr)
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
