#!/usr/bin/env bash
# Drives tonevault-cli's bash completion as bash would on a Tab press, and
# checks its commands and options against tonevault-cli's own --help.
#   completion_test.sh COMPLETION TONEVAULT_CLI
set -uo pipefail
completion=$1 cli=$2

bash_completion=/usr/share/bash-completion/bash_completion
[[ -f $bash_completion ]] || { echo "FAIL: bash-completion is missing (./test installs it)" >&2; exit 1; }
# shellcheck source=/dev/null
source "$bash_completion"
# shellcheck source=/dev/null
source "$completion" || { echo "FAIL: the completion does not load" >&2; exit 1; }

failures=0
fail() {
    echo "FAIL: $*" >&2
    failures=$((failures + 1))
}

tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
errors=$tmp/errors

fn=$(complete -p tonevault-cli 2>/dev/null | sed -n 's/.* -F \([^ ]*\) .*/\1/p')
[[ -n $fn ]] || { echo "FAIL: no completion function registered for tonevault-cli" >&2; exit 1; }

# The sorted, space-separated completions of a command line, completed at
# its end. The line is split as bash splits it: at blanks, with "=" a word of
# its own.
completions() {
    local line=$1 word
    local -a words=()
    read -r -a words <<<"${line//=/ = }"
    [[ $line == *' ' ]] && words+=("")
    COMP_WORDS=("${words[@]}")
    COMP_CWORD=$((${#words[@]} - 1))
    COMP_LINE=$line
    COMP_POINT=${#line}
    COMPREPLY=()
    "$fn" tonevault-cli "${words[-1]}" "${words[-2]:-}" 2>"$errors"
    [[ -s $errors ]] && echo "FAIL: '$line<Tab>' wrote to standard error: $(cat "$errors")" >&2
    for word in "${COMPREPLY[@]}"; do echo "$word"; done | LC_ALL=C sort | paste -sd ' ' -
}

expect() {
    local line=$1 want=$2 got
    got=$(completions "$line")
    [[ $got == "$want" ]] || fail "'$line<Tab>' gave '$got', not '$want'"
}

# --- Commands and options, against --help -------------------------------------
# The section of a --help text that starts with HEADING, up to a blank line.
help_section() {
    awk -v h="$1" '$0 == h {on = 1; next} on && NF == 0 {exit} on' | sed 's/^ *//'
}
commands=$("$cli" --help | help_section Subcommands: | awk '{print $1}' | LC_ALL=C sort | paste -sd ' ' -)
[[ -n $commands ]] || fail "no commands in tonevault-cli --help"
expect 'tonevault-cli ' "$commands"
expect 'tonevault-cli sh' show
expect 'tonevault-cli --version s' "$(tr ' ' '\n' <<<"$commands" | grep '^s' | paste -sd ' ' -)"

# The long options of a --help text.
long_options() {
    help_section Options: | awk '{print $1}' | tr ',' '\n' | grep '^--' | LC_ALL=C sort | paste -sd ' ' -
}
expect 'tonevault-cli --' "$("$cli" --help | long_options)"
for command in $commands; do
    want=$("$cli" "$command" --help | long_options)
    got=$(completions "tonevault-cli $command --" | tr ' ' '\n' | grep -vx -- -- | paste -sd ' ' -)
    [[ $got == "$want" ]] || fail "$command's options: completed '$got', --help lists '$want'"
done
expect 'tonevault-cli find x.ktb --' '-- --help --json --type'
expect 'tonevault-cli set --slot U23 x.ktb --d' --dry-run
expect 'tonevault-cli copy -' '--dry-run --from --help'

# --- Slots ----------------------------------------------------------------------
all_slots=$(completions 'tonevault-cli export x.ktb ')
[[ $(wc -w <<<"$all_slots") -eq 80 ]] || fail "not 80 slots: $all_slots"
for slot in 1 40 U01 U04 U11 U94; do
    grep -qw "$slot" <<<"$all_slots" || fail "slot $slot is not completed"
done
for slot in 0 41 U00 U05 U95; do
    grep -qw "$slot" <<<"$all_slots" && fail "slot $slot is completed"
done
expect 'tonevault-cli show --slot U1' 'U11 U12 U13 U14'
expect 'tonevault-cli get --slot=U9' 'U91 U92 U93 U94'
expect 'tonevault-cli diff --slot u2' 'u21 u22 u23 u24'
expect 'tonevault-cli swap x.ktb U11 U0' 'U01 U02 U03 U04'
expect 'tonevault-cli move --dry-run x.ktb 3' '3 30 31 32 33 34 35 36 37 38 39'
expect 'tonevault-cli copy --from old.ktb --dry-run x.ktb 1 4' '4 40'
expect 'tonevault-cli clear x.ktb a' all
expect 'tonevault-cli export - U1' 'U11 U12 U13 U14' # "-" is the bank
expect 'tonevault-cli swap x.ktb 1 2 ' ''

# --- Field names ----------------------------------------------------------------
expect 'tonevault-cli get x.ktb DlyT' 'DlyTime1 DlyTime2 DlyType'
expect 'tonevault-cli get --slot U23 x.ktb Name ModV' 'ModValue1 ModValue2 ModValue3'
expect 'tonevault-cli set x.kt9 RevT' 'RevType='
expect 'tonevault-cli set --all x.ktb Na' 'Name='
expect 'tonevault-cli set x.kt9 RevType=H' ''
expect 'tonevault-cli find x.ktb -- Dly' 'DlyFeedback DlyLevel DlyOn DlyTime1 DlyTime2 DlyType'
expect 'tonevault-cli find x.ktb -- RevOn=On Not' 'Notes'
expect 'tonevault-cli find x.ktb -- DlyTime1\>3' ''
# All 44 values and the four texts, as tonevault-cli names them.
fields=$(completions 'tonevault-cli get x.kt9 ')
[[ $(wc -w <<<"$fields") -eq 48 ]] || fail "not 48 field names: $fields"
for field in $fields; do
    "$cli" get --type kt9 - "$field" </dev/null >/dev/null 2>&1 ||
        fail "tonevault-cli get does not take the completed field $field"
done

# --- File names by what each argument takes -----------------------------------
mkdir "$tmp/files"
cd "$tmp/files" || exit 1
mkdir sets
touch live.ktb OLD.KTB lead.kt9 rhythm.kt8 notes.txt sets/inner.ktb
expect 'tonevault-cli list ' 'OLD.KTB live.ktb sets'
expect 'tonevault-cli check ' 'lead.kt9 rhythm.kt8 sets'
expect 'tonevault-cli show ' 'OLD.KTB lead.kt9 live.ktb rhythm.kt8 sets'
expect 'tonevault-cli show - ' 'OLD.KTB lead.kt9 live.ktb rhythm.kt8 sets'
expect 'tonevault-cli diff lead.kt9 l' 'lead.kt9 live.ktb'
expect 'tonevault-cli find --json ' 'OLD.KTB lead.kt9 live.ktb rhythm.kt8 sets'
expect 'tonevault-cli list sets/' 'sets/inner.ktb'
expect 'tonevault-cli export live.ktb U11 ' 'lead.kt9 rhythm.kt8 sets'
expect 'tonevault-cli import live.ktb U11 ' 'lead.kt9 rhythm.kt8 sets'
expect 'tonevault-cli import ' 'OLD.KTB live.ktb sets'
expect 'tonevault-cli unpack live.ktb ' 'sets'
expect 'tonevault-cli pack ' 'sets'
expect 'tonevault-cli pack sets ' 'OLD.KTB live.ktb sets'
expect 'tonevault-cli copy --from ' 'OLD.KTB live.ktb sets'
expect 'tonevault-cli repair lead.kt9 ' ''
expect 'tonevault-cli show --type ' 'kt9 ktb'

# --- The history's commands and entries -----------------------------------------
mkdir -p "$tmp/state/tonevault/history"
touch "$tmp/state/tonevault/history/2026-12-17T09-41-05Z-closed.ktb" \
    "$tmp/state/tonevault/history/2026-12-17T10-00-00Z-cleared.ktb"
export XDG_STATE_HOME=$tmp/state
expect 'tonevault-cli history ' 'restore show'
expect 'tonevault-cli history s' 'show'
expect 'tonevault-cli history --json ' 'restore show'
for sub in show restore; do
    want=$("$cli" history "$sub" --help | long_options)
    got=$(completions "tonevault-cli history $sub --")
    [[ $got == "$want" ]] || fail "history $sub's options: completed '$got', --help lists '$want'"
done
expect 'tonevault-cli history show 2026-12-17T1' '2026-12-17T10-00-00Z-cleared.ktb'
expect 'tonevault-cli history show --slot U13 2026-12-17T0' '2026-12-17T09-41-05Z-closed.ktb'
expect 'tonevault-cli history restore 2026-12-17T09-41-05Z-closed.ktb ' 'OLD.KTB live.ktb sets'
expect 'tonevault-cli history restore --force x ' 'OLD.KTB live.ktb sets'

[[ $failures -eq 0 ]] || exit 1
echo "completion checked"
