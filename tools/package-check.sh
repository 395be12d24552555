#!/bin/sh
# Makes the Debian packages from two folders and compares them byte for byte, then runs lintian
# on them and prints its whole output. The first set comes from BUILD_DIR, packed under umask 022;
# the second from a copy of the source tree in another folder, configured and built under umask
# 027, so a path or a mode that leaks into a package shows as a difference. Packing is done under
# umask 022, as dpkg-buildpackage does: CPack makes its staging folders with the umask.
# usage: tools/package-check.sh BUILD_DIR (SOURCE_DATE_EPOCH set: make package-check sets it)
set -eu

build=$(cd "$1" && pwd)
source=$(cd "$(dirname "$0")/.." && pwd)
: "${SOURCE_DATE_EPOCH:?the packages' date: make package-check sets it from the changelog}"
command -v lintian >/dev/null || { echo "package-check: lintian is missing (apt-get install lintian)" >&2; exit 1; }
work=$(mktemp -d "${TMPDIR:-/tmp}/quendrax-package-check.XXXXXX")
trap 'rm -rf "$work"' EXIT

(umask 022 && cd "$build" && cpack -G DEB -B "$work/1" >"$work/cpack1.txt" 2>&1) ||
    { cat "$work/cpack1.txt" >&2; exit 1; }

# The tree as git sees it (tracked and new files, not what it ignores), elsewhere.
copy="$work/elsewhere/quendrax"
mkdir -p "$copy"
(cd "$source" && git ls-files -z --cached --others --exclude-standard | tar cf - --no-recursion --null -T -) |
    (cd "$copy" && tar xf -)
generator=$(sed -n 's/^CMAKE_GENERATOR:INTERNAL=//p' "$build/CMakeCache.txt")
type=$(sed -n 's/^CMAKE_BUILD_TYPE:STRING=//p' "$build/CMakeCache.txt")
echo "package-check: building a copy of the tree in another folder under umask 027"
(
    umask 027
    cmake -S "$copy" -B "$copy/build" -G "$generator" -DCMAKE_BUILD_TYPE="$type" >"$work/build2.txt" 2>&1 &&
        cmake --build "$copy/build" --target quendrax quendrax-staged -j "${JOBS:-$(nproc)}" >>"$work/build2.txt" 2>&1 &&
        cd "$copy/build" && umask 022 && cpack -G DEB -B "$work/2" >"$work/cpack2.txt" 2>&1
) || { tail -40 "$work/build2.txt" "$work/cpack2.txt" 2>/dev/null >&2; exit 1; }

status=0
for f in "$work"/1/*.deb; do
    name=$(basename "$f")
    if cmp -s "$f" "$work/2/$name"; then
        echo "package-check: $name: byte-identical from both folders ($(stat -c %s "$f") bytes)"
    else
        echo "package-check: $name: the two folders' packages differ" >&2
        dpkg-deb -c "$f" >"$work/1.list"
        dpkg-deb -c "$work/2/$name" >"$work/2.list" 2>/dev/null || true
        diff "$work/1.list" "$work/2.list" | head -20 >&2 || true
        # Which files' bytes differ, and where the first differing bytes are.
        rm -rf "$work/x1" "$work/x2"
        dpkg-deb -x "$f" "$work/x1" && dpkg-deb -x "$work/2/$name" "$work/x2" 2>/dev/null &&
            (cd "$work/x1" && find . -type f | sort) | while read -r file; do
                cmp -s "$work/x1/$file" "$work/x2/$file" ||
                    echo "package-check: $name: $file differs: $(cmp -l "$work/x1/$file" "$work/x2/$file" 2>&1 | wc -l) bytes, from $(cmp "$work/x1/$file" "$work/x2/$file" 2>&1 | sed 's/.*differ: //')" >&2
            done
        status=1
    fi
done
# The manual page in English and in each language its translations name.
for lang in '' $(sed -n 's/^\[po4a_langs\] *//p' "$source/po/man/po4a.cfg"); do
    page="./usr/share/man/${lang:+$lang/}man6/quendrax.6.gz"
    dpkg-deb -c "$work"/1/quendrax_*.deb | awk '{ print $6 }' | grep -qx "$page" ||
        { echo "package-check: the quendrax package lacks $page" >&2; status=1; }
done
# Every folder readable by all, every file too, whatever the umask of the build.
for f in "$work"/1/*.deb "$work"/2/*.deb; do
    dpkg-deb -c "$f" | awk -v deb="$(basename "$f")" '
        /^d/ && $1 != "drwxr-xr-x" { print "package-check: " deb ": folder " $6 " is " $1; bad = 1 }
        /^-/ && $1 != "-rw-r--r--" && $1 != "-rwxr-xr-x" { print "package-check: " deb ": file " $6 " is " $1; bad = 1 }
        END { exit bad }' >&2 || status=1
done
cp "$work"/1/*.deb "$build"/
echo "package-check: lintian $(lintian --version | sed 's/^Lintian v//') --pedantic:"
lintian --pedantic "$work"/1/*.deb >"$work/lintian.txt" 2>&1 || true
grep -v '^running with root privileges' "$work/lintian.txt" || true
# The maintainer's address is a placeholder until the project has one: lintian's only error.
if grep '^E:' "$work/lintian.txt" | grep -qv 'bogus-mail-host'; then
    echo "package-check: lintian finds errors" >&2
    status=1
fi
exit $status
