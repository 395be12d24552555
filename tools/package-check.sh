#!/bin/sh
# Makes the Debian packages twice from one build, compares the two sets byte for byte, then
# runs lintian on them and prints its whole output.
# usage: tools/package-check.sh BUILD_DIR (SOURCE_DATE_EPOCH set: make package-check sets it)
set -eu

build=$(cd "$1" && pwd)
: "${SOURCE_DATE_EPOCH:?the packages' date: make package-check sets it from the changelog}"
command -v lintian >/dev/null || { echo "package-check: lintian is missing (apt-get install lintian)" >&2; exit 1; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

for n in 1 2; do
    (cd "$build" && SOURCE_DATE_EPOCH=$SOURCE_DATE_EPOCH cpack -G DEB -B "$work/$n" >"$work/cpack$n.txt" 2>&1) ||
        { cat "$work/cpack$n.txt" >&2; exit 1; }
done
status=0
for f in "$work"/1/*.deb "$work"/1/*.ddeb; do
    [ -f "$f" ] || continue
    name=$(basename "$f")
    if cmp -s "$f" "$work/2/$name"; then
        echo "package-check: $name: the two builds are byte-identical ($(stat -c %s "$f") bytes)"
    else
        echo "package-check: $name: the two builds differ" >&2
        status=1
    fi
done
cp "$work"/1/*.deb "$work"/1/*.ddeb "$build"/ 2>/dev/null || true
echo "package-check: lintian $(lintian --version | sed 's/^Lintian v//') --pedantic:"
lintian --pedantic "$work"/1/*.deb >"$work/lintian.txt" 2>&1 || true
grep -v '^running with root privileges' "$work/lintian.txt" || true
# The maintainer's address is a placeholder until the project has one: lintian's only error.
if grep '^E:' "$work/lintian.txt" | grep -qv 'bogus-mail-host'; then
    echo "package-check: lintian finds errors" >&2
    status=1
fi
exit $status
