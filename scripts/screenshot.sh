#!/usr/bin/env bash
# Remakes the pictures of the README: builds the window (if needed) and opens
# it without a display (Qt's offscreen platform).
#   docs/screenshot.png  the converter: types the Game Genie code 3C6D-7DDD,
#                        clicks DECODE and saves what the window shows;
#   docs/cheatlist.png   the cheat list: a synthetic HiRom image and a
#                        RetroArch cheat file written to a temporary folder,
#                        the image opened beside the list, the file in it.
# Usage: scripts/screenshot.sh [OUTPUT.png [CHEATLIST.png]]
#        (build dir: $CODEFORGE_BUILD_DIR or build/)
set -euo pipefail

here=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=$(realpath -m "${CODEFORGE_BUILD_DIR:-$here/build}")
out=$(realpath -m "${1:-$here/docs/screenshot.png}")
list=$(realpath -m "${2:-$here/docs/cheatlist.png}")

if [ ! -f "$build/CMakeCache.txt" ]; then
    cmake -S "$here" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
fi
cmake --build "$build" --target codeforge-screenshot codeforge-cheatlist-screenshot

mkdir -p "$(dirname "$out")" "$(dirname "$list")"
# Run from the source tree's data folder so that the Details (and the opcode
# of each original byte) come from the bundled ops.txt and mnems.txt,
# whatever is installed.
(cd "$here/data" && QT_QPA_PLATFORM=offscreen "$build/ui/qt/codeforge-screenshot" "$out" 3c6d-7ddd)
echo "codeforge: wrote $out"
(cd "$here/data" && QT_QPA_PLATFORM=offscreen "$build/ui/qt/codeforge-cheatlist-screenshot" "$list")
echo "codeforge: wrote $list"
