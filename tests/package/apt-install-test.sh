#!/usr/bin/env bash
# Installs a codeforge .deb with apt, uses it as a person would from outside
# the source tree (the programs, their opcode table, the man page, the bash
# completion), removes it again and checks that the machine's packages are
# as they were. Needs root. Refuses to run where codeforge is installed
# already, since it could not leave that machine as it found it.
# Usage: apt-install-test.sh DEB [SOURCE_DIR]
#   SOURCE_DIR: the sources the package was built from; their data/ folder
#   is hidden while the installed programs run, so they must use their own.
set -euo pipefail

deb=$(realpath "$1")
source_dir=${2:-}

installed() {
    dpkg-query -W -f='${Status}' codeforge 2>/dev/null | grep -q 'install ok installed'
}
package_list() {
    dpkg-query -W -f='${Package} ${Version} ${Status}\n' | grep -v ' not-installed$' | sort
}

if installed; then
    echo "FAIL: codeforge is installed on this machine already; remove it first" \
        "(apt-get remove codeforge)"
    exit 1
fi

passed=0
failed=0
fail() {
    echo "FAIL: $*"
    failed=$((failed + 1))
}
check() { # check WHAT COMMAND...: the command succeeds
    local what=$1
    shift
    if "$@" >/dev/null 2>&1; then passed=$((passed + 1)); else fail "$what"; fi
}

scratch=$(mktemp -d)
chmod 755 "$scratch" # apt's download user reads the .deb from here
before=$scratch/packages-before
package_list >"$before"
cleanup() {
    if installed; then
        DEBIAN_FRONTEND=noninteractive apt-get remove -y -qq codeforge >/dev/null || true
    fi
    rm -rf "$scratch"
}
trap cleanup EXIT

cp "$deb" "$scratch/"
cd "$scratch"
echo "installing $(basename "$deb") with apt"
DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends \
    ./codeforge_*.deb >"$scratch/install.log" 2>&1 || { cat "$scratch/install.log"; exit 1; }
check "codeforge is not installed after apt-get install" installed
version=$(dpkg-query -W -f='${Version}' codeforge)

# The programs, run from a folder without ops.txt and mnems.txt.
mkdir "$scratch/elsewhere"
cd "$scratch/elsewhere"
check "codeforge-cli is not /usr/bin/codeforge-cli" test "$(command -v codeforge-cli)" = /usr/bin/codeforge-cli
out=$(codeforge-cli --version)
check "codeforge-cli --version prints '$out'" test "$out" = "codeforge $version"

# With the source tree's data/ hidden, the Details can only come from the
# installed table.
hide_sources() {
    if [ -n "$source_dir" ] && [ -d "$source_dir/data" ] && unshare --mount true 2>/dev/null; then
        # shellcheck disable=SC2016 # expanded by the inner sh
        unshare --mount --propagation private \
            sh -c 'mount -t tmpfs none "$1" && shift && exec "$@"' sh "$source_dir/data" "$@"
    else
        "$@"
    fi
}
out=$(hide_sources codeforge-cli decode 3C6D-7DDD) || true
for line in 'ROM Address        8200' 'SNESAdvance Patch  8000=EA' 'Mnemonic           NOP'; do
    check "codeforge-cli decode 3C6D-7DDD lacks '$line': $out" grep -qxF "$line" <<<"$out"
done
check "codeforge --version fails without a display" \
    test "$(env -u DISPLAY -u WAYLAND_DISPLAY codeforge --version)" = "codeforge $version"
# The window starts (its libraries are all there) and runs until stopped.
status=0
QT_QPA_PLATFORM=offscreen timeout 5 codeforge >/dev/null 2>&1 || status=$?
check "the window ended by itself with status $status" test "$status" -eq 124

# The man pages.
out=$(man -w codeforge-cli 2>&1) || true
check "man -w codeforge-cli says '$out'" test "$out" = /usr/share/man/man1/codeforge-cli.1.gz
out=$(man -w codeforge 2>&1) || true
check "man -w codeforge says '$out'" test "$out" = /usr/share/man/man1/codeforge.1.gz
out=$(MANPAGER=cat MANWIDTH=80 man codeforge-cli 2>&1) || true
check "man codeforge-cli shows no generated page" grep -qE '^ *codeforge-cli +- +convert +SNES' <<<"$out"
check "man codeforge-cli lacks the decode command" grep -q 'codeforge-cli decode \[OPTIONS\]' <<<"$out"

# The completion, loaded as bash loads it: by bash-completion on first use
# where that package is installed, else by sourcing the installed file.
completion=/usr/share/bash-completion/completions/codeforge-cli
# shellcheck disable=SC2016 # expanded by the inner bash
out=$(bash --norc -c '
    if [ -r /usr/share/bash-completion/bash_completion ]; then
        . /usr/share/bash-completion/bash_completion
        _completion_loader codeforge-cli
    else
        . "$1"
    fi
    complete -p codeforge-cli
    COMP_WORDS=(codeforge-cli de); COMP_CWORD=1; COMPREPLY=()
    "$(complete -p codeforge-cli | sed "s/.*-F \([^ ]*\) .*/\1/")"
    printf "%s\n" "${COMPREPLY[@]}" | sort' bash "$completion" 2>&1) || true
check "bash does not load the completion: $out" grep -q '^complete -F _codeforge_cli codeforge-cli$' <<<"$out"
check "Tab after 'codeforge-cli de' does not offer decode and details: $out" \
    test "$(tail -n 2 <<<"$out" | paste -sd' ')" = "decode details"

# Remove it, and nothing of it is left.
cd /
echo "removing codeforge with apt"
DEBIAN_FRONTEND=noninteractive apt-get remove -y -qq codeforge >"$scratch/remove.log" 2>&1 ||
    { cat "$scratch/remove.log"; fail "apt-get remove codeforge failed"; }
check "codeforge is still installed after apt-get remove" test ! -e /usr/bin/codeforge-cli
for path in /usr/bin/codeforge /usr/share/codeforge /usr/share/doc/codeforge \
    /usr/share/man/man1/codeforge-cli.1.gz "$completion"; do
    check "$path is left after apt-get remove" test ! -e "$path"
done
changes=$(diff "$before" <(package_list) || true)
if [ -z "$changes" ]; then
    passed=$((passed + 1))
else
    fail "the installed packages differ from before: $changes"
fi

echo "apt install test of codeforge $version:"
echo "$passed passed, $failed failed"
((failed == 0))
