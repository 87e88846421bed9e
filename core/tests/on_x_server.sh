#!/usr/bin/env bash
# Runs a test program on a private X server (Xvfb), with the window manager given as
# the first argument or with none ("none"), and stops both afterwards.
set -euo pipefail
manager=$1
shift
xvfb_log=$(mktemp)
Xvfb -displayfd 4 -screen 0 1280x1024x24 -nolisten tcp 4>"$xvfb_log.fd" 2>"$xvfb_log" &
xvfb=$!
wm=
cleanup() {
    [ -n "$wm" ] && kill "$wm" 2>/dev/null || true
    kill "$xvfb" 2>/dev/null || true
    wait 2>/dev/null || true
    rm -f "$xvfb_log" "$xvfb_log.fd"
}
trap cleanup EXIT
for _ in $(seq 100); do
    [ -s "$xvfb_log.fd" ] && break
    sleep 0.05
done
number=$(head -n1 "$xvfb_log.fd")
[ -n "$number" ] || { echo "Xvfb did not start: $(cat "$xvfb_log")" >&2; exit 1; }
export DISPLAY=:$number QT_QPA_PLATFORM=xcb
if [ "$manager" != none ]; then
    "$manager" >/dev/null 2>&1 &
    wm=$!
    # Until it manages the screen: it announces itself on the root window.
    for _ in $(seq 100); do
        if command -v xprop >/dev/null; then
            xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && break
        elif ((_ >= 20)); then
            break
        fi
        sleep 0.1
    done
fi
"$@"
