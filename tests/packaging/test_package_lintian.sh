#!/usr/bin/env bash

# SPDX-FileCopyrightText: 2026 Zandrel developers
#
# SPDX-License-Identifier: GPL-3.0-or-later

# The Debian package, built with the README's three commands, passes lintian --pedantic: no error, no warning and
# no hardening note. Its binary is stripped, its symbols are in the -dbgsym package. Run as:
#   test_package_lintian.sh SOURCE_DIR
set -euo pipefail
cd "$1"
# The release and the sanitizer tests may run at once, and each runs this test on the one package tree: one at a time.
mkdir -p build
exec {lock}>build/package.lock
flock "$lock"
cmake --preset package >/dev/null
# All of this test's work is compiling: it leaves the processors first to the tests and builds beside it.
nice -n 10 cmake --build --preset package -j2 >/dev/null
rm -f build/package/*.deb build/package/*.ddeb
cpack --preset package >/dev/null

debs=(build/package/zandrel_*.deb)
dbgsym=(build/package/zandrel-dbgsym_*.ddeb)
[ ${#debs[@]} -eq 1 ] && [ -f "${debs[0]}" ] || { echo "FAIL: cpack made ${debs[*]}"; exit 1; }
[ -f "${dbgsym[0]}" ] || { echo "FAIL: no debugging symbols package beside ${debs[0]}"; exit 1; }

report=$(lintian --pedantic --display-info "${debs[0]}" 2>&1 | grep -v "running with root privileges" || true)
echo "lintian --pedantic --display-info ${debs[0]}:"
echo "${report:-(nothing to say)}"

failed=0
check() {
    if eval "$2"; then echo "PASS: $1"; else echo "FAIL: $1"; failed=$((failed + 1)); fi
}
check "no error or warning" '! grep -qE "^[EW]: " <<<"$report"'
check "no hardening note" '! grep -q "hardening-" <<<"$report"'
root=$(mktemp -d)
trap 'rm -rf "$root"' EXIT
dpkg-deb -x "${debs[0]}" "$root"
# Each listing is read whole before it is searched: grep -q leaves at its first match, and under pipefail the
# writer it leaves behind (killed by SIGPIPE) would fail the check it had just passed.
program=$(file "$root/usr/games/zandrel")
symbols=$(dpkg-deb -c "${dbgsym[0]}")
check "the program is stripped" 'grep -q ", stripped" <<<"$program"'
check "the symbols are in the dbgsym package" 'grep -q "/usr/lib/debug/" <<<"$symbols"'
echo "$((4 - failed)) passed, $failed failed"
[ $failed -eq 0 ]
