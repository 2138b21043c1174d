#!/usr/bin/env bash
# Checks tonevault-cli's manual page against tonevault-cli's own --help: an
# entry for every command, whose synopsis names every option of the command.
#   manual_page_test.sh PAGE TONEVAULT_CLI
set -euo pipefail
page=$1 cli=$2

failures=0
fail() {
    echo "FAIL: $*" >&2
    failures=$((failures + 1))
}

# The section of a --help text that starts with HEADING, up to a blank line.
help_section() {
    awk -v h="$1" '$0 == h {on = 1; next} on && NF == 0 {exit} on' | sed 's/^ *//'
}

# The page as plain text: roff's escaped dashes and font changes undone.
text=$(sed -e 's/\\-/-/g' -e 's/\\f[BIRP]//g' "$page")

commands=$("$cli" --help | help_section Subcommands: | awk '{print $1}')
[[ -n $commands ]] || fail "no commands in tonevault-cli --help"
for command in $commands; do
    # The entry's synopsis: the line after ".TP" that starts with the command.
    synopsis=$(grep -A1 -x '\.TP' <<<"$text" | grep -m1 "^$command " || true)
    if [[ -z $synopsis ]]; then
        fail "no entry for $command"
        continue
    fi
    for option in $("$cli" "$command" --help | help_section Options: | awk '{print $1}' |
        tr ',' '\n' | grep '^--' | grep -vx -- --help); do
        grep -qF -- "[$option" <<<"$synopsis" || grep -qF -- "|$option" <<<"$synopsis" ||
            fail "$command's synopsis lacks $option: $synopsis"
    done
done

[[ $failures -eq 0 ]] || exit 1
echo "manual page checked: $(wc -w <<<"$commands") commands"
