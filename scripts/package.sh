#!/usr/bin/env bash
# Makes the Debian package: installs what is missing (as root, or through
# sudo), builds Codeforge in Release with Debian's hardening flags, runs
# `cpack -G DEB`, checks the package (tests/package/check-deb.sh, with
# lintian) and prints the path of the .deb as its last line.
# Usage: scripts/package.sh            (build folder: build-package, or
#                                       $CODEFORGE_PACKAGE_BUILD_DIR)
# Then: sudo apt-get install ./build-package/codeforge_*.deb
set -euo pipefail

here=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=${CODEFORGE_PACKAGE_BUILD_DIR:-$here/build-package}

# What the build needs (as scripts/codeforge.sh, without the test and
# benchmark libraries), then what the package needs: help2man for the man
# pages, dpkg-dev for dpkg-shlibdeps and dpkg-buildflags, lintian to check.
packages=(cmake ninja-build g++ pkg-config
          libcli11-dev nlohmann-json3-dev zlib1g-dev
          qt6-base-dev fonts-wine
          help2man dpkg-dev lintian)

# shellcheck source=scripts/install-missing.sh
source "$here/scripts/install-missing.sh"

install_missing "${packages[@]}"

# The dates in the man pages and the changelog are the last commit's, so
# the same sources make the same package.
if [ -z "${SOURCE_DATE_EPOCH:-}" ] && git -C "$here" rev-parse --git-dir >/dev/null 2>&1; then
    SOURCE_DATE_EPOCH=$(git -C "$here" log -1 --format=%ct)
    export SOURCE_DATE_EPOCH
fi

# Debian's compiler and linker flags: fortified functions, stack
# protector, read-only relocations bound at start.
export DEB_BUILD_MAINT_OPTIONS=hardening=+all
cxxflags="$(dpkg-buildflags --get CXXFLAGS) $(dpkg-buildflags --get CPPFLAGS)"
ldflags=$(dpkg-buildflags --get LDFLAGS)

{
    cmake -S "$here" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release \
        -DCMAKE_INSTALL_PREFIX=/usr -DCODEFORGE_MAN_PAGES=ON \
        -DCODEFORGE_BUILD_TESTS=OFF -DCODEFORGE_BUILD_BENCH=OFF \
        -DCMAKE_CXX_FLAGS="$cxxflags" -DCMAKE_EXE_LINKER_FLAGS="$ldflags"
    cmake --build "$build" --parallel 2
    rm -f "$build"/codeforge_*.deb
    (cd "$build" && cpack -G DEB)
} >&2

debs=("$build"/codeforge_*.deb)
deb=${debs[0]}
[ -f "$deb" ] || { echo "package: cpack made no codeforge_*.deb" >&2; exit 1; }

bash "$here/tests/package/check-deb.sh" "$deb" --lintian >&2
echo "$deb"
