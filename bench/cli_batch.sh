#!/usr/bin/env bash
# Batch speed of codeforge-cli: one million real Game Genie codes through
# `decode - --format tsv`, the decoded addresses and values through
# `encode - --format tsv`, and one million real Action Replay codes through
# `convert - --format tsv` beside `decode -` of the same lines, against a plain
# copy of the same file as the floor.
# Reports codes per second (best of three runs) and peak memory; a second,
# four-times larger input shows that memory does not grow with the input.
# Last, the ratio that matters on any machine: the CPU time of
# `decode - --format tsv` over the million codes against a C program that
# only reads each line and writes it out (the floor), medians of 7 runs
# taken in turn (target: at most 1.25 x the floor).
#
#   bash bench/cli_batch.sh [path/to/codeforge-cli]
#
# Without an argument the program is looked for in build-cli/ and build/.
set -euo pipefail

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
corpus="$root/../shared/corpus/gg_codes.txt"
par_corpus="$root/../shared/corpus/par_codes.txt"
cli="${1:-}"
if [[ -z "$cli" ]]; then
    for candidate in "$root/build-cli/cli/codeforge-cli" "$root/build/cli/codeforge-cli"; do
        if [[ -x "$candidate" ]]; then
            cli="$candidate"
            break
        fi
    done
fi
if [[ -z "$cli" || ! -x "$cli" ]]; then
    echo "cli_batch: codeforge-cli not found; build it or pass its path" >&2
    exit 1
fi
if [[ ! -r "$corpus" ]]; then
    echo "cli_batch: SKIPPED: $corpus is absent (the real code list is not in the repository)"
    exit 0
fi

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

# Repeats a code list ($3, the Game Genie corpus by default) until it holds $1 lines.
make_codes() {
    local want="$1" out="$2" list="${3:-$corpus}" have
    have="$(wc -l < "$list")"
    # head stops reading early; the loop's broken pipe is expected.
    { for ((i = 0; i < (want + have - 1) / have; ++i)); do cat "$list"; done | head -n "$want" > "$out"; } || true
}

have_time=0
if [[ -x /usr/bin/time ]]; then
    have_time=1
fi

# run LABEL LINES INPUT COMMAND...: the best wall time of three runs (the
# machine may be shared, so the CPU time of that run is shown too) and the
# peak resident memory, with the output written to a file beside the input.
run() {
    local label="$1" lines="$2" input="$3"
    shift 3
    local best="" best_cpu="n/a" rss="n/a"
    for _ in 1 2 3; do
        local start end wall cpu="n/a" user sys kb
        start="$EPOCHREALTIME"
        if ((have_time)); then
            /usr/bin/time -f "%U %S %M" -o "$work/time" "$@" < "$input" > "$work/out" || true
        else
            "$@" < "$input" > "$work/out" || true
        fi
        end="$EPOCHREALTIME"
        wall="$(echo "$end - $start" | bc)"
        if ((have_time)); then
            read -r user sys kb < "$work/time"
            cpu="$(echo "$user + $sys" | bc)"
            rss="$(echo "scale=1; $kb / 1024" | bc) MB"
        fi
        if [[ -z "$best" ]] || (($(echo "$wall < $best" | bc))); then
            best="$wall"
            best_cpu="$cpu"
        fi
    done
    local rate
    rate="$(echo "$lines / $best" | bc)"
    printf '%-34s %8d lines  wall %6.3f s  %9d lines/s  (cpu %s s)  peak RSS %s\n' \
        "$label" "$lines" "$best" "$rate" "$best_cpu" "$rss"
}

echo "codeforge-cli: $cli"
echo "input: $corpus repeated ($(wc -l < "$corpus") codes)"
echo

make_codes 1000000 "$work/codes.txt"
"$cli" decode - --format tsv < "$work/codes.txt" | tail -n +2 | cut -f2,3 > "$work/pairs.txt" || true

run "floor: cat (codes)" 1000000 "$work/codes.txt" cat
run "decode - --format tsv" 1000000 "$work/codes.txt" "$cli" decode - --format tsv
run "floor: cat (address/value lines)" 1000000 "$work/pairs.txt" cat
run "encode - --format tsv" 1000000 "$work/pairs.txt" "$cli" encode - --format tsv

make_codes 4000000 "$work/codes4.txt"
run "decode - --format tsv (4M codes)" 4000000 "$work/codes4.txt" "$cli" decode - --format tsv

if [[ -r "$par_corpus" ]]; then
    make_codes 1000000 "$work/par.txt" "$par_corpus"
    run "floor: cat (Action Replay codes)" 1000000 "$work/par.txt" cat
    run "convert - --format tsv" 1000000 "$work/par.txt" "$cli" convert - --format tsv
    run "decode - --format tsv (same lines)" 1000000 "$work/par.txt" "$cli" decode - --format tsv
fi

# The floor: read a line, write it out, nothing else (stdio, as a plain C
# filter would). Compiled here; skipped without a C compiler.
floor_ratio() {
    local cc
    cc="$(command -v cc || command -v gcc || true)"
    if [[ -z "$cc" ]]; then
        echo "floor ratio: SKIPPED: no C compiler for the floor program"
        return
    fi
    cat > "$work/floor.c" <<'C'
#define _GNU_SOURCE
#include <stdio.h>
int main(void)
{
    char* line = NULL;
    size_t room = 0;
    ssize_t length;
    while ((length = getline(&line, &room, stdin)) > 0) {
        fwrite(line, 1, (size_t)length, stdout);
    }
    return 0;
}
C
    "$cc" -O2 -o "$work/floor" "$work/floor.c"
    # CPU seconds (user + system) of one run, output to a file as a user's would go.
    cpu_of() {
        local TIMEFORMAT='%3U %3S' times
        times="$({ time "$@" < "$work/codes.txt" > "$work/out" 2>/dev/null; } 2>&1)" || true
        echo "$times" | awk '{ printf "%.3f\n", $1 + $2 }'
    }
    local floors=() decodes=()
    for _ in 1 2 3 4 5 6 7; do
        floors+=("$(cpu_of "$work/floor")")
        decodes+=("$(cpu_of "$cli" decode - --format tsv)")
    done
    local floor decode
    floor="$(printf '%s\n' "${floors[@]}" | sort -n | sed -n 4p)"
    decode="$(printf '%s\n' "${decodes[@]}" | sort -n | sed -n 4p)"
    printf 'floor (read a line, write it)      cpu %s s (median of 7)\n' "$floor"
    printf 'decode - --format tsv              cpu %s s (median of 7)\n' "$decode"
    printf 'decode / floor                     %.2f x (target: at most 1.25 x)\n' \
        "$(echo "scale=4; $decode / $floor" | bc)"
}
echo
floor_ratio

echo
echo "targets: >= 5,000,000 codes/s end to end; convert at least as fast as decode of the same"
echo "lines; peak RSS < 16 MB whatever the input size; decode within 1.25 x the floor"
