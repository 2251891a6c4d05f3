#!/usr/bin/env bash
# Installs what the builds need on Debian, if missing.
#   scripts/install-deps.sh tools    the tools alone (the tools preset, scripts/demo.sh): toolchain,
#                                    JSON and CLI libraries, Boost's headers (the HTTP server), scdoc for the
#                                    manual pages
#   scripts/install-deps.sh native   the native preset: also GoogleTest sources, Google Benchmark, clang's
#                                    fuzzer headers for the corpus replays, the JSON Schema validator the
#                                    tests check documents with, man to check the manual pages, Mono with
#                                    NUnit and Python with pytest and pyserial for the bindings, ansible-core
#                                    and the checkers ansible-test sanity runs, umockdev for the USB printers,
#                                    headless Chromium with Selenium for the set-up page's browser tests
#   scripts/install-deps.sh          also MinGW-w64 for 32- and 64-bit Windows, Wine (32- and 64-bit) to run
#                                    their tests, lld and llvm for the import library and the hosts of the
#                                    usual Windows toolchain, valgrind and gcovr for the hardening runs, and
#                                    what makes and tries the packages (debhelper, lintian, wixl, nuget, xbuild,
#                                    python3-build)
# A library-only build (-DAUTOCUT_BUILD_TOOLS=OFF -DAUTOCUT_BUILD_TESTS=OFF) needs only cmake and a compiler.
set -euo pipefail

set_name="${1:-all}"
case "$set_name" in
  tools|native|all) ;;
  *) echo "install-deps.sh: unknown set '$set_name' (tools, native, or nothing for all)" >&2; exit 2 ;;
esac

packages=(cmake ninja-build g++ gcc binutils pkg-config nlohmann-json3-dev libcli11-dev scdoc)
# autocutctl serve: Boost.Beast and Boost.Asio, header-only
packages+=(libboost-dev)
if [ "$set_name" != tools ]; then
  packages+=(googletest libgtest-dev libgmock-dev libbenchmark-dev python3-jsonschema man-db)
  # the bindings: C# under mono with NUnit and Newtonsoft.Json, Python with pytest and pyserial
  packages+=(mono-devel nunit-console libnunit-cil-dev libnewtonsoft-json5.0-cil libnewtonsoft-json-cil-dev)
  packages+=(python3 python3-pytest python3-serial)
  # the Ansible collection's tests: playbooks driven by pytest, and what
  # ansible-test sanity would otherwise pip-install (into virtual environments, over a
  # git repository)
  packages+=(ansible-core python3-voluptuous pycodestyle pylint yamllint python3-venv git)
  # clang answers where its runtime headers are (fuzzer/FuzzedDataProvider.h)
  packages+=(clang libclang-rt-14-dev)
  # USB printers in a mock sysfs and /dev for the USB port's tests
  packages+=(umockdev libumockdev-dev)
  # the set-up page's browser tests: headless Chromium driven by Selenium
  packages+=(chromium chromium-driver python3-selenium fonts-dejavu-core)
fi
if [ "$set_name" = all ]; then
  packages+=(g++-mingw-w64-i686 gcc-mingw-w64-i686 wine wine32:i386)
  packages+=(g++-mingw-w64-x86-64-posix gcc-mingw-w64-x86-64-posix wine64)
  # autocut.lib (llvm-dlltool) and the test host built for that toolchain's ABI (clang, lld-link)
  packages+=(lld llvm)
  # the hardening runs: valgrind, coverage (libFuzzer comes with the native set)
  packages+=(valgrind gcovr)
  # the packages (scripts/package.sh) and their test: Debian packages, the
  # Windows installers, the NuGet package tried in an xbuild project, the
  # wheel tried in a venv; /usr/bin/time reports the package leg's processor time
  packages+=(debhelper dh-python dpkg-dev fakeroot lintian wixl msitools nuget mono-xbuild python3-build python3-venv time)
  # the NuGet package's dependency, for the folder feed its test installs from
  packages+=(nupkg-newtonsoft.json.6.0.8)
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
