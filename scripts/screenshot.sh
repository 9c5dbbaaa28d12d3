#!/usr/bin/env bash
# Remakes docs/screenshot.png: builds the window (if needed), opens it without
# a display (Qt's offscreen platform), types the Game Genie code 3C6D-7DDD,
# clicks DECODE and saves what the window shows.
# Usage: scripts/screenshot.sh [OUTPUT.png]   (build dir: $CODEFORGE_BUILD_DIR or build/)
set -euo pipefail

here=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=${CODEFORGE_BUILD_DIR:-$here/build}
out=$(realpath -m "${1:-$here/docs/screenshot.png}")

if [ ! -f "$build/CMakeCache.txt" ]; then
    cmake -S "$here" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
fi
cmake --build "$build" --target codeforge-screenshot

mkdir -p "$(dirname "$out")"
# Run from the source tree's data folder so that the Details come from the
# bundled ops.txt and mnems.txt, whatever is installed.
(cd "$here/data" && QT_QPA_PLATFORM=offscreen "$build/ui/qt/codeforge-screenshot" "$out" 3c6d-7ddd)
echo "codeforge: wrote $out"
