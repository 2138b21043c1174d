#!/usr/bin/env bash
# What ./run and ./test do about missing packages for a user who is not root,
# without installing anything: apt-get and sudo are stand-ins.
# Usage: install_deps_test.sh REPO
set -uo pipefail
repo=$1
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
mkdir "$tmp/bin" "$tmp/bin-sudo"
# apt-get records its arguments; the sudo stand-in runs what it is given.
printf '#!/bin/sh\necho "apt-get $*" >>"%s/apt.log"\nexit ${APT_STATUS:-0}\n' "$tmp" >"$tmp/bin/apt-get"
printf '#!/bin/sh\nexec "$@"\n' >"$tmp/bin-sudo/sudo"
chmod +x "$tmp/bin/apt-get" "$tmp/bin-sudo/sudo"

failures=0
total=0
check() {
    total=$((total + 1))
    if eval "$2"; then
        echo "ok   $1"
    else
        echo "FAIL $1"
        failures=$((failures + 1))
    fi
}

# install PATH-DIRS... : runs tonevault_install_deps as user 1000 with two
# packages missing; sets status, out and err.
install() {
    rm -f "$tmp/apt.log"
    local path
    path=$(IFS=:; echo "$*"):/usr/bin:/bin
    (
        # shellcheck source=../../scripts/deps.sh
        . "$repo/scripts/deps.sh"
        tonevault_missing_packages() { printf '%s\n' fonts-dejavu-core openbox; }
        id() { echo 1000; }
        command() {
            # Only the sudo stand-in counts as sudo, whatever this machine has.
            if [[ $1 == -v && $2 == sudo ]]; then
                [[ -x $tmp/bin-sudo/sudo && $PATH == *bin-sudo* ]]
                return
            fi
            builtin command "$@"
        }
        PATH=$path
        tonevault_install_deps
    ) >"$tmp/out" 2>"$tmp/err"
    status=$?
    out=$(cat "$tmp/out")
    err=$(cat "$tmp/err")
}

install "$tmp/bin"
check "no sudo: stops with an error" '((status != 0))'
check "no sudo: prints the exact install line" \
    '[[ $err == *"    apt-get update && apt-get install --no-install-recommends fonts-dejavu-core openbox"* ]]'
check "no sudo: says why" '[[ $err == *"sudo is not available"* ]]'
check "no sudo: runs nothing" '[[ ! -e $tmp/apt.log && $err != *"command not found"* ]]'

install "$tmp/bin" "$tmp/bin-sudo"
check "sudo: installs the missing packages" \
    '((status == 0)) && grep -q "install -y -qq --no-install-recommends fonts-dejavu-core openbox" "$tmp/apt.log"'
check "sudo: names them first" '[[ $out == *"fonts-dejavu-core openbox"* ]]'

APT_STATUS=100 install "$tmp/bin" "$tmp/bin-sudo"
check "failed install: stops with the line to run as root" \
    '((status != 0)) && [[ $err == *"apt-get install --no-install-recommends fonts-dejavu-core openbox"* ]]'

echo "$((total - failures)) passed, $failures failed"
((failures == 0))
