#!/usr/bin/env bash
# Checks a codeforge .deb without installing it: every file a user expects
# is in it, nothing lies outside /usr, the control fields are filled in
# (Depends worked out from the binaries), the man pages name every command
# that the packaged codeforge-cli has, and the packaged programs run with
# the packaged opcode table. With --lintian, lintian must find no error.
# Usage: check-deb.sh DEB [--no-window] [--lintian]
set -euo pipefail

deb=$(realpath "$1")
shift
window=1
lintian=0
for arg in "$@"; do
    case $arg in
    --no-window) window=0 ;;
    --lintian) lintian=1 ;;
    *)
        echo "usage: $0 DEB [--no-window] [--lintian]" >&2
        exit 2
        ;;
    esac
done

passed=0
failed=0
ok() {
    passed=$((passed + 1))
}
fail() {
    echo "FAIL: $*"
    failed=$((failed + 1))
}
check() { # check WHAT COMMAND...: the command succeeds
    local what=$1
    shift
    if "$@" >/dev/null 2>&1; then ok; else fail "$what"; fi
}

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

# 1. The files.
dpkg-deb --contents "$deb" | awk '{ print $6 }' | sed 's|^\./|/|; s|/$||' >"$scratch/contents"
expected=(
    /usr/bin/codeforge-cli
    /usr/share/codeforge/ops.txt
    /usr/share/codeforge/mnems.txt
    /usr/share/man/man1/codeforge-cli.1.gz
    /usr/share/bash-completion/completions/codeforge-cli
    /usr/share/doc/codeforge/copyright
    /usr/share/doc/codeforge/changelog.gz
)
if ((window)); then
    expected+=(
        /usr/bin/codeforge
        /usr/share/man/man1/codeforge.1.gz
        /usr/share/applications/codeforge.desktop
        /usr/share/icons/hicolor/16x16/apps/codeforge.png
        /usr/share/icons/hicolor/32x32/apps/codeforge.png
        /usr/share/icons/hicolor/scalable/apps/codeforge.svg
    )
fi
for path in "${expected[@]}"; do
    check "$path is not in the package" grep -qxF "$path" "$scratch/contents"
done
outside=$(grep -v -e '^/$' -e '^/usr$' -e '^/usr/' "$scratch/contents" || true)
outside+=$(grep -e '^/usr/local' "$scratch/contents" || true)
if [ -z "$outside" ]; then ok; else fail "files outside /usr or in /usr/local: $outside"; fi

# 2. The control fields.
field() { dpkg-deb --field "$deb" "$1"; }
check "Package is not codeforge" test "$(field Package)" = codeforge
check "Architecture is not $(dpkg --print-architecture)" \
    test "$(field Architecture)" = "$(dpkg --print-architecture)"
check "file name is not codeforge_VERSION_ARCH.deb" \
    test "$(basename "$deb")" = "codeforge_$(field Version)_$(field Architecture).deb"
check "Maintainer does not name The Codeforge developers" \
    grep -q '^The Codeforge developers <' <<<"$(field Maintainer)"
check "Section is empty" test -n "$(field Section)"
check "Description has no extended text" test "$(field Description | wc -l)" -gt 3
depends=$(field Depends)
depends_names=$(tr ',|' '\n' <<<"$depends" | awk '{ print $1 }')
libraries=(libc6 libstdc++6)
((window)) && libraries+=(libqt6widgets6)
for library in "${libraries[@]}"; do
    check "Depends lacks $library (dpkg-shlibdeps did not run?): $depends" \
        grep -qxF "$library" <<<"$depends_names"
done
check "copyright does not hold the MIT (Expat) licence" \
    sh -c "dpkg-deb --fsys-tarfile '$deb' | tar -xO ./usr/share/doc/codeforge/copyright |
           grep -q 'Permission is hereby granted, free of charge'"

# 3. The programs, as packaged, with the packaged data.
root=$scratch/root
dpkg-deb --extract "$deb" "$root"
cli=$root/usr/bin/codeforge-cli
check "codeforge-cli --version does not print the package's version" \
    grep -qx "codeforge $(field Version)" <<<"$("$cli" --version)"
details=$(cd "$scratch" && "$cli" details EA --data-dir "$root/usr/share/codeforge" 2>&1) || true
check "codeforge-cli details EA with the packaged table does not say NOP: $details" \
    grep -q 'Mnemonic *NOP' <<<"$details"
if ((window)); then
    check "codeforge --version does not print the package's version" \
        grep -qx "codeforge $(field Version)" <<<"$(env -u DISPLAY -u WAYLAND_DISPLAY \
            "$root/usr/bin/codeforge" --version)"
fi

# 4. The man pages: named for their program, every command of the packaged
#    codeforge-cli in its page, and no complaint from man itself.
mapfile -t commands < <("$cli" --help |
    awk '/^[A-Za-z]+:$/ { inside = ($0 == "Subcommands:"); next }
         inside && /^  [a-z]/ { print $1 }')
page=$(zcat "$root/usr/share/man/man1/codeforge-cli.1.gz")
check "codeforge-cli(1) is not titled CODEFORGE-CLI" grep -q '^\.TH CODEFORGE-CLI "1"' <<<"$page"
for command in "${commands[@]}"; do
    check "codeforge-cli(1) lacks the command $command" \
        grep -qF ".SS \"codeforge-cli $command " <<<"$page"
done
check "codeforge-cli(1) lacks EXIT STATUS" grep -qx '\.SH "EXIT STATUS"' <<<"$page"
if ((window)); then
    check "codeforge(1) is not titled CODEFORGE" \
        grep -q '^\.TH CODEFORGE "1"' <<<"$(zcat "$root/usr/share/man/man1/codeforge.1.gz")"
fi
if command -v man >/dev/null; then
    for page in "$root"/usr/share/man/man1/*.gz; do
        warnings=$(LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -l "$page" 2>&1 >/dev/null || true)
        if [ -z "$warnings" ]; then ok; else fail "man warns on $(basename "$page"): $warnings"; fi
    done
fi

# 5. lintian: errors fail, warnings are listed.
if ((lintian)); then
    if lintian --fail-on error --info --display-level '>=info' "$deb" >"$scratch/lintian" 2>&1; then
        ok
    else
        fail "lintian reports errors"
    fi
    echo "lintian: $(grep -c '^E:' "$scratch/lintian" || true) errors," \
        "$(grep -c '^W:' "$scratch/lintian" || true) warnings," \
        "$(grep -c '^I:' "$scratch/lintian" || true) notes"
    grep -E '^[EWI]:' "$scratch/lintian" || true
fi

echo "package check of $(basename "$deb"), $(du -k "$deb" | cut -f1) KiB:"
echo "$passed passed, $failed failed"
((failed == 0))
