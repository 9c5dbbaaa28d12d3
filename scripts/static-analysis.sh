#!/usr/bin/env bash
# clang-format, clang-tidy and cppcheck over all project code; any finding
# fails the run. Usage: scripts/static-analysis.sh [--fix-format]
set -euo pipefail

here=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=${CODEFORGE_TIDY_BUILD_DIR:-$here/build-tidy}
cd "$here"

mapfile -t sources < <(git ls-files -- '*.cpp' '*.h')
status=0

# 1. Layout, as .clang-format decides.
if [ "${1:-}" = "--fix-format" ]; then
    clang-format -i "${sources[@]}"
fi
if ! clang-format --dry-run -Werror "${sources[@]}" 2>"$build.format.log"; then
    echo "static analysis: clang-format wants changes (scripts/static-analysis.sh --fix-format):"
    grep -E '^[^ ].*: error' "$build.format.log" | cut -d: -f1 | sort -u | head -20
    status=1
fi

# 2. clang-tidy, over every translation unit of a full build (window, tests,
#    benchmarks) plus the fuzz targets, which need clang's fuzzer header.
# Any configured build tree will do (CI passes the one it has just built).
if [ ! -f "$build/compile_commands.json" ]; then
    cmake -S "$here" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Debug >/dev/null
fi
cmake --build "$build" --parallel >/dev/null   # generated sources (moc, resources) must exist
units=$(git ls-files -- '*.cpp' | grep -v '^fuzz/' | sed "s|^|$here/|" | paste -sd'|')
if ! run-clang-tidy -quiet -p "$build" "^($units)\$" >"$build.tidy.log" 2>&1; then
    echo "static analysis: clang-tidy findings:"
    grep -E 'warning:|error:' "$build.tidy.log" | sort -u | head -40
    status=1
fi
fuzz_build=$build-fuzz
CC=clang CXX=clang++ cmake -S "$here" -B "$fuzz_build" -G Ninja -DCODEFORGE_FUZZ=ON \
    -DCODEFORGE_WITH_WINDOW=OFF -DCODEFORGE_BUILD_TESTS=OFF -DCODEFORGE_BUILD_BENCH=OFF >/dev/null
fuzz_units=$(git ls-files -- 'fuzz/*.cpp' | sed "s|^|$here/|" | paste -sd'|')
if [ -n "$fuzz_units" ] &&
    ! run-clang-tidy -quiet -p "$fuzz_build" "^($fuzz_units)\$" >"$fuzz_build.tidy.log" 2>&1; then
    echo "static analysis: clang-tidy findings in fuzz/:"
    grep -E 'warning:|error:' "$fuzz_build.tidy.log" | sort -u | head -40
    status=1
fi

# 3. cppcheck on the project's own sources.
if ! cppcheck --quiet --std=c++20 --language=c++ -I "$here" \
        --enable=warning,style,performance,portability --inline-suppr \
        --suppress=missingIncludeSystem --suppress=unmatchedSuppression \
        --suppress=useStlAlgorithm \
        --error-exitcode=1 --template='{file}:{line}: {severity}: {message} [{id}]' \
        result engine opcodes data files codes cheatfiles cheattable rom disasm emu form report workspace ui cli fuzz 2>"$build.cppcheck.log"; then
    echo "static analysis: cppcheck findings:"
    head -40 "$build.cppcheck.log"
    status=1
fi
# The page's sources, with emscripten's one macro spelled out (its header is
# not on this machine's include path).
if ! cppcheck --quiet --std=c++20 --language=c++ -I "$here" \
        "-DEMSCRIPTEN_BINDINGS(name)=void emscriptenBindings_##name()" \
        --enable=warning,style,performance,portability --inline-suppr \
        --suppress=missingIncludeSystem --suppress=unmatchedSuppression \
        --suppress=useStlAlgorithm \
        --error-exitcode=1 --template='{file}:{line}: {severity}: {message} [{id}]' \
        web 2>"$build.cppcheck-web.log"; then
    echo "static analysis: cppcheck findings in web/:"
    head -40 "$build.cppcheck-web.log"
    status=1
fi

[ $status -eq 0 ] && echo "static analysis: clean (clang-format, clang-tidy, cppcheck)"
exit $status
