#!/usr/bin/env bash
# Wall time of codeforge-cli on a ROM image: `rom` on a 4 MiB HiRom image and
# `apply` of 10,000 codes to it (a patched copy, an IPS and a BPS patch),
# best and median of seven runs each, against `cp` of the same image as the
# floor. The image is synthetic, made here with python3.
#
# The files live in /dev/shm when it is there: the written file is flushed
# to its disk before it replaces the target (fsync), and what that costs is
# the disk's, from one to a hundred milliseconds here, not the program's.
# CODEFORGE_BENCH_DIR names another folder (a disk, to see the flush).
#
#   bash bench/rom_cli.sh [path/to/codeforge-cli]
set -euo pipefail

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cli="${1:-$root/build/cli/codeforge-cli}"
if [[ ! -x "$cli" ]]; then
    echo "rom_cli: codeforge-cli not found; build it or pass its path" >&2
    exit 1
fi
if ! command -v python3 >/dev/null; then
    echo "rom_cli: SKIPPED: python3 makes the synthetic image and is not installed"
    exit 0
fi

base="${CODEFORGE_BENCH_DIR:-}"
if [[ -z "$base" && -d /dev/shm && -w /dev/shm ]]; then
    base=/dev/shm
fi
work="$(mktemp -d ${base:+-p "$base"})"
trap 'rm -rf "$work"' EXIT

# A 4 MiB HiRom image: a fill pattern, a header at FFC0 with a valid checksum,
# a reset vector to 8000 and SEI there; 10,000 codes spread over the ROM.
python3 - "$work" <<'PY'
import sys
work = sys.argv[1]
size = 4 << 20
rom = bytearray(((i * 7) ^ (i >> 8)) & 0x7F for i in range(size))
rom[0x8000] = 0x78
h = 0xFFC0
rom[h:h + 21] = b"CODEFORGE BENCH".ljust(21)
rom[h + 0x15:h + 0x1A] = bytes([0x21, 0x02, 0x0C, 0x03, 0x01])
rom[h + 0x3C:h + 0x3E] = bytes([0x00, 0x80])
rom[h + 0x1C:h + 0x20] = bytes([0xFF, 0xFF, 0x00, 0x00])
s = sum(rom) & 0xFFFF
rom[h + 0x1C:h + 0x20] = bytes([(s ^ 0xFFFF) & 0xFF, (s ^ 0xFFFF) >> 8, s & 0xFF, s >> 8])
open(f"{work}/game.sfc", "wb").write(rom)
with open(f"{work}/codes.txt", "w") as codes:
    for i in range(10000):
        offset = (i * 419) % size
        codes.write(f"{0xC00000 + offset:06X}:{i & 0xFF:02X}\n")
PY
mapfile -t codes < "$work/codes.txt"

# best LABEL COMMAND...: best and median wall time of seven runs. The runs
# are started from python3, not from this shell: bash forks itself with its
# 10,000-code array for each run, which costs more than some commands.
best() {
    python3 - "$@" <<'PY'
import statistics, subprocess, sys, time
label, command = sys.argv[1], sys.argv[2:]
times = []
for _ in range(7):
    start = time.perf_counter()
    subprocess.run(command, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    times.append((time.perf_counter() - start) * 1000)
print(f"{label:<44} best {min(times):7.1f} ms  median {statistics.median(times):7.1f} ms")
PY
}

echo "codeforge-cli: $cli"
echo "files in: $work"
best "floor: cp of the image" cp "$work/game.sfc" "$work/copy.sfc"
best "rom (4 MiB image)" "$cli" rom "$work/game.sfc"
best "apply 10,000 codes -o (4 MiB copy)" "$cli" apply "$work/game.sfc" "${codes[@]}" -o "$work/out.sfc"
best "apply 10,000 codes --ips" "$cli" apply "$work/game.sfc" "${codes[@]}" --ips "$work/out.ips"
best "apply 10,000 codes --bps" "$cli" apply "$work/game.sfc" "${codes[@]}" --bps "$work/out.bps"
echo
echo "target: each under 50 ms (median)"
