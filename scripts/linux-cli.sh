# shellcheck shell=bash
# Sourced by the scripts whose tests compare with codeforge-cli on Linux
# (web.sh, windows.sh), after install-missing.sh and with $here set to the
# source folder. linux_cli prints the path of that program: CODEFORGE_CLI
# when it names one already built; otherwise a build without window, tests
# or benchmarks, of codeforge-cli alone, made in build-web-cli. Everything
# but the path goes to standard error.
# shellcheck disable=SC2154 # $here is the sourcing script's
linux_cli() {
    if [ -n "${CODEFORGE_CLI:-}" ]; then
        echo "$CODEFORGE_CLI"
        return
    fi
    install_missing cmake ninja-build g++ libcli11-dev nlohmann-json3-dev zlib1g-dev >&2
    cmake -S "$here" -B "$here/build-web-cli" -G Ninja -DCMAKE_BUILD_TYPE=Release \
        -DCODEFORGE_WITH_WINDOW=OFF -DCODEFORGE_BUILD_TESTS=OFF -DCODEFORGE_BUILD_BENCH=OFF \
        -DCODEFORGE_MAN_PAGES=OFF >/dev/null
    cmake --build "$here/build-web-cli" --parallel 2 --target codeforge-cli >&2
    echo "$here/build-web-cli/cli/codeforge-cli"
}
