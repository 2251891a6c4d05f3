#!/usr/bin/env bash
# Prints the version the packages carry, MAJOR.MINOR.PATCH from the public
# header, where it stands alone.
#   scripts/version.sh [SOURCE_DIR]          the version
#   scripts/version.sh --check [SOURCE_DIR]  fails unless debian/changelog's top entry
#                                            is that version, so a release cannot go out
#                                            with the changelog behind the header
set -euo pipefail

check=0
if [ "${1:-}" = --check ]; then
  check=1
  shift
fi
root=${1:-$(dirname "$0")/..}
header=$root/include/autocut/autocut.h

parts=()
for part in MAJOR MINOR PATCH; do
  value=$(sed -n "s/^#define AUTOCUT_VERSION_${part} \([0-9][0-9]*\)\$/\1/p" "$header")
  if [ -z "$value" ]; then
    echo "version.sh: AUTOCUT_VERSION_${part} not found in $header" >&2
    exit 1
  fi
  parts+=("$value")
done
version="${parts[0]}.${parts[1]}.${parts[2]}"

if [ "$check" -eq 1 ]; then
  # The top line: "autocut (VERSION) DISTRIBUTION; urgency=..."; a native
  # package's version has no Debian revision.
  changelog=$root/debian/changelog
  top=$(sed -n '1s/^[a-z0-9.+-]* (\([^)]*\)).*/\1/p' "$changelog")
  if [ "$top" != "$version" ]; then
    echo "version.sh: debian/changelog's top entry is '${top:-none}', the header says $version:" \
         "add an entry for $version (dch -v $version)" >&2
    exit 1
  fi
fi
echo "$version"
