#!/usr/bin/env bash
# Prints codeforge-cli's help the way help2man reads it: the program's own
# --help, then a "Commands" section with each command's --help as one
# sub-section headed by its usage line. The list of commands is read from
# the program's help, so a new command shows up in the man page by itself.
# Usage: help-for-man.sh PROGRAM --help|--version
set -euo pipefail

program=$1
option=${2:---help}

if [ "$option" != "--help" ]; then
    exec "$program" "$option"
fi

main_help=$("$program" --help)
printf '%s\n' "$main_help"

# The last paragraph of the program's help is its footer; CLI11 repeats it
# under each command that has none of its own.
footer=$(printf '%s\n' "$main_help" | awk 'BEGIN { RS = "" } { last = $0 } END { print last }')

mapfile -t commands < <(printf '%s\n' "$main_help" |
    awk '/^[A-Za-z]+:$/ { inside = ($0 == "Subcommands:"); next }
         inside && /^  [a-z]/ { print $1 }')

printf '\n*Commands*\n'
for command in "${commands[@]}"; do
    "$program" "$command" --help |
        awk -v footer="$footer" '
            BEGIN { n = split(footer, drop, "\n"); for (i = 1; i <= n; i++) skip[drop[i]] = 1 }
            NR == 1 { summary = $0; next }
            # The usage line heads the sub-section; help2man wants the
            # heading to end in a colon and the next line indented.
            /^Usage: / { sub(/^Usage: /, ""); print $0 ":"; print "  " summary; next }
            # Option groups and the help option of each command add nothing
            # here; "Options:" would also start a new section in help2man.
            /^(Positionals|Options):$/ { next }
            /^  -h,--help / { next }
            $0 in skip { next }
            { print }'
    printf '\n'
done
