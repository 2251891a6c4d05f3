#!/usr/bin/env bash
# Makes every package (scripts/package.sh all, from the existing build trees)
# and uses each as a user would:
#   deb    lintian; dpkg -i of the packages, autocutctl --version, its manual
#          page, show on a sim: printer, the Python binding from /usr and the
#          Ansible collection; then a purge, after which none of their files
#          and none of the folders they made is left (root or sudo; skipped
#          otherwise)
#   msi    both installers under Wine in a fresh prefix: autocutctl.exe
#          --version and show against autocut-sim over TCP, an upgrade to an
#          installer of the next patch version (made from a copy of the tree
#          with the header bumped; nothing is compiled), and the uninstall,
#          after which the folder is gone
#   nuget  the package from a folder feed into a small project built with
#          xbuild, which reads autocut-sim under mono
#   wheel  the wheel into a fresh venv (pip --no-index), and the binding's
#          pytest suites against it
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD

version=$(scripts/version.sh --check)
work=$(mktemp -d "${TMPDIR:-/tmp}/autocut-packages.XXXXXX")
sim_pids=()
installed_debs=()
as_root=()
cleanup() {
  local pid
  for pid in "${sim_pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  if [ ${#installed_debs[@]} -gt 0 ]; then
    "${as_root[@]}" dpkg --purge "${installed_debs[@]}" > /dev/null || true
  fi
  if [ -d "$work/wine" ]; then WINEPREFIX=$work/wine wineserver -k 2>/dev/null || true; fi
  rm -rf "$work"
}
trap cleanup EXIT

step() { echo; echo "== test-packages: $*"; }
fail() { echo "test-packages: $*" >&2; exit 1; }
# expect WHAT EXPECTED ACTUAL
expect() { [ "$2" = "$3" ] || fail "$1: expected '$2', got '$3'"; }

# A virtual printer holding the seed, served over TCP; sets port.
seed='{"customized": {"100": 3}, "top": {"keyCode1": 65, "keyCode2": 66, "alignment": 1, "lineCount": 2},
       "extended": {"30": 0, "40": 0, "41": 1, "42": 0, "43": 0}}'
start_sim() {
  local state=$work/sim.json out=$work/sim.out tries
  echo "$seed" > "$state"
  build/native/bin/autocut-sim --listen 127.0.0.1:0 --state "$state" > "$out" &
  sim_pids+=($!)
  for tries in $(seq 100); do
    grep -q '^listening on ' "$out" && break
    sleep 0.1
  done
  port=$(sed -n 's/^listening on 127\.0\.0\.1:\([0-9]*\)$/\1/p' "$out")
  [ -n "$port" ] || fail "autocut-sim did not start: $(cat "$out")"
}

step "making every package"
rm -rf dist
scripts/package.sh all
start_sim

# --- Debian packages ------------------------------------------------------------
step "lintian"
lintian --fail-on error --info "dist/autocut_${version}_amd64.changes"

if [ "$(id -u)" -ne 0 ]; then
  if sudo -n true 2>/dev/null; then as_root=(sudo); else as_root=(none); fi
fi
if [ "${as_root[*]}" = none ]; then
  as_root=()
  step "SKIPPED: installing the Debian packages needs root or sudo without a password"
else
  step "Debian packages: install, use, purge"
  debs=()
  for deb in dist/*_"${version}"_*.deb; do
    [[ "$deb" == *-dbgsym_* ]] || debs+=("$deb")
  done
  names=()
  for deb in "${debs[@]}"; do names+=("$(dpkg-deb -f "$deb" Package)"); done
  # The folders of the packages that are not there yet must go with them.
  for deb in "${debs[@]}"; do
    dpkg-deb -c "$deb" | awk '{ print substr($6, 2) }' | sed 's|/$||' | grep . || true
  done | LC_ALL=C sort -u | while read -r path; do
    [ -e "$path" ] || echo "$path"
  done > "$work/new-paths"
  installed_debs=("${names[@]}")
  "${as_root[@]}" dpkg -i "${debs[@]}"

  expect "autocutctl --version" "autocutctl $version" "$(/usr/bin/autocutctl --version | head -n 1)"
  expect "man -w autocutctl" /usr/share/man/man1/autocutctl.1.gz "$(man -w autocutctl)"
  (cd "$work" && /usr/bin/autocutctl --port "sim:$work/deb-printer.json" show)
  (cd "$work" && env -u AUTOCUT_LIBRARY -u PYTHONPATH /usr/bin/python3 "$root/bindings/install_test/check.py" /usr)
  (cd "$work" && ansible-doc -t module autocut.printer.autocut_printer > /dev/null)

  for name in "${names[@]}"; do dpkg -L "$name"; done > "$work/installed-paths"
  "${as_root[@]}" dpkg --purge "${names[@]}"
  installed_debs=()
  for name in "${names[@]}"; do
    status=$(dpkg-query -W -f='${db:Status-Status}' "$name" 2>/dev/null || echo not-installed)
    expect "$name after the purge" not-installed "$status"
  done
  # Every file is gone, and every folder that was not there before.
  left=$(LC_ALL=C sort -u "$work/installed-paths" "$work/new-paths" | while read -r path; do
    if [ -L "$path" ] || [ -e "$path" ]; then
      if [ -d "$path" ] && [ ! -L "$path" ] && ! grep -qxF "$path" "$work/new-paths"; then continue; fi
      echo "$path"
    fi
  done)
  [ -z "$left" ] || fail "left after the purge: $left"
  echo "the purge left none of the $(sort -u "$work/installed-paths" | wc -l) paths"
fi

# --- Windows installers -----------------------------------------------------------
step "Windows installers under Wine"
export WINEPREFIX=$work/wine WINEDEBUG=-all
wineboot -i > /dev/null 2>&1
folder_of() { if [ "$1" = x86 ]; then echo "$WINEPREFIX/drive_c/Program Files (x86)/autocut"; else echo "$WINEPREFIX/drive_c/Program Files/autocut"; fi; }
name_of() { if [ "$1" = x86 ]; then echo "autocut (32-bit)"; else echo "autocut (64-bit)"; fi; }
product_codes() { wine uninstaller --list | tr -d '\r' | awk -F '[|][|][|]' -v name="$(name_of "$1")" '$2 == name { print $1 }'; }
msiexec() { wine msiexec "$1" "$(winepath -w "$2")" /qn; }
autocutctl_exe() { local arch=$1; shift; wine "$(folder_of "$arch")/bin/autocutctl.exe" "$@" | tr -d '\r'; }

# The next patch version's installers, made from a copy of the tree with the
# build trees of this one.
next=$(echo "$version" | awk -F. '{ print $1 "." $2 "." $3 + 1 }')
bumped=$work/next
mkdir -p "$bumped/build" "$bumped/include/autocut"
cp -r scripts packaging docs README.md "$bumped/"
awk '/^#define AUTOCUT_VERSION_PATCH [0-9]+$/ { $3 = $3 + 1 } { print }' include/autocut/autocut.h \
  > "$bumped/include/autocut/autocut.h"
ln -s "$root/build/win32" "$root/build/win64" "$bumped/build/"
"$bumped/scripts/package.sh" msi > "$work/next-msi.log" 2>&1 || { cat "$work/next-msi.log"; fail "the $next installers"; }

for arch in x86 x64; do
  echo "-- $arch"
  msiexec /i "dist/autocut-$version-$arch.msi"
  expect "$arch autocutctl.exe --version" "autocutctl $version" "$(autocutctl_exe "$arch" --version | head -n 1)"
  autocutctl_exe "$arch" --port "tcp://127.0.0.1:$port" show
  old=$(product_codes "$arch")
  [ -n "$old" ] || fail "$arch: not among the installed programs"

  msiexec /i "$bumped/dist/autocut-$next-$arch.msi"
  new=$(product_codes "$arch")
  [ "$(echo "$new" | wc -l)" -eq 1 ] && [ "$new" != "$old" ] || fail "$arch: after the upgrade: '$new' (was $old)"
  shown=$(wine reg query "HKLM\\Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\$new" /v DisplayVersion \
    "/reg:$([ "$arch" = x86 ] && echo 32 || echo 64)" |
    tr -d '\r' | awk '/DisplayVersion/ { print $3 }')
  expect "$arch version after the upgrade" "$next" "$shown"
  autocutctl_exe "$arch" --version | head -n 1

  msiexec /x "$bumped/dist/autocut-$next-$arch.msi"
  [ -z "$(product_codes "$arch")" ] || fail "$arch: still installed after the uninstall"
  [ ! -e "$(folder_of "$arch")" ] || fail "$arch: left after the uninstall: $(find "$(folder_of "$arch")")"
  echo "$arch: installed, used, upgraded to $next, uninstalled without a trace"
done
wineserver -k 2>/dev/null || true
unset WINEPREFIX

# --- NuGet package ----------------------------------------------------------------
step "NuGet package in a mono project"
consumer=$work/nuget
mkdir -p "$consumer/home"
cp tests/packages/nuget/* "$consumer/"
(
  cd "$consumer"
  export HOME=$consumer/home
  nuget install Autocut -Version "$version" -Source "$root/dist" -OutputDirectory packages -NoCache -NonInteractive
  xbuild /nologo /verbosity:minimal /p:AutocutVersion="$version" Consumer.csproj
  read_back=$(env -u LD_LIBRARY_PATH -u MONO_PATH mono bin/Consumer.exe 127.0.0.1 "$port")
  expect "the program's reading" "cut setting 3, top logo 65,66, extended 41 1" "$read_back"
)

# --- Python wheel -----------------------------------------------------------------
step "Python wheel in a fresh venv"
# Debian's pytest and pyserial come from the system; the binding from the wheel.
/usr/bin/python3 -m venv --system-site-packages "$work/venv"
"$work/venv/bin/pip" install --no-index --quiet dist/autocut-"$version"-py3-none-linux_x86_64.whl
# The suites beside a tree without the binding's sources, so that only the
# installed package can be imported; they read the header and the .def.
mirror=$work/mirror
mkdir -p "$mirror/bindings/python"
cp -r bindings/python/tests "$mirror/bindings/python/"
ln -s "$root/include" "$root/src" "$mirror/"
(
  cd "$work"
  unset AUTOCUT_LIBRARY PYTHONPATH
  export PYTHONDONTWRITEBYTECODE=1 AUTOCUT_SIM=$root/build/native/bin/autocut-sim
  "$work/venv/bin/python" "$root/bindings/install_test/check.py" "$work/venv"
  "$work/venv/bin/python" -m pytest -p no:cacheprovider -q "$mirror/bindings/python/tests"
)

step "every package works"
