#!/usr/bin/env bash
# Makes every package (scripts/package.sh all, from the existing build trees)
# and uses each as a user would:
#   deb    lintian without an error or a warning; what libautocut1 and
#          libautocut-dev carry; dpkg -i of the packages, autocutctl --version,
#          its manual page, show on a sim: printer, the set-up page of serve on
#          one, the Python binding from /usr
#          (both libraries, and an apply through the safe call) and the Ansible
#          collection; then a purge, after which none of their files and none
#          of the folders they made is left (root or sudo; skipped otherwise)
#   msi    both installers under Wine in a fresh prefix: the configuration
#          library's files in the folder, autocutctl.exe --version and show
#          against autocut-sim over TCP, an upgrade to an installer of the next
#          patch version (made from a copy of the tree with the header bumped;
#          nothing is compiled), and the uninstall, after which the folder is
#          gone
#   nuget  what the package carries; which autocut.dll its build/Autocut.targets
#          copies for each PlatformTarget; the package from a folder feed that
#          also holds Debian's Newtonsoft.Json nupkg, into a small project built
#          with xbuild, which applies a document and reads autocut-sim under mono
#   wheel  the wheel into a fresh venv (pip --no-index), an apply through the
#          safe call, and the binding's pytest suites against it
# The Debian packages are installed last: dpkg -i puts headers and CMake
# files on the system that another build's find_package could pick up, so
# it first waits for every file AUTOCUT_PACKAGES_WAIT_FOR names (a list
# separated by spaces: scripts/test-all.sh names the other legs' ends).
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

# start_sim NAME SEED: a virtual printer holding SEED, served over TCP; sets port.
seed='{"customized": {"100": 3}, "top": {"keyCode1": 65, "keyCode2": 66, "alignment": 1, "lineCount": 2},
       "extended": {"30": 0, "40": 0, "41": 1, "42": 0, "43": 0}}'
# For the applies: setting 100 at 258 and both logos, which the write of a
# new setting clears and the apply must write back.
both_logos='{"customized": {"100": 258}, "top": {"keyCode1": 65, "keyCode2": 66, "alignment": 1, "lineCount": 2},
       "bottom": {"keyCode1": 67, "keyCode2": 68, "alignment": 2},
       "extended": {"30": 0, "40": 0, "41": 1, "42": 0, "43": 0}}'
start_sim() {
  local state=$work/$1.json out=$work/$1.out tries
  echo "$2" > "$state"
  build/native/bin/autocut-sim --listen 127.0.0.1:0 --state "$state" > "$out" &
  sim_pids+=($!)
  for tries in $(seq 100); do
    grep -q '^listening on ' "$out" && break
    sleep 0.1
  done
  port=$(sed -n 's/^listening on 127\.0\.0\.1:\([0-9]*\)$/\1/p' "$out")
  [ -n "$port" ] || fail "autocut-sim did not start: $(cat "$out")"
}

# expect_members WHAT LISTING PATH...: every path is in the listing.
expect_members() {
  local what=$1 listing=$2 path missing=()
  shift 2
  for path in "$@"; do grep -qxF "$path" <<< "$listing" || missing+=("$path"); done
  [ ${#missing[@]} -eq 0 ] || fail "$what lacks ${missing[*]}"
}

step "making every package"
rm -rf dist
scripts/package.sh all
start_sim sim "$seed"

# --- Debian packages: what they are -----------------------------------------------
step "lintian"
lintian --fail-on error,warning --info "dist/autocut_${version}_amd64.changes"

step "what libautocut1 and libautocut-dev carry"
multiarch=$(dpkg-architecture -qDEB_HOST_MULTIARCH)
libdir=/usr/lib/$multiarch
contents() { dpkg-deb -c "dist/$1_${version}_amd64.deb" | awk '{ print substr($6, 2) }'; }
major=${version%%.*}
expect_members libautocut1 "$(contents libautocut1)" \
  "$libdir"/{libautocut,libautocut-config,libautocut-ports}.so.{"$major","$version"}
expect_members libautocut-dev "$(contents libautocut-dev)" \
  /usr/include/autocut/{autocut,config,ports,sim,result_names}.h \
  "$libdir"/{libautocut,libautocut-config,libautocut-ports}.so \
  "$libdir"/{libautocut-ports,libautocut-config-model,libautocut-sim,libautocut-support}.a \
  "$libdir"/pkgconfig/{autocut,autocut-config,autocut-ports,autocut-sim}.pc \
  "$libdir"/cmake/autocut/{autocutConfig,autocutConfigVersion,autocutTargets,autocut-config-targets}.cmake
echo "both carry the library, the configuration library and the ports"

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
  # What a host of the configuration library builds and runs with, installed
  # as the installer holds it.
  # (msiextract names the folder of ProgramFilesFolder only.)
  msiextract -C "$work/msi-$arch" "dist/autocut-$version-$arch.msi" > "$work/msi-$arch.list"
  held=$work/msi-$arch/$(sed -n 's|/include/autocut/config\.h$||p' "$work/msi-$arch.list")
  for file in bin/autocut-config.dll bin/autocut-config.lib bin/autocut-config.def include/autocut/config.h; do
    cmp "$held/$file" "$(folder_of "$arch")/$file" ||
      fail "$arch: $file is not installed as the installer holds it"
  done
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
step "NuGet package: what it carries"
nupkg=dist/Autocut.$version.nupkg
expect_members "$nupkg" "$(unzip -Z1 "$nupkg")" lib/net45/Autocut.dll lib/net45/Autocut.dll.config \
  build/Autocut.targets runtimes/{win-x86,win-x64}/native/{autocut,autocut-config}.dll \
  runtimes/linux-x64/native/{libautocut,libautocut-config,libautocut-ports}.so."${version%%.*}"
expect "its dependencies" "Newtonsoft.Json 6.0.8" \
  "$(unzip -p "$nupkg" Autocut.nuspec | sed -n 's/.*<dependency id="\([^"]*\)" version="\([^"]*\)".*/\1 \2/p')"

step "NuGet package in a mono project"
# A folder feed as a user's would be: the package and its dependency.
feed=$work/feed
mkdir -p "$feed"
cp "$nupkg" "$(dpkg -L nupkg-newtonsoft.json.6.0.8 | grep '/Newtonsoft\.Json\.6\.0\.8\.nupkg$')" "$feed/"
consumer=$work/nuget
mkdir -p "$consumer/home"
cp tests/packages/nuget/* "$consumer/"
start_sim nuget-apply "$both_logos"
(
  cd "$consumer"
  export HOME=$consumer/home
  nuget install Autocut -Version "$version" -Source "$feed" -OutputDirectory packages -NoCache -NonInteractive
  [ -d packages/Newtonsoft.Json.6.0.8 ] || fail "nuget did not install the dependency Newtonsoft.Json 6.0.8"
  xbuild /nologo /verbosity:minimal /p:AutocutVersion="$version" Consumer.csproj
  expect_members "the program's folder" "$(ls bin)" Newtonsoft.Json.dll Autocut.dll Autocut.dll.config \
    {libautocut,libautocut-config,libautocut-ports}.so."${version%%.*}"
  ran=$(env -u LD_LIBRARY_PATH -u MONO_PATH mono bin/Consumer.exe 127.0.0.1 "$port")
  expect "the program's apply and reading" "apply changed: cutSetting: 258 -> 3; cut setting 3, top 65,66, bottom 67,68
read cut setting 3, top 65,66, bottom 67,68, extended 41 1" "$ran"

  # The DLL build/Autocut.targets copies for a Windows build of each kind
  # (only its copy runs: /p:OS=Windows_NT stands for Windows).
  runtimes=packages/Autocut.$version/runtimes
  for case in x86::win-x86 x64::win-x64 AnyCPU::win-x86 AnyCPU:true:win-x86 AnyCPU:false:win-x64 :false:win-x64; do
    IFS=: read -r platform prefer expected <<< "$case"
    out=$consumer/copy-$platform-$prefer
    xbuild /nologo /verbosity:quiet /t:AutocutCopyNative /p:OS=Windows_NT /p:AutocutVersion="$version" \
      /p:PlatformTarget="$platform" /p:Prefer32Bit="$prefer" /p:OutDir="$out/" Consumer.csproj > "$out.log" ||
      { cat "$out.log"; fail "PlatformTarget '$platform', Prefer32Bit '$prefer': the copy failed"; }
    expect "PlatformTarget '$platform', Prefer32Bit '$prefer': the files copied" "autocut-config.dll autocut.dll" \
      "$(ls "$out" | LC_ALL=C sort | tr '\n' ' ' | sed 's/ $//')"
    for dll in autocut.dll autocut-config.dll; do
      cmp -s "$runtimes/$expected/native/$dll" "$out/$dll" ||
        fail "PlatformTarget '$platform', Prefer32Bit '$prefer': $dll is not the one of $expected"
    done
  done
  if xbuild /nologo /verbosity:quiet /t:AutocutCopyNative /p:OS=Windows_NT /p:AutocutVersion="$version" \
    /p:PlatformTarget=ARM64 /p:OutDir="$consumer/copy-arm64/" Consumer.csproj > "$consumer/copy-arm64.log"; then
    fail "PlatformTarget ARM64: the copy succeeded, with no autocut.dll for it"
  fi
  grep -q "has autocut.dll for x86 and x64 processes only, not for PlatformTarget ARM64" "$consumer/copy-arm64.log" ||
    { cat "$consumer/copy-arm64.log"; fail "PlatformTarget ARM64: not the error expected"; }
  echo "each PlatformTarget gets the DLLs of its process"
)

# --- Python wheel -----------------------------------------------------------------
step "Python wheel in a fresh venv"
# Debian's pytest and pyserial come from the system; the binding from the wheel.
/usr/bin/python3 -m venv --system-site-packages "$work/venv"
wheel=dist/autocut-$version-py3-none-linux_x86_64.whl
expect_members "$wheel" "$(unzip -Z1 "$wheel")" autocut/_installed.py \
  autocut/{libautocut,libautocut-config,libautocut-ports}.so."${version%%.*}"
"$work/venv/bin/pip" install --no-index --quiet "$wheel"
# The suites beside a tree without the binding's sources, so that only the
# installed package can be imported; they read the headers and the .defs.
mirror=$work/mirror
mkdir -p "$mirror/bindings/python"
cp -r bindings/python/tests "$mirror/bindings/python/"
ln -s "$root/include" "$root/src" "$root/config" "$mirror/"
start_sim wheel-apply "$both_logos"
(
  cd "$work"
  unset AUTOCUT_LIBRARY AUTOCUT_CONFIG_LIBRARY PYTHONPATH
  export PYTHONDONTWRITEBYTECODE=1 AUTOCUT_SIM=$root/build/native/bin/autocut-sim
  "$work/venv/bin/python" "$root/bindings/install_test/check.py" "$work/venv"
  "$work/venv/bin/python" "$root/tests/packages/apply.py" "tcp://127.0.0.1:$port"
  "$work/venv/bin/python" -m pytest -p no:cacheprovider -q "$mirror/bindings/python/tests"
)

# --- Debian packages: installed, used, purged -------------------------------------
if [ -n "${AUTOCUT_PACKAGES_WAIT_FOR:-}" ]; then
  step "before dpkg -i, waiting for $AUTOCUT_PACKAGES_WAIT_FOR"
  waited=$SECONDS
  for file in $AUTOCUT_PACKAGES_WAIT_FOR; do
    while [ ! -e "$file" ]; do sleep 2; done
  done
  echo "waited $(( SECONDS - waited )) s"
fi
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
  /usr/bin/python3 "$root/tests/packages/serve.py" /usr/bin/autocutctl "$work/deb-serve.json"
  start_sim deb-apply "$both_logos"
  (
    cd "$work"
    unset AUTOCUT_LIBRARY AUTOCUT_CONFIG_LIBRARY PYTHONPATH
    /usr/bin/python3 "$root/bindings/install_test/check.py" /usr
    /usr/bin/python3 "$root/tests/packages/apply.py" "tcp://127.0.0.1:$port"
  )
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

step "every package works"
