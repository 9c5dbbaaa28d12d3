#!/usr/bin/env bash
# Build the libFuzzer targets with clang (ASan + UBSan) and run each for a
# bounded time; any finding fails the run. Crash inputs are kept in
# fuzz/regressions/<target>/ and replayed first on every run.
# Usage: scripts/fuzz.sh [seconds per target, default 60] [target ...]
set -euo pipefail

here=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
seconds=${1:-60}
shift || true
build=${CODEFORGE_FUZZ_BUILD_DIR:-$here/build-fuzz}
work=${CODEFORGE_FUZZ_WORK_DIR:-$build/work}
corpus=$here/../shared/corpus

# A build folder configured already is kept as it is: CI fuzzes from the
# clang build it has just tested under the sanitizers (-DCODEFORGE_FUZZ=ON).
if [ ! -f "$build/CMakeCache.txt" ]; then
    CC=clang CXX=clang++ cmake -S "$here" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
        -DCODEFORGE_FUZZ=ON -DCODEFORGE_WERROR=ON -DCODEFORGE_WITH_WINDOW=OFF -DCODEFORGE_BUILD_TESTS=OFF \
        -DCODEFORGE_BUILD_BENCH=OFF >/dev/null
fi
cmake --build "$build" --parallel >"$build/fuzz-build.log" 2>&1 || {
    tail -n 40 "$build/fuzz-build.log"
    exit 1
}

targets=("$@")
if [ ${#targets[@]} -eq 0 ] && [ -d "$build/fuzz" ]; then
    mapfile -t targets < <(find "$build/fuzz" -maxdepth 1 -type f -name '*_fuzz' -printf '%f\n' | sort)
fi
if [ ${#targets[@]} -eq 0 ]; then
    echo "fuzz: no fuzz targets in $build (configure it with CXX=clang++ -DCODEFORGE_FUZZ=ON)" >&2
    exit 1
fi

export ASAN_OPTIONS=halt_on_error=1:abort_on_error=1:detect_leaks=1
export UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1

status=0
for target in "${targets[@]}"; do
    name=${target%_fuzz}
    bin=$build/fuzz/$target
    seeds=$here/fuzz/seeds/$name
    regressions=$here/fuzz/regressions/$name
    run_corpus=$work/$name
    mkdir -p "$run_corpus" "$work/findings/$name"

    # Replay every input that ever crashed this target.
    if compgen -G "$regressions/*" >/dev/null; then
        "$bin" -runs=0 "$regressions"/* >/dev/null 2>"$work/$name.replay.log" || {
            echo "fuzz: $target fails on a kept regression input; see $work/$name.replay.log"
            status=1
            continue
        }
    fi

    extra=()
    if [ "$name" = engine ] && [ -f "$corpus/gg_codes.txt" ]; then
        # Real published codes, a few hundred of them as separate seeds.
        mkdir -p "$work/seeds-corpus"
        awk 'NR % 50 == 1 { f = sprintf("'"$work"'/seeds-corpus/gg%05d", NR); printf "%s", $0 > f; close(f) }' \
            "$corpus/gg_codes.txt"
        extra+=("$work/seeds-corpus")
    fi
    [ -d "$seeds" ] && extra+=("$seeds")

    echo "fuzz: $target for ${seconds}s"
    if ! "$bin" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -print_final_stats=1 \
            -artifact_prefix="$work/findings/$name/" "$run_corpus" "${extra[@]}" \
            >"$work/$name.log" 2>&1; then
        echo "fuzz: $target FOUND A PROBLEM; input kept in $work/findings/$name/, log $work/$name.log"
        tail -n 40 "$work/$name.log"
        status=1
        continue
    fi
    grep -E '^stat::number_of_executed_units' "$work/$name.log" | sed "s/^/fuzz: $target /" || true
done
exit $status
