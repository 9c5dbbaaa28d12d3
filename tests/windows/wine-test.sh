#!/usr/bin/env bash
# codeforge-cli.exe from the Windows zip, run under Wine and compared byte
# for byte with codeforge-cli on Linux: the README's examples, batches over
# the corpus, cheat files written and read back, apply to a copy, and what
# Windows alone has (drive letters, backslashes, non-ASCII names, a file
# named in another spelling, Linux-only names).
#
#   CODEFORGE_CLI=build/cli/codeforge-cli tests/windows/wine-test.sh ZIP WORK
#
# ZIP is what scripts/windows.sh makes; WORK a folder this test empties and
# fills. WINEPREFIX (default WORK/wine) is made once and kept;
# CODEFORGE_CORPUS_DIR (default ../shared/corpus beside the source) holds
# the published corpus, whose cases are skipped, saying so, when it is absent.
#
# Each side runs in a folder of its own holding the same input files, with
# the same arguments, so that every message naming a file is the same too.
set -euo pipefail

here=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
zip=$(realpath "${1:?usage: $0 ZIP WORK}")
work=$(realpath -m "${2:?usage: $0 ZIP WORK}")
linux=$(realpath "${CODEFORGE_CLI:?CODEFORGE_CLI must name codeforge-cli built for Linux}")
corpus=${CODEFORGE_CORPUS_DIR:-$here/../shared/corpus}
# Debian's wine64 puts its programs here, without a wrapper in PATH.
wine=/usr/lib/wine/wine64
wineserver=/usr/lib/wine/wineserver

# Quiet and headless: no debug channels, no display, no offer to install
# Mono or Gecko, which nothing here needs.
WINEPREFIX=$(realpath -m "${WINEPREFIX:-$work/wine}")
export WINEPREFIX
export WINEDEBUG=-all DISPLAY='' WAYLAND_DISPLAY='' WINEDLLOVERRIDES="mscoree,mshtml="

rm -rf "$work/app" "$work/lin" "$work/win" "$work/cap"
mkdir -p "$work/app" "$work/lin" "$work/win" "$work/cap/lin" "$work/cap/win"
unzip -q "$zip" -d "$work/app"
exe=$(find "$work/app" -name codeforge-cli.exe)

if [ ! -f "$WINEPREFIX/system.reg" ]; then
    echo "wine-test: making the Wine prefix $WINEPREFIX"
    "$wine" wineboot -i >/dev/null 2>&1 || true
fi
# One Wine server for every run, so that each start of the program is quick;
# it goes when the test ends.
"$wineserver" -p 2>/dev/null || true   # already running for this prefix: that one serves
trap '"$wineserver" -k 2>/dev/null || true' EXIT
# Where the Windows side's folder is, as Windows names it (Z:\...).
windir=$("$wine" winepath -w "$work/win" 2>/dev/null | tr -d '\r')

passed=0
failures=()
pass() { passed=$((passed + 1)); }
fail() {
    failures+=("$1")
    echo "FAIL: $1"
}

# run SIDE CASE INPUT ARGS...: one run of one side in its own folder, with
# INPUT as standard input; its output, messages and exit status are kept
# under cap/SIDE/CASE.
run() {
    local side=$1 case=$2 input=$3 status=0
    shift 3
    local cap=$work/cap/$side/$case
    if [ "$side" = win ]; then
        (cd "$work/win" && "$wine" "$exe" "$@" <"$input" >"$cap.out" 2>"$cap.err") || status=$?
        # codeforge-cli never fails without saying why: a failure with no
        # output at all is Wine not starting it (seen once under load in
        # CI). One more try.
        if [ "$status" -ne 0 ] && [ ! -s "$cap.out" ] && [ ! -s "$cap.err" ]; then
            echo "wine-test: $case: no output and status $status from Wine; running it again" >&2
            status=0
            (cd "$work/win" && "$wine" "$exe" "$@" <"$input" >"$cap.out" 2>"$cap.err") || status=$?
        fi
    else
        (cd "$work/lin" && "$linux" "$@" <"$input" >"$cap.out" 2>"$cap.err") || status=$?
    fi
    echo "$status" >"$cap.status"
}

# same CASE INPUT ARGS...: both sides, the same arguments and input; their
# output, messages and exit status must be the same bytes.
same() {
    local case=$1 input=$2
    shift 2
    run lin "$case" "$input" "$@"
    run win "$case" "$input" "$@"
    local part
    for part in out err status; do
        if ! cmp -s "$work/cap/lin/$case.$part" "$work/cap/win/$case.$part"; then
            fail "$case: standard $part differs from Linux ($*)"
            diff <(head -c 2000 "$work/cap/lin/$case.$part") <(head -c 2000 "$work/cap/win/$case.$part") |
                head -n 8 || true
            return
        fi
    done
    pass
}

# expect CASE DESCRIPTION COMMAND...: COMMAND must succeed.
expect() {
    local case=$1 what=$2
    shift 2
    if "$@"; then pass; else fail "$case: $what"; fi
}

status_of() { cat "$work/cap/$1/$2.status"; }
# refused SIDE CASE TEXT: that run exited 2 and its message holds TEXT.
refused() { [ "$(status_of "$1" "$2")" = 2 ] && grep -q -- "$3" "$work/cap/$1/$2.err"; }

none=/dev/null

# --- The inputs, the same on both sides ---------------------------------
# A cheat file of our own under a name no ANSI code page holds.
odd="Zelda – ü テスト"
for side in lin win; do
    mkdir -p "$work/$side/sub"
    cat >"$work/$side/sub/$odd.cht" <<'CHEATS'
cheats = 3

cheat0_desc = "Infinite lives"
cheat0_code = "3C6D-7DDD"
cheat0_enable = true

cheat1_desc = "99 coins"
cheat1_code = "7E0DBF63"
cheat1_enable = false

cheat2_desc = "Two codes"
cheat2_code = "DD62-3B1D+C2C0-0F06"
cheat2_enable = true
CHEATS
done
# A 256 KiB LoRom image: a header at 7FC0 and a reset vector, bytes from a
# formula elsewhere.
rom=$work/lin/rom.sfc
head -c 262144 /dev/zero | tr '\0' '\252' >"$rom"
printf 'CODEFORGE WINE TEST  \x20\x00\x08\x00\x01\x33\x00\xff\xff\x00\x00' |
    dd of="$rom" bs=1 seek=$((0x7FC0)) conv=notrunc status=none
printf '\x00\x80' | dd of="$rom" bs=1 seek=$((0x7FFC)) conv=notrunc status=none
cp "$rom" "$work/win/rom.sfc"
cp "$rom" "$work/rom-as-made.sfc"
if [ -d "$corpus" ]; then
    ln -s "$(realpath "$corpus")" "$work/lin/corpus"
    ln -s "$(realpath "$corpus")" "$work/win/corpus"
fi
# Batch input with CRLF line ends, and with a Ctrl+Z byte, which ends input
# on a Windows text stream but is only a byte here.
printf '8200 EA\r\n12345\tAD\r\n' >"$work/crlf.txt"
printf '8200 EA\n\x1a\n12345\tAD\n' >"$work/ctrlz.txt"
printf '8200 EA\n12345\tAD\n' >"$work/batch.txt"
printf '%s\n' '{"cmd":"encode_patch","patch":"8000=EA","rom_type":1}' >"$work/session.txt"

# --- The README's examples ------------------------------------------------
same readme-decode "$none" decode 3C6D-7DDD
same readme-decode-tsv "$none" decode 3C6D-7DDD --format tsv
same readme-encode-tsv "$none" encode 8200 EA --lorom --fastrom --format tsv
same readme-encode-batch "$work/batch.txt" encode - --lorom
same readme-session "$work/session.txt" session
same readme-details "$none" details EA
same readme-patch "$none" patch 8000=EA --hirom
same readme-lorom-decode "$none" decode DD62-3B1D
same readme-encode-hirom "$none" encode 8200 EA --hirom
same readme-convert-json "$none" convert 7E0DBE09+7E0DBF09 3C6D-7DDD --format json
same readme-convert-compare "$none" convert 009B4B=AD?EA
same readme-convert-fastrom "$none" convert 008000EA --lorom --fastrom
same readme-convert-placeholder "$none" convert 7E1090??
same usage-error "$none" encode 8200
expect readme-decode-tsv "decode --format tsv gives the README's two lines" \
    cmp -s "$work/cap/win/readme-decode-tsv.out" \
    <(printf 'code\taddress\tvalue\tpatch\tmapping\tdecimal\n3C6D-7DDD\t8200\tEA\t8000=EA\tHiRom\t234\n')
expect readme-details "the opcode table is found beside the .exe" \
    grep -q NOP "$work/cap/win/readme-details.out"

# --- Standard input and output as bytes -----------------------------------
same batch-crlf "$work/crlf.txt" encode - --lorom
same batch-ctrl-z "$work/ctrlz.txt" encode - --lorom --format tsv
same batch-json "$work/batch.txt" encode - --lorom --format json --details

# --- A cheat file written and read back, under a non-ASCII name -----------
same cheats-plain "$none" cheats "sub/$odd.cht" --to plain
same cheats-to-snes9x "$none" cheats "sub/$odd.cht" --to snes9x -o "sub/$odd (snes9x).cht"
same cheats-back "$none" cheats "sub/$odd (snes9x).cht" --to retroarch -o "sub/$odd (back).cht"
same cheats-retroarch "$none" cheats "sub/$odd.cht" --to retroarch -o "sub/$odd (retroarch).cht"
expect cheats-back "the written name is the UTF-8 one" test -f "$work/win/sub/$odd (back).cht"
expect cheats-back "retroarch -> snes9x -> retroarch ends where retroarch alone does" \
    cmp -s "$work/win/sub/$odd (back).cht" "$work/win/sub/$odd (retroarch).cht"
same cheats-binary "$none" cheats "sub/$odd.cht" --to snes9x-binary -o "sub/$odd.bin"
same cheats-binary-back "$none" cheats "sub/$odd.bin" --to plain

# Backslashes and a drive letter name the same files.
run win cheats-backslash "$none" cheats "sub\\$odd.cht" --to plain
expect cheats-backslash "sub\\NAME reads as sub/NAME" \
    cmp -s "$work/cap/win/cheats-backslash.out" "$work/cap/lin/cheats-plain.out"
run win cheats-drive "$none" cheats "$windir\\sub\\$odd.cht" --to bsnes -o "$windir\\sub\\drive.bml"
run lin cheats-drive "$none" cheats "sub/$odd.cht" --to bsnes -o sub/drive.bml
expect cheats-drive "Z:\\...\\NAME reads and writes as on Linux" \
    cmp -s "$work/win/sub/drive.bml" "$work/lin/sub/drive.bml"

# The opcode table from a folder of a non-ASCII name, and from none.
for side in lin win; do
    mkdir -p "$work/$side/$odd data"
    cp "$here/data/ops.txt" "$here/data/mnems.txt" "$work/$side/$odd data/"
done
same data-dir "$none" details 60 --data-dir "$odd data"
same data-dir-missing "$none" details 60 --data-dir "no $odd data"

# --- apply to a copy ------------------------------------------------------
code=$("$linux" encode 8210 60 --lorom --format tsv | tail -n 1 | cut -f 1)
same apply-copy "$none" apply rom.sfc 3C6D-DDD0 -o patched.sfc
expect apply-copy "apply exits 0" test "$(status_of win apply-copy)" = 0
same apply-ips "$none" apply rom.sfc 3C6D-DDD0 "$code" --ips patch.ips
same apply-bps "$none" apply rom.sfc 3C6D-DDD0 --bps patch.bps --format json
# Again over the file just written: replaced whole, no temporary left.
same apply-replace "$none" apply rom.sfc "$code" -o patched.sfc
expect apply-replace "no temporary file is left behind" test -z "$(find "$work/win" -name '.?*')"

# A read-only file is not replaced on Windows, and stays as it was.
cp "$work/win/patched.sfc" "$work/read-only.sfc"
cp "$work/read-only.sfc" "$work/win/read-only.sfc"
chmod a-w "$work/win/read-only.sfc"
run win read-only "$none" apply rom.sfc 3C6D-DDD0 -o read-only.sfc
expect read-only "status 2 and the reason" refused win read-only "cannot be replaced"
expect read-only "the read-only file is as it was" cmp -s "$work/win/read-only.sfc" "$work/read-only.sfc"
# Only Windows has read-only files that a rename may not replace.
rm -f "$work/win/read-only.sfc"

# --- Never over an input --------------------------------------------------
same refuse-rom "$none" apply rom.sfc 3C6D-DDD0 -o rom.sfc
same refuse-cheats "$none" cheats "sub/$odd.cht" --to retroarch -o "sub/$odd.cht"
run win refuse-drive "$none" apply rom.sfc 3C6D-DDD0 -o "$windir\\rom.sfc"
run win refuse-case "$none" apply rom.sfc 3C6D-DDD0 -o '.\ROM.SFC'
for case in refuse-rom refuse-drive refuse-case; do
    expect "$case" "status 2 and the reason" refused win "$case" "is an input file"
done
expect refuse-rom "the ROM image is as it was made" cmp -s "$work/win/rom.sfc" "$work/rom-as-made.sfc"

# --- What only Linux has ----------------------------------------------------
run win linux-fd "$none" cheats /dev/fd/63 --to plain
expect linux-fd "a process substitution's name gets a clear message" \
    refused win linux-fd "process substitution"
run win linux-device "$none" apply rom.sfc 3C6D-DDD0 -o /dev/null
expect linux-device "a Linux device as output gets a clear message" \
    refused win linux-device "Linux device"
# Windows' own devices are written into, as "> NUL" would: no file of that
# name is made, in any spelling or folder.
run win device-nul "$none" cheats "sub/$odd.cht" --to bsnes -o NUL
run win device-nul-txt "$none" cheats "sub/$odd.cht" --to bsnes -o nul.txt
run win device-folder "$none" cheats "sub/$odd.cht" --to bsnes -o 'sub\NUL'
for case in device-nul device-nul-txt device-folder; do
    expect "$case" "written into the device: status 0, nothing on standard error" \
        test "$(status_of win "$case")" = 0 -a ! -s "$work/cap/win/$case.err"
done
expect device-nul "no file named after the device" \
    test ! -e "$work/win/NUL" -a ! -e "$work/win/nul" -a ! -e "$work/win/nul.txt" -a ! -e "$work/win/sub/NUL"
same missing-file "$none" cheats no-such-file.cht --to plain
same folder "$none" cheats sub --to plain

# --- The corpus: each batch in one run ------------------------------------
if [ -d "$corpus" ]; then
    for format in text tsv json; do
        same "corpus-decode-$format" "$corpus/gg_codes.txt" decode - --format "$format"
    done
    same corpus-convert-gg "$corpus/gg_codes.txt" convert - --format tsv
    same corpus-convert-par "$corpus/par_codes.txt" convert - --format json
    same corpus-convert-lorom "$corpus/gg_codes.txt" convert - --lorom --fastrom
    same corpus-encode "$corpus/gg_codes.txt" encode - --lorom --details --format json
    count=0
    for file in "$corpus"/cht/*.cht; do
        count=$((count + 1))
        base=$(basename "$file" .cht)
        same "corpus-cht-$count" "$none" cheats "corpus/cht/$base.cht" --to retroarch
        for target in snes9x snes9x-binary bsnes plain; do
            same "corpus-cht-$count-$target" "$none" \
                cheats "corpus/cht/$base.cht" --to "$target" -o "$base.$target"
        done
    done
else
    echo "wine-test: SKIPPED the corpus: $corpus is absent"
fi

# Every file either side wrote, byte for byte.
expect files-written "the files written are the same bytes on both sides" \
    diff -rq --no-dereference "$work/lin" "$work/win"

echo "wine-test: $passed checks passed, ${#failures[@]} failed"
[ ${#failures[@]} -eq 0 ]
