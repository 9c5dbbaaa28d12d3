#!/usr/bin/env bash
# Line and branch coverage of the engine, the opcode lookup and the form,
# measured by the test suite (gcc --coverage, gcovr). Prints the figures;
# writes an HTML report to build-coverage/coverage/index.html.
set -euo pipefail

here=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=${CODEFORGE_COVERAGE_BUILD_DIR:-$here/build-coverage}

command -v gcovr >/dev/null || {
    echo "coverage: gcovr is missing (apt-get install gcovr)" >&2
    exit 2
}

cmake -S "$here" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DCODEFORGE_COVERAGE=ON \
    -DCODEFORGE_WITH_WINDOW=OFF -DCODEFORGE_BUILD_BENCH=OFF >/dev/null
cmake --build "$build" --parallel
find "$build" -name '*.gcda' -delete
(cd "$build" && ctest --output-on-failure --timeout 600 >/dev/null)

mkdir -p "$build/coverage"
filters=(--filter "$here/engine/" --filter "$here/opcodes/" --filter "$here/form/")
gcovr --root "$here" --object-directory "$build" "${filters[@]}" \
    --exclude-unreachable-branches --exclude-throw-branches \
    --html-details "$build/coverage/index.html" --print-summary \
    --txt "$build/coverage/lines.txt" >/dev/null
echo "== lines, by file"
gcovr --root "$here" --object-directory "$build" "${filters[@]}" \
    --exclude-unreachable-branches --exclude-throw-branches
echo "== branches, by file"
gcovr --root "$here" --object-directory "$build" "${filters[@]}" \
    --exclude-unreachable-branches --exclude-throw-branches --branches --print-summary
