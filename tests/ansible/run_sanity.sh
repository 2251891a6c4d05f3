#!/usr/bin/env bash
# ansible-test sanity over a copy of the collection, placed where ansible-test
# wants it (ansible_collections/autocut/printer), then the collection built as
# ansible-galaxy builds it for a release.
# Usage: run_sanity.sh COLLECTION WORK
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
collection="$1"
work="$2"

rm -rf "$work"
mkdir -p "$work/ansible_collections/autocut" "$work/home"
cp -r "$collection" "$work/ansible_collections/autocut/printer"
find "$work" -name __pycache__ -prune -exec rm -rf {} +
# ansible-test takes the files git lists: inside the build tree (ignored by
# the project's git) it would find none, so the copy is a repository of its own.
git init -q "$work"
cd "$work/ansible_collections/autocut/printer"
# Debian's interpreter and packages (another python3 may come first on PATH);
# ansible-test's virtual environments in a home of this run's own.
export HOME="$work/home" PATH=/usr/bin:/bin
version=$(/usr/bin/python3 -c 'import sys; print("%d.%d" % sys.version_info[:2])')
# The changelog test runs antsibull-changelog, which Debian does not
# package: lint_changelog.py checks the fragments in its place.
/usr/bin/python3 "$here/sanity_offline.py" --python "$version" --color no --skip-test changelog 2>&1 | tee "$work/sanity.log"
if grep -q "targets skipped" "$work/sanity.log"; then
  echo "ansible-test found nothing to check"
  exit 1
fi
/usr/bin/python3 "$here/lint_changelog.py" .
ansible-galaxy collection build --output-path "$work/dist"
