#!/usr/bin/env bash

# SPDX-FileCopyrightText: 2026 Zandrel developers
#
# SPDX-License-Identifier: GPL-3.0-or-later

# The Debian packages, built with the README's three commands, pass lintian --pedantic without a word, the program
# and its debugging symbols package alike: the program is stripped and answers its command line, and its symbols are
# in the -dbgsym package under its build ID, in a file that is not executable. The same sources make the same
# packages: every file and folder in them bears the build's SOURCE_DATE_EPOCH, and the sources copied to another
# folder and built there again, later, under another umask and with that time given by hand, give both packages byte
# for byte. Run as:
#   test_package_lintian.sh SOURCE_DIR
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
cd "$1"
# The release and the sanitizer tests may run at once, and each runs this test on the one package tree: one at a time.
mkdir -p build
exec {lock}>build/package.lock
flock "$lock"

# build_package FOLDER [NAME=VALUE...]: the README's three commands in FOLDER, the configuration run with the
# variables given; the packages are left in FOLDER/build/package, and no older one beside them.
build_package() {
    local folder=$1 start=$SECONDS
    shift
    (
        cd "$folder"
        env "$@" cmake --preset package >/dev/null
        # All of this test's work is compiling: it leaves the processors first to the tests and builds beside it.
        nice -n 10 cmake --build --preset package -j2 >/dev/null
        rm -f build/package/*.deb build/package/*.ddeb
        cpack --preset package >/dev/null
    )
    echo "Built the packages in $folder in $((SECONDS - start)) s"
}

build_package .
debs=(build/package/zandrel_*.deb)
dbgsym=(build/package/zandrel-dbgsym_*.ddeb)
[ ${#debs[@]} -eq 1 ] && [ -f "${debs[0]}" ] || { echo "FAIL: cpack made ${debs[*]}"; exit 1; }
[ -f "${dbgsym[0]}" ] || { echo "FAIL: no debugging symbols package beside ${debs[0]}"; exit 1; }
epoch=$(sed -n 's/^ZANDREL_SOURCE_DATE_EPOCH:INTERNAL=//p' build/package/CMakeCache.txt)
[ -n "$epoch" ] || { echo "FAIL: the package build has no SOURCE_DATE_EPOCH"; exit 1; }

# The second build: the sources (not the build trees, not git) in a folder of another path, made and built under
# another umask, a build's time later, the time of the first build given by hand in the environment.
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
copy="$work/elsewhere/zandrel"
mkdir -p "$copy"
(
    umask 077
    tar --exclude=./build --exclude=./.git --exclude=./.cache -cf - . | tar -C "$copy" -xf -
    build_package "$copy" SOURCE_DATE_EPOCH="$epoch"
)

report=$(lintian --pedantic --display-info "${debs[0]}" "${dbgsym[0]}" 2>&1 |
         grep -v "running with root privileges" || true)
echo "lintian --pedantic --display-info ${debs[0]} ${dbgsym[0]}:"
echo "${report:-(nothing to say)}"

failed=0
passed=0
check() {
    if eval "$2"; then echo "PASS: $1"; passed=$((passed + 1)); else echo "FAIL: $1"; failed=$((failed + 1)); fi
}
check "lintian has nothing to say about either package" '[ -z "$report" ]'

root="$work/root"
dpkg-deb -x "${debs[0]}" "$root"
# Each listing is read whole before it is searched: grep -q leaves at its first match, and under pipefail the
# writer it leaves behind (killed by SIGPIPE) would fail the check it had just passed.
program=$(file "$root/usr/games/zandrel")
build_id=$(readelf -n "$root/usr/games/zandrel" | sed -n 's/^ *Build ID: //p')
symbols=$(dpkg-deb -c "${dbgsym[0]}")
check "the program is stripped" 'grep -q ", stripped" <<<"$program"'
check "its symbols are in the dbgsym package under its build ID ${build_id:-(none)}" \
      '[ -n "$build_id" ] && grep -q "/usr/lib/debug/.build-id/${build_id:0:2}/${build_id:2}\.debug$" <<<"$symbols"'
check "no file of the dbgsym package is executable" '! grep -qE "^-[^ ]*x" <<<"$symbols"'
# The packaged program, built otherwise than the one the other tests run (Debian's flags, in batches of sources),
# answers its command line as that one does.
version=$(dpkg-deb --field "${debs[0]}" Version)
check "the packaged program answers its command line" \
      'python3 "$here/test_command_line.py" "$root/usr/games/zandrel" "${version%-*}" >"$work/command_line.log" 2>&1 ||
       { cat "$work/command_line.log"; false; }'

# Every member of both packages' data, as tar lists it in UTC to the second, bears the build's time.
stamp=$(date -u -d "@$epoch" '+%Y-%m-%d %H:%M:%S')
other_times() {
    dpkg-deb --fsys-tarfile "$1" | tar -tv --utc --full-time | awk -v stamp="$stamp" '$4 " " $5 != stamp'
}
for package in "${debs[0]}" "${dbgsym[0]}"; do
    others=$(other_times "$package")
    check "every file and folder of $(basename "$package") bears SOURCE_DATE_EPOCH ($stamp)" '[ -z "$others" ]'
    [ -z "$others" ] || head -n 5 <<<"$others"
done

# What differs between two packages: their listings, then the files (the control files among them) whose bytes do.
differences() {
    diff <(dpkg-deb -c "$1") <(dpkg-deb -c "$2") | head -n 20 || true
    rm -rf "$work/a" "$work/b"
    dpkg-deb -R "$1" "$work/a" && dpkg-deb -R "$2" "$work/b"
    diff -rq --no-dereference "$work/a" "$work/b" | head -n 20 || true
}
for package in "${debs[0]}" "${dbgsym[0]}"; do
    again="$copy/$package"
    if [ ! -f "$again" ]; then
        check "$(basename "$package") is made again in $copy" false
    else
        check "$(basename "$package") is the same, byte for byte, built again in $copy" 'cmp "$package" "$again"'
        cmp -s "$package" "$again" || differences "$package" "$again"
    fi
done
echo "$passed passed, $failed failed"
[ $failed -eq 0 ]
