#!/usr/bin/env bash
# Makes the Debian package of a build tree with cpack, in a folder of its
# own, and checks it with check-deb.sh. Exits 77 (skipped) where the tools
# it needs are missing: dpkg-shlibdeps (dpkg-dev) and help2man, whose man
# pages the package must hold. scripts/package.sh installs both.
# Usage: package_test.sh BUILD_DIR [--no-window]
set -euo pipefail

build=$(realpath "$1")
shift
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)

if ! command -v dpkg-shlibdeps >/dev/null; then
    echo "package test skipped: dpkg-shlibdeps missing (apt-get install dpkg-dev)"
    exit 77
fi
if ! ls "$build"/man/*.1.gz >/dev/null 2>&1; then
    echo "package test skipped: this build made no man pages (apt-get install help2man, then configure again)"
    exit 77
fi

out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
cpack -G DEB --config "$build/CPackConfig.cmake" -B "$out" >"$out/cpack.log" 2>&1 ||
    { cat "$out/cpack.log"; exit 1; }
debs=("$out"/codeforge_*.deb)
if [ ! -f "${debs[0]}" ]; then
    echo "FAIL: cpack made no codeforge_*.deb:"
    cat "$out/cpack.log"
    exit 1
fi
bash "$here/check-deb.sh" "${debs[0]}" "$@"
