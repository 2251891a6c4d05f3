#!/usr/bin/env bash
# Makes the packages people install, into dist/, each named with the version
# of include/autocut/autocut.h:
#   deb     the Debian packages (dpkg-buildpackage -b of debian/, tests off)
#   msi     autocut-VERSION-x86.msi and autocut-VERSION-x64.msi (wixl)
#   nuget   Autocut.VERSION.nupkg: the C# binding with the native libraries
#   wheel   autocut-VERSION-py3-none-linux_x86_64.whl: the Python binding with the library inside
#   all     every one of them (the default)
# The MSIs, the NuGet package and the wheel are made from what cmake --install
# puts in a staging folder from the build trees build/native, build/win32 and
# build/win64: an existing tree is brought up to date (nothing to do when it
# is), a missing one is configured and built with its preset. The Debian
# build compiles on its own, from a copy of the sources in build/package.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD

kinds=("$@")
[ ${#kinds[@]} -gt 0 ] || kinds=(all)
for kind in "${kinds[@]}"; do
  case "$kind" in
    deb|msi|nuget|wheel) ;;
    all) kinds=(deb msi nuget wheel) ;;
    *) echo "package.sh: unknown package '$kind' (deb, msi, nuget, wheel or all)" >&2; exit 2 ;;
  esac
done

version=$(scripts/version.sh)
major=${version%%.*}
work=$root/build/package
dist=$root/dist
mkdir -p "$work" "$dist"

say() { echo "== package.sh: $*"; }

# Brings build/PRESET up to date, or configures and builds it when missing.
build_tree() {
  if [ -f "build/$1/CMakeCache.txt" ]; then
    cmake --build "build/$1"
  else
    say "build/$1 is missing: building it with the $1 preset"
    cmake --preset "$1" && cmake --build --preset "$1"
  fi
}

# Installs build/PRESET into a fresh staging folder and prints the folder.
# The trees keep debugging information: the packages carry none (the
# archives too, which --strip leaves as they are; import libraries hold
# none, and strip cannot read the ones llvm-dlltool makes).
stage() {
  local folder=$work/stage/$1 strip
  build_tree "$1" >&2
  rm -rf "$folder"
  cmake --install "build/$1" --prefix "$folder" --strip >/dev/null
  strip=$(sed -n 's/^CMAKE_STRIP:FILEPATH=//p' "build/$1/CMakeCache.txt")
  find "$folder" -name '*.a' ! -name '*.dll.a' -exec "${strip:-strip}" --strip-debug {} +
  echo "$folder"
}

# Fails, naming them, when any of the files is missing.
require() {
  local file missing=()
  for file in "$@"; do [ -e "$file" ] || missing+=("$file"); done
  [ ${#missing[@]} -eq 0 ] || { echo "package.sh: missing: ${missing[*]}" >&2; return 1; }
}

# The native libraries of a staged tree that the packages carry: the library
# and the configuration library; on Linux also the ports, which the
# configuration library links.
windows_libraries=(autocut.dll autocut-config.dll)
linux_libraries=("libautocut.so.$major" "libautocut-config.so.$major" "libautocut-ports.so.$major")

# The sources the Debian build starts from. In a git work tree, the files git
# knows or would add, named one by one: other builds of a CI run write into
# build/ and the top folder meanwhile, and an archive of the folder itself
# would fail on that ("file changed as we read it").
copy_sources() {
  if git -C "$root" rev-parse --is-inside-work-tree > /dev/null 2>&1; then
    (
      cd "$root" &&
        git ls-files -z --cached --others --exclude-standard |
        while IFS= read -r -d '' file; do if [ -e "$file" ]; then printf '%s\0' "$file"; fi; done |
        tar --null --no-recursion -T - -cf -
    ) | tar -C "$1" -xf -
  else
    tar -C "$root" --exclude=./build --exclude=./dist --exclude=./.git --exclude=./.cache --exclude=__pycache__ \
      -cf - . | tar -C "$1" -xf -
  fi
}

make_deb() {
  say "Debian packages"
  local tree=$work/deb/autocut-$version
  rm -rf "$work/deb"
  mkdir -p "$tree"
  copy_sources "$tree" || { echo "package.sh: could not copy the sources to $tree" >&2; return 1; }
  (
    cd "$tree"
    export DEB_BUILD_OPTIONS="nocheck parallel=${CMAKE_BUILD_PARALLEL_LEVEL:-$(nproc)} ${DEB_BUILD_OPTIONS:-}"
    export DEB_BUILD_PROFILES="nocheck ${DEB_BUILD_PROFILES:-}"
    dpkg-buildpackage -us -uc -b
  )
  rm -f "$dist"/*.deb "$dist"/*.ddeb "$dist"/autocut_*.changes "$dist"/autocut_*.buildinfo
  mv "$work"/deb/*.deb "$work"/deb/*.changes "$work"/deb/*.buildinfo "$dist"/
  mv "$work"/deb/*.ddeb "$dist"/ 2>/dev/null || true
}

# Windows Installer removes on uninstall only the folders that held files of
# their own: every folder of the install gets a component that removes it,
# keyed by a registry value (a component needs a key path), its GUID fixed by
# the architecture and the folder.
folder_removals() {
  local arch=$1 id guid win64=no
  [ "$arch" = x64 ] && win64=yes
  echo '<?xml version="1.0" encoding="utf-8"?>'
  echo '<Wix xmlns="http://schemas.microsoft.com/wix/2006/wi">'
  echo '  <Fragment>'
  for id in INSTALLDIR $(sed -n 's/.*<Directory Id="\([^"]*\)".*/\1/p' "$2"); do
    guid=$(printf 'autocut %s %s' "$arch" "$id" | md5sum |
      sed 's/^\(.\{8\}\)\(.\{4\}\)\(.\{4\}\)\(.\{4\}\)\(.\{12\}\).*/\1-\2-\3-\4-\5/' | tr a-f A-F)
    cat <<WXS
    <DirectoryRef Id="$id">
      <Component Id="remove_$id" Guid="$guid" Win64="$win64">
        <RemoveFolder Id="remove_$id" On="uninstall" />
        <RegistryValue Root="HKLM" Key="Software\autocut\folders" Name="$id" Type="integer" Value="1" KeyPath="yes" />
      </Component>
    </DirectoryRef>
WXS
  done
  echo '    <ComponentGroup Id="AutocutFolders">'
  for id in INSTALLDIR $(sed -n 's/.*<Directory Id="\([^"]*\)".*/\1/p' "$2"); do
    echo "      <ComponentRef Id=\"remove_$id\" />"
  done
  echo '    </ComponentGroup>'
  echo '  </Fragment>'
  echo '</Wix>'
}

make_msi() {
  local preset arch stage_dir heat_flags=()
  for preset in win32 win64; do
    if [ "$preset" = win32 ]; then arch=x86; heat_flags=(); else arch=x64; heat_flags=(--win64); fi
    say "Windows installer ($arch)"
    stage_dir=$(stage "$preset")
    # The Ansible collection runs on the controller, never on Windows.
    rm -rf "$stage_dir/share/ansible"
    mkdir -p "$stage_dir/share/doc/autocut"
    cp README.md docs/*.md docs/configuration.schema.json "$stage_dir/share/doc/autocut/"
    # What a host of the configuration library builds and runs with.
    require "${windows_libraries[@]/#/$stage_dir/bin/}" "$stage_dir"/bin/autocut-config.{lib,def} \
      "$stage_dir/include/autocut/config.h"
    (cd "$stage_dir" && find . -type f | sed 's|^\./||' | LC_ALL=C sort) |
      wixl-heat -p '' --component-group AutocutFiles --var var.StageDir --directory-ref INSTALLDIR \
        "${heat_flags[@]}" > "$work/files-$arch.wxs"
    folder_removals "$arch" "$work/files-$arch.wxs" > "$work/folders-$arch.wxs"
    # wixl takes the files' sources relative to the folder it runs in.
    (cd "$stage_dir" && wixl -a "$arch" -D Version="$version" -D Arch="$arch" -D Win64="$([ "$arch" = x64 ] && echo yes || echo no)" -D StageDir=. \
      -o "$dist/autocut-$version-$arch.msi" "$root/packaging/windows/autocut.wxs" "$work/files-$arch.wxs" \
      "$work/folders-$arch.wxs")
  done
}

make_nuget() {
  say "NuGet package"
  local layout=$work/nuget native win staged library
  rm -rf "$layout"
  mkdir -p "$layout/lib/net45" "$layout/build"
  native=$(stage native)
  cp "$native/lib/cli/autocut/Autocut.dll" "$layout/lib/net45/"
  cp packaging/nuget/Autocut.dll.config "$layout/lib/net45/"
  cp packaging/nuget/Autocut.targets "$layout/build/"
  cp packaging/nuget/Autocut.nuspec "$layout/"
  for win in win32:win-x86 win64:win-x64; do
    mkdir -p "$layout/runtimes/${win#*:}/native"
    staged=$(stage "${win%%:*}")
    for library in "${windows_libraries[@]}"; do
      cp "$staged/bin/$library" "$layout/runtimes/${win#*:}/native/"
    done
  done
  # Under their sonames: the configuration library needs the other two by
  # those names, and finds them beside it (RUNPATH $ORIGIN); the dllmap
  # names the same files.
  mkdir -p "$layout/runtimes/linux-x64/native"
  for library in "${linux_libraries[@]}"; do
    cp -L "$native/lib/$library" "$layout/runtimes/linux-x64/native/"
  done
  rm -f "$dist"/Autocut.*.nupkg
  nuget pack "$layout/Autocut.nuspec" -BasePath "$layout" -OutputDirectory "$dist" \
    -Properties "version=$version" -NoPackageAnalysis -NonInteractive
}

make_wheel() {
  say "Python wheel"
  local source=$work/wheel native library
  rm -rf "$source"
  mkdir -p "$source"
  native=$(stage native)
  cp bindings/python/pyproject.toml bindings/python/setup.py bindings/python/README.md "$source/"
  cp -r bindings/python/autocut "$source/autocut"
  rm -rf "$source/autocut/__pycache__"
  # Inside the package under their sonames, found there by the loader
  # (_installed.py) and by the configuration library (RUNPATH $ORIGIN).
  for library in "${linux_libraries[@]}"; do
    cp -L "$native/lib/$library" "$source/autocut/"
  done
  rm -f "$dist"/autocut-*.whl
  (cd "$source" && AUTOCUT_VERSION=$version /usr/bin/python3 -m build --no-isolation --wheel --outdir "$dist" .)
}

for kind in "${kinds[@]}"; do
  "make_$kind"
done
say "done: $(cd "$dist" && ls | tr '\n' ' ')"
