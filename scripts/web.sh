#!/usr/bin/env bash
# Codeforge in the browser: one self-contained page (build-web/codeforge.html)
# compiled from the same libraries with Debian's emscripten.
#   build       install what is missing, build the page, print where it is
#   test        build, then run the browser tests in headless Chromium
#   screenshot  build, then remake docs/web.png from the page in use
#   bench       build, then time the page's start against an almost empty
#               page (bench/page_start.mjs; more pages to compare may follow)
# The tests compare the page with codeforge-cli: CODEFORGE_CLI names one
# already built; otherwise it is built in build-web-cli.
set -euo pipefail

here=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
mode=${1:-build}
build=$here/build-web
page=$build/codeforge.html

# shellcheck source=scripts/install-missing.sh
source "$here/scripts/install-missing.sh"
# shellcheck source=scripts/linux-cli.sh
source "$here/scripts/linux-cli.sh"

build_page() {
    install_missing cmake ninja-build emscripten
    # emcc runs its JavaScript optimizer with node, which finds Debian's
    # acorn only through NODE_PATH.
    export NODE_PATH=/usr/share/nodejs
    # Built for size: a smaller module is decoded, compiled and started
    # sooner, and converting stays far quicker than a person can paste.
    emcmake cmake -S "$here/web" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=MinSizeRel >/dev/null
    cmake --build "$build" --parallel 2
}

# playwright-core from the committed lock file; it never downloads a browser:
# the tests drive Debian's chromium.
test_tools() {
    install_missing chromium
    command -v node >/dev/null || install_missing nodejs
    command -v npm >/dev/null || install_missing npm
    local want have
    want=$(node -p "require('$here/web/package-lock.json').packages['node_modules/playwright-core'].version")
    have=$(node -p "try { require('$here/web/node_modules/playwright-core/package.json').version } catch { '' }")
    if [ "$want" != "$have" ]; then
        (cd "$here/web" && PLAYWRIGHT_SKIP_BROWSER_DOWNLOAD=1 npm ci --no-audit --no-fund)
    fi
}

run_tests() {
    local cli log status=0
    cli=$(linux_cli)
    test_tools
    log=$build/web-tests.log
    local concurrency=()
    # One test file at a time: each drives a browser of its own.
    if node --help 2>/dev/null | grep -- --test-concurrency >/dev/null; then
        concurrency=(--test-concurrency=1)
    fi
    # The file patterns are expanded inside web/.
    # shellcheck disable=SC2048,SC2086
    (cd "$here/web" && CODEFORGE_PAGE=$page CODEFORGE_CLI=$cli node --test "${concurrency[@]}" $*) \
        2>&1 | tee "$log" || status=$?
    echo
    echo "web: figures"
    grep -o 'figure: .*' "$log" | sed 's/^figure: /  /' || true
    return $status
}

case "$mode" in
build)
    build_page
    echo "web: the page is $page"
    echo "web: open it in a browser: file://$page"
    ;;
test)
    build_page
    run_tests 'tests/*.test.mjs'
    echo "web: the page is $page"
    ;;
screenshot)
    build_page
    CODEFORGE_WEB_SCREENSHOT=$here/docs/web.png run_tests tests/page.test.mjs
    ;;
bench)
    build_page
    test_tools
    shift
    node "$here/bench/page_start.mjs" "$@" "$page"
    ;;
*)
    echo "usage: $0 build|test|screenshot|bench" >&2
    exit 2
    ;;
esac
