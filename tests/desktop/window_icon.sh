#!/usr/bin/env bash
# The real program under its own Xvfb: its window carries our icon (_NET_WM_ICON, pixel for
# pixel what icon_png --net-wm-icon prints) and the class the desktop entry names (WM_CLASS).
#   window_icon.sh TPLOT ICON_PNG
set -euo pipefail
tplot=$1
icon_png=$2

tmp=$(mktemp -d)
xvfb_pid=""
tplot_pid=""
# Ends a process we started: politely, then for sure after 5 s.
stop() {
    kill "$1" 2>/dev/null || return 0
    for _ in $(seq 50); do
        kill -0 "$1" 2>/dev/null || break
        sleep 0.1
    done
    kill -9 "$1" 2>/dev/null || true
    wait "$1" 2>/dev/null || true
}
cleanup() {
    [ -z "$tplot_pid" ] || stop "$tplot_pid"
    [ -z "$xvfb_pid" ] || stop "$xvfb_pid"
    rm -rf "$tmp"
}
trap cleanup EXIT

# A display of our own: Xvfb picks a free number and writes it to fd 3.
Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$tmp/display" 2>"$tmp/xvfb.log" &
xvfb_pid=$!
for _ in $(seq 100); do
    [ -s "$tmp/display" ] && break
    sleep 0.1
done
[ -s "$tmp/display" ] || { echo "Xvfb did not start:"; cat "$tmp/xvfb.log"; exit 1; }
export DISPLAY=":$(cat "$tmp/display")"
unset WAYLAND_DISPLAY TPLOT_BACKEND

"$tplot" 2>"$tmp/tplot.log" &
tplot_pid=$!
win=""
for _ in $(seq 100); do
    win=$(xdotool search --pid "$tplot_pid" --name 'T\(x\)' 2>/dev/null | head -n1) || true
    [ -n "$win" ] && break
    sleep 0.1
done
[ -n "$win" ] || { echo "no tplot window appeared:"; cat "$tmp/tplot.log"; exit 1; }

fail=0
class=$(xprop -id "$win" WM_CLASS)
if [ "$class" != 'WM_CLASS(STRING) = "tplot", "tplot"' ]; then
    echo "wrong window class (the desktop entry says StartupWMClass=tplot): $class"
    fail=1
fi
xprop -id "$win" -notype -f _NET_WM_ICON 32c _NET_WM_ICON | sed 's/^_NET_WM_ICON = //' >"$tmp/actual"
"$icon_png" --net-wm-icon >"$tmp/expected"
if ! cmp -s "$tmp/actual" "$tmp/expected"; then
    echo "the window's _NET_WM_ICON is not our icon:"
    echo "  expected: $(cut -c1-120 "$tmp/expected")..."
    echo "  actual:   $(cut -c1-120 "$tmp/actual")..."
    fail=1
fi
exit $fail
