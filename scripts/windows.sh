#!/usr/bin/env bash
# codeforge-cli for 64-bit Windows, cross-built with Debian's MinGW-w64 and
# tested under Wine.
#   build  install what is missing, build codeforge-cli.exe in build-windows
#          and make build-windows/codeforge-windows-x86_64.zip (its path is
#          the last line printed)
#   test   build, then run tests/windows/wine-test.sh on what the zip holds
# The zip holds the page, codeforge.html, when build-web has one
# (scripts/web.sh build). The tests compare with codeforge-cli on Linux:
# CODEFORGE_CLI names one already built; otherwise it is built in
# build-web-cli.
set -euo pipefail

here=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
mode=${1:-build}
build=${CODEFORGE_WINDOWS_BUILD_DIR:-$here/build-windows}
name=codeforge-windows-x86_64
zip=$build/$name.zip
page=$here/build-web/codeforge.html

# shellcheck source=scripts/install-missing.sh
source "$here/scripts/install-missing.sh"
# shellcheck source=scripts/linux-cli.sh
source "$here/scripts/linux-cli.sh"

# codeforge-cli.exe alone, for size: its runtime and zlib linked in, no
# symbols, no time stamp (cmake/mingw-w64-x86_64.cmake).
build_exe() {
    install_missing cmake ninja-build g++-mingw-w64-x86-64-posix libz-mingw-w64-dev \
        libcli11-dev nlohmann-json3-dev zip >&2
    cmake -S "$here" -B "$build" -G Ninja --toolchain "$here/cmake/mingw-w64-x86_64.cmake" \
        -DCMAKE_BUILD_TYPE=MinSizeRel -DCODEFORGE_WERROR=ON -DCODEFORGE_WITH_WINDOW=OFF \
        -DCODEFORGE_BUILD_TESTS=OFF -DCODEFORGE_BUILD_BENCH=OFF -DCODEFORGE_MAN_PAGES=OFF >/dev/null
    cmake --build "$build" --parallel 2 --target codeforge-cli >&2
}

# The folder the zip is made of, then the zip.
make_zip() {
    local stage=$build/$name version
    rm -rf "$stage" "$zip"
    mkdir -p "$stage"
    cp "$build/cli/codeforge-cli.exe" "$here/data/ops.txt" "$here/data/mnems.txt" \
        "$here/LICENSE" "$stage/"
    version=$(sed -n 's/^project(codeforge VERSION \([0-9.]*\).*/\1/p' "$here/CMakeLists.txt")
    # CRLF line ends, for every editor on Windows.
    sed -e "s/@VERSION@/$version/" -e 's/$/\r/' "$here/packaging/windows/README.txt" \
        >"$stage/README.txt"
    if [ -f "$page" ]; then
        cp "$page" "$stage/"
    else
        echo "windows: no page in build-web (scripts/web.sh build makes it): the zip has none" >&2
    fi
    # The same sources make the same zip: the files carry the last commit's time.
    if git -C "$here" rev-parse --git-dir >/dev/null 2>&1; then
        local stamp
        stamp=$(git -C "$here" log -1 --format=%ct)
        find "$stage" -exec touch -h -d "@$stamp" {} +
    fi
    # In name order, whatever order the file system lists them in.
    (cd "$build" && find "$name" | LC_ALL=C sort | TZ=UTC zip -q -X -9 "$zip" -@)
}

case "$mode" in
build)
    build_exe
    make_zip
    echo "windows: $(stat -c %s "$zip") bytes" >&2
    echo "$zip"
    ;;
test)
    build_exe
    make_zip
    install_missing wine64 unzip >&2
    CODEFORGE_CLI=$(linux_cli) WINEPREFIX=${WINEPREFIX:-$build/wine} \
        bash "$here/tests/windows/wine-test.sh" "$zip" "$build/wine-test"
    echo "windows: $zip, $(stat -c %s "$zip") bytes"
    ;;
*)
    echo "usage: $0 build|test" >&2
    exit 2
    ;;
esac
