#!/usr/bin/env bash
# Install what is missing, build, and then either open the window (run) or
# run every test (test). "tools" installs what the further checks need
# (fuzzing, static analysis, coverage).
# Usage: scripts/codeforge.sh run|test|tools
set -euo pipefail

here=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
mode=${1:-run}
build=${CODEFORGE_BUILD_DIR:-$here/build}

packages=(cmake ninja-build g++ pkg-config
          libgtest-dev libgmock-dev libbenchmark-dev
          libcli11-dev nlohmann-json3-dev zlib1g-dev
          qt6-base-dev fonts-wine help2man cc65)

# Fuzzing (clang + its runtime), static analysis and coverage.
tool_packages=(clang libclang-rt-dev clang-tidy clang-format cppcheck gcovr)

# shellcheck source=scripts/install-missing.sh
source "$here/scripts/install-missing.sh"

configure_and_build() {
    cmake -S "$here" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo "$@"
    cmake --build "$build" --parallel
}

case "$mode" in
run)
    install_missing "${packages[@]}"
    configure_and_build
    if [ -x "$build/ui/qt/codeforge" ]; then
        if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
            echo "codeforge: no display here; use the command line instead: $build/cli/codeforge-cli --help"
            exit 0
        fi
        exec "$build/ui/qt/codeforge"
    fi
    exec "$build/cli/codeforge-cli" --help
    ;;
test)
    install_missing "${packages[@]}"
    configure_and_build -DCODEFORGE_WERROR=ON
    cd "$build"
    ctest --output-on-failure --timeout 600 --parallel "$(nproc)"
    ;;
tools)
    install_missing "${packages[@]}" "${tool_packages[@]}"
    ;;
*)
    echo "usage: $0 run|test|tools" >&2
    exit 2
    ;;
esac
