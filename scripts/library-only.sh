#!/usr/bin/env bash
# The library and its ports alone, as a package builds them: configures with
# the presets lib (Linux) and lib-win32 (32-bit Windows, MinGW-w64), builds
# and installs each in a temporary folder, and checks that the install holds
# the library's files and nothing of the tools, the virtual printer or the
# configuration model or its library. The presets' own build folders are left
# alone.
set -euo pipefail
cd "$(dirname "$0")/.."

major=$(sed -n 's/^#define AUTOCUT_VERSION_MAJOR \([0-9][0-9]*\)$/\1/p' include/autocut/autocut.h)
work=$(mktemp -d "${TMPDIR:-/tmp}/autocut-library-only.XXXXXX")
trap 'rm -rf "$work"' EXIT

common=(include/autocut/autocut.h include/autocut/result_names.h include/autocut/config.h include/autocut/ports.h
        lib/libautocut-ports.a lib/libautocut-support.a
        lib/cmake/autocut/autocutConfig.cmake lib/cmake/autocut/autocutConfigVersion.cmake
        lib/cmake/autocut/autocutTargets.cmake lib/cmake/autocut/autocut-ports-targets.cmake
        lib/cmake/autocut/autocut-support-targets.cmake
        lib/pkgconfig/autocut.pc lib/pkgconfig/autocut-ports.pc)
unwanted=(include/autocut/sim.h lib/libautocut-sim.a lib/libautocut-config-model.a lib/pkgconfig/autocut-sim.pc
          lib/cmake/autocut/autocut-sim-targets.cmake lib/cmake/autocut/autocut-config-model-targets.cmake
          lib/cmake/autocut/autocut-config-targets.cmake lib/pkgconfig/autocut-config.pc
          lib/libautocut-config.so bin/autocut-config.dll bin/autocut-config.lib
          bin/autocutctl bin/autocutctl.exe bin/autocut-sim)
declare -A own=(
  [lib]="lib/libautocut.so lib/libautocut.so.$major lib/libautocut-ports.so lib/libautocut-ports.so.$major"
  [lib-win32]="bin/autocut.dll bin/autocut.def bin/autocut.lib bin/autocut-decorated.def lib/libautocut.dll.a"
)

failed=0
for preset in lib lib-win32; do
  build=$work/$preset-build
  prefix=$work/$preset
  log=$work/$preset.log
  start=$SECONDS
  if ! { cmake --preset "$preset" -B "$build" -DCMAKE_INSTALL_PREFIX="$prefix" -DCMAKE_INSTALL_LIBDIR=lib &&
         cmake --build "$build" --parallel 8 --target install; } >"$log" 2>&1; then
    cat "$log" >&2
    echo "library-only: $preset did not configure, build and install" >&2
    failed=1
    continue
  fi
  missing=()
  for file in "${common[@]}" ${own[$preset]}; do
    [ -e "$prefix/$file" ] || missing+=("$file")
  done
  extra=()
  for file in "${unwanted[@]}"; do
    [ ! -e "$prefix/$file" ] || extra+=("$file")
  done
  if [ ${#missing[@]} -gt 0 ] || [ ${#extra[@]} -gt 0 ]; then
    [ ${#missing[@]} -eq 0 ] || echo "library-only: $preset's install lacks ${missing[*]}" >&2
    [ ${#extra[@]} -eq 0 ] || echo "library-only: $preset's install holds ${extra[*]}, which are not the library's" >&2
    failed=1
    continue
  fi
  echo "library-only: $preset configured, built and installed in $((SECONDS - start)) s; its files are all there"
done
exit $failed
