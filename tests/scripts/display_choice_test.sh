#!/usr/bin/env bash
# ./run's choice between the display it was started with and a private one,
# made from the environment without starting any server.
# Usage: display_choice_test.sh REPO
set -uo pipefail
repo=$1
# shellcheck source=../../scripts/display.sh
. "$repo/scripts/display.sh"

tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
printf '#!/bin/sh\nexit 0\n' >"$tmp/answers"
printf '#!/bin/sh\nexec sleep 30\n' >"$tmp/hangs"
chmod +x "$tmp/answers" "$tmp/hangs"

# A display number nobody serves: no socket, no lock, no TCP listener.
free=
for n in $(seq 90 199); do
    if [[ ! -e /tmp/.X11-unix/X$n && ! -e /tmp/.X$n-lock ]] &&
        ! (exec 3<>"/dev/tcp/127.0.0.1/$((6000 + n))") 2>/dev/null; then
        free=$n
        break
    fi
done
[[ -n $free ]] || { echo "no free display number to test with"; exit 1; }

failures=0
total=0
# case NAME PROBE EXPECTED(use|private) PLATFORM|REASON-SUBSTRING ENV...
# The real probe (xprop) meets the stale displays; the stand-ins play a live
# server and one that never answers.
case_() {
    local name=$1 probe=$2 expected=$3 detail=$4
    shift 4
    local got reason platform
    read -r got platform reason < <(
        unset DISPLAY WAYLAND_DISPLAY QT_QPA_PLATFORM
        export "$@"
        tonevault_display_probe=$probe
        tonevault_display_probe_seconds=1
        if tonevault_display_usable; then echo use "$tonevault_display_platform" -; else echo private - "$tonevault_display_reason"; fi
    )
    local ok=1
    total=$((total + 1))
    [[ $got == "$expected" ]] || ok=0
    if [[ $expected == use ]]; then
        [[ $platform == "$detail" ]] || ok=0
    else
        [[ $reason == *"$detail"* ]] || ok=0
    fi
    if ((ok)); then
        echo "ok   $name"
    else
        echo "FAIL $name: got '$got' platform '$platform' reason '$reason'"
        failures=$((failures + 1))
    fi
}

case_ "no display at all" xprop private "No display found" _X=1
case_ "empty DISPLAY counts as none" xprop private "No display found" DISPLAY=
case_ "stale local DISPLAY" xprop private "DISPLAY=:$free cannot be opened" DISPLAY=:$free
case_ "stale forwarded DISPLAY" xprop private "DISPLAY=127.0.0.1:$free.0 cannot be opened" DISPLAY=127.0.0.1:$free.0
case_ "DISPLAY that never answers" "$tmp/hangs" private "cannot be opened" DISPLAY=:$free
case_ "live DISPLAY" "$tmp/answers" use xcb DISPLAY=:$free
case_ "offscreen left in the environment" "$tmp/answers" use xcb DISPLAY=:$free QT_QPA_PLATFORM=offscreen
case_ "Wayland only" xprop private "WAYLAND_DISPLAY=wayland-0" WAYLAND_DISPLAY=wayland-0
case_ "Wayland chosen by the user" xprop use wayland WAYLAND_DISPLAY=wayland-0 QT_QPA_PLATFORM=wayland
case_ "Wayland chosen but absent" xprop private "No display found" QT_QPA_PLATFORM=wayland

echo "$((total - failures)) passed, $failures failed"
((failures == 0))
