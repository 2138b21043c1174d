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
# It also talks as apt does, which the user sees only when it fails.
printf '#!/bin/sh\necho "apt-get $*" >>"%s/apt.log"\necho "Selecting previously unselected package $*"\nexit ${APT_STATUS:-0}\n' "$tmp" >"$tmp/bin/apt-get"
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
        export TMPDIR=$tmp # apt's log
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
check "sudo: one line per step, apt's talk kept out" \
    '[[ $out != *"Selecting previously"* ]] && (($(wc -l <<<"$out") <= 4))'
check "sudo: says where apt's log is" '[[ $out == *"apt'"'"'s log: "* ]]'

APT_STATUS=100 install "$tmp/bin" "$tmp/bin-sudo"
check "failed install: stops with the line to run as root" \
    '((status != 0)) && [[ $err == *"apt-get install --no-install-recommends fonts-dejavu-core openbox"* ]]'


APT_STATUS=100 install "$tmp/bin" "$tmp/bin-sudo"
check "failed install: shows apt's log" '[[ $err == *"Selecting previously unselected package"* ]]'

# The missing packages come from one dpkg-query for the whole list; a package
# dpkg does not know, or knows but has not installed, is missing.
printf '%s\n' '#!/bin/sh' "echo called >>\"$tmp/dpkg.log\"" \
    'echo "cmake install ok installed"' 'echo "openbox deinstall ok config-files"' \
    'echo "dpkg-query: no packages found matching fonts-dejavu-core" >&2' 'exit 1' \
    >"$tmp/bin/dpkg-query"
chmod +x "$tmp/bin/dpkg-query"
missing=$(
    . "$repo/scripts/deps.sh"
    TONEVAULT_PACKAGES=(cmake openbox fonts-dejavu-core)
    PATH=$tmp/bin:$PATH tonevault_missing_packages
)
check "missing: what is not installed, in order" '[[ $missing == $'"'"'openbox\nfonts-dejavu-core'"'"' ]]'
check "missing: one dpkg-query" '(($(wc -l <"$tmp/dpkg.log") == 1))'

echo "$((total - failures)) passed, $failures failed"
((failures == 0))
