#!/usr/bin/env bash
# Checks the bash completion of codeforge-cli against the program itself:
# every command that `codeforge-cli --help` lists and every option that
# `codeforge-cli COMMAND --help` prints must be offered, an option's value
# must complete as its help says (the words of {a,b,c}, a folder for DIR,
# nothing for an ADDRESS or hex digits XX, a file otherwise), a FILE argument
# must complete file names, and no option the program lacks may be offered.
# Commands the completion knows but the program does not have yet are not
# checked.
# Runs once as plain bash and once more with the bash-completion package's
# helpers loaded, when that package is installed.
# Usage: completion_test.sh PROGRAM COMPLETION_SCRIPT
set -euo pipefail

program=$(realpath "$1")
script=$(realpath "$2")

run_checks() {
    local mode=$1
    # shellcheck source=/dev/null
    source "$script"

    local failures=0 checks=0
    fail() {
        echo "FAIL ($mode): $*"
        failures=$((failures + 1))
    }

    # Sets COMPREPLY to what Tab offers for the words given, the last one
    # being the word completed.
    tab() {
        COMP_WORDS=("$@")
        COMP_CWORD=$((${#COMP_WORDS[@]} - 1))
        COMP_LINE="$*"
        COMP_POINT=${#COMP_LINE}
        COMPREPLY=()
        _codeforge_cli || true
    }
    # What Tab offers, sorted, on one line.
    offered() {
        tab "$@"
        if ((${#COMPREPLY[@]})); then
            printf '%s\n' "${COMPREPLY[@]}" | sort -u | paste -sd' '
        fi
    }

    # expect_offer WHAT WORD WORDS...: Tab after WORDS offers WORD.
    expect_offer() {
        local what=$1 want=$2 word
        shift 2
        checks=$((checks + 1))
        tab "$@"
        for word in "${COMPREPLY[@]}"; do
            [[ $word == "$want" ]] && return 0
        done
        fail "$what: '$*' <Tab> does not offer $want (offers: $(offered "$@"))"
    }

    # The files that path completion must find, in a folder of their own.
    local scratch
    scratch=$(mktemp -d)
    mkdir "$scratch/probe-folder"
    touch "$scratch/probe-file.cht"
    cd "$scratch"

    local main_help
    main_help=$("$program" --help)
    local -a commands
    mapfile -t commands < <(printf '%s\n' "$main_help" |
        awk '/^[A-Za-z]+:$/ { inside = ($0 == "Subcommands:"); next }
             inside && /^  [a-z]/ { print $1 }')
    if ((${#commands[@]} < 7)); then
        fail "found only ${#commands[@]} commands in '$program --help'"
    fi

    local command option
    for option in --help --version; do
        expect_offer "program option" "$option" codeforge-cli --
    done
    for command in "${commands[@]}"; do
        expect_offer "command" "$command" codeforge-cli ""
        expect_offer "command" "$command" codeforge-cli "${command:0:2}"

        local help
        help=$("$program" "$command" --help)
        # Option lines: "  -o,--output OUT   ...", "  --hirom Excludes: ...".
        local names type
        local -A known=([-h]=1 [--help]=1)
        while read -r names type; do
            local -a spellings
            IFS=, read -r -a spellings <<<"$names"
            for option in "${spellings[@]}"; do
                known[$option]=1
                [[ $option == -h || $option == --help ]] && continue
                expect_offer "option of $command" "$option" codeforge-cli "$command" "${option:0:2}"
                expect_offer "option of $command" "$option" codeforge-cli "$command" x "$option"
                case $type in
                "" | Excludes:* | Needs:* | INT* | UINT* | FLOAT*) ;;
                *"{"*"}"*)
                    local set=${type#*\{}
                    set=${set%%\}*}
                    local want got
                    want=$(tr ',' '\n' <<<"$set" | sort -u | paste -sd' ')
                    got=$(offered codeforge-cli "$command" x "$option" "")
                    checks=$((checks + 1))
                    [[ $got == "$want" ]] ||
                        fail "values of $command $option: offers '$got', the program takes '$want'"
                    got=$(offered codeforge-cli "$command" x "$option" "=")
                    checks=$((checks + 1))
                    [[ $got == "$want" ]] ||
                        fail "values of $command $option=: offers '$got', the program takes '$want'"
                    ;;
                DIR*)
                    expect_offer "folder after $command $option" probe-folder \
                        codeforge-cli "$command" x "$option" probe-
                    checks=$((checks + 1))
                    if [[ " $(offered codeforge-cli "$command" x "$option" probe-) " == *" probe-file.cht "* ]]; then
                        fail "$command $option takes a folder but offers files"
                    fi
                    ;;
                ADDRESS* | XX* | BUTTON@FRAME*)
                    # An address, a code, hex digits or buttons: typed, nothing offered.
                    checks=$((checks + 1))
                    [[ -z $(offered codeforge-cli "$command" x "$option" probe-) ]] ||
                        fail "$command $option takes typed hex but offers words"
                    ;;
                *)
                    expect_offer "file after $command $option" probe-file.cht \
                        codeforge-cli "$command" x "$option" probe-
                    ;;
                esac
            done
        done < <(printf '%s\n' "$help" |
            awk '/^[A-Za-z]+:$/ { inside = ($0 == "Options:"); next }
                 inside && /^  -/ {
                     # The names and the value type stand before the first
                     # gap of two blanks; the description after it.
                     line = substr($0, 3); sub(/  .*/, "", line)
                     split(line, field, " "); print field[1], field[2] }')

        # And nothing the program does not take: an option it dropped.
        tab codeforge-cli "$command" -
        for option in "${COMPREPLY[@]}"; do
            checks=$((checks + 1))
            [[ -n ${known[$option]+set} ]] ||
                fail "'$command -' <Tab> offers $option, which '$command --help' does not list"
        done
        unset known

        # A first argument named FILE completes file names; its option
        # values are skipped when counting arguments.
        local first
        first=$(printf '%s\n' "$help" |
            awk '/^[A-Za-z]+:$/ { inside = ($0 == "Positionals:"); next }
                 inside && /^  [A-Z]/ { print $1; exit }')
        if [[ $first == *FILE ]]; then
            expect_offer "file argument of $command" probe-file.cht codeforge-cli "$command" probe-
            expect_offer "file argument of $command" probe-folder codeforge-cli "$command" probe-
        fi
    done

    # Words around an option: the value after "=", an argument after a value.
    expect_offer "value after =" json codeforge-cli decode --format = j
    expect_offer "file after an option's value" probe-file.cht codeforge-cli cheats --to bsnes probe-
    expect_offer "file after an option's value" probe-file.cht codeforge-cli cheats --to = bsnes probe-
    checks=$((checks + 1))
    if [[ -n $(offered codeforge-cli cheats probe-file.cht probe-) ]]; then
        fail "a second argument of cheats offers files"
    fi
    checks=$((checks + 1))
    if [[ -n $(offered codeforge-cli decode --format json "") ]]; then
        fail "a code after 'decode --format json' offers words"
    fi

    cd /
    rm -rf "$scratch"
    echo "completion ($mode): $checks checks, $failures failed, commands: ${commands[*]}"
    ((failures == 0))
}

status=0
(run_checks "plain bash") || status=1
helpers=/usr/share/bash-completion/bash_completion
if [ -r "$helpers" ]; then
    (
        # The package's helpers expect an interactive shell's settings.
        set +euo pipefail
        # shellcheck source=/dev/null
        source "$helpers"
        set -euo pipefail
        run_checks "with bash-completion"
    ) || status=1
else
    echo "completion: $helpers not installed; checked without its helpers"
fi
exit "$status"
