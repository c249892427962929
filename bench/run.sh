#!/usr/bin/env bash
# Runs every benchmark against its floor on a private Xvfb and prints one table, which it keeps
# in BUILD_DIR/performance.md; exits with 1 when a target was missed (make bench-doc copies the
# table into docs/performance.md).
#   bench/run.sh BUILD_DIR
set -euo pipefail
build=${1:?usage: bench/run.sh BUILD_DIR}
root=$(cd "$(dirname "$0")/.." && pwd)
runs=${BENCH_RUNS:-15}
clicks=${BENCH_CLICKS:-25}

tmp=$(mktemp -d)
xvfb_pid=
cleanup() {
    [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null && wait "$xvfb_pid" 2>/dev/null
    rm -rf "$tmp"
}
trap cleanup EXIT

# Large enough for a 3840 x 2160 window at the designed position (192, 107); no window manager;
# no reset when the last client goes, which would refuse the next one for a moment.
Xvfb -displayfd 3 -screen 0 4096x2304x24 -nolisten tcp -noreset 3>"$tmp/display" 2>"$tmp/xvfb.log" &
xvfb_pid=$!
for _ in $(seq 100); do [ -s "$tmp/display" ] && break; sleep 0.05; done
[ -s "$tmp/display" ] || { cat "$tmp/xvfb.log" >&2; echo "Xvfb did not start" >&2; exit 1; }
export DISPLAY=":$(cat "$tmp/display")"
unset WAYLAND_DISPLAY

xvfb_version=$(dpkg-query -W -f='${Version}' xvfb 2>/dev/null || true)
{
    echo "Machine: $(nproc) CPUs, $(sed -n 's/^model name[[:space:]]*: //p' /proc/cpuinfo | head -1)," \
        "kernel $(uname -r), Xvfb ${xvfb_version:-unknown} (4096x2304x24, no window manager)," \
        "$(date -u '+%Y-%m-%d %H:%M UTC')."
    echo
    echo "| what | n | median | min | max | unit | ratio |"
    echo "|---|---|---|---|---|---|---|"
} >"$tmp/table"
cat "$tmp/table"
"$build/bench/draw_bench" 2>"$tmp/draw.log" | tee -a "$tmp/table"
"$build/bench/present_bench" 2>"$tmp/present.log" | tee -a "$tmp/table"
"$build/bench/measure" "$runs" "$clicks" "$build/tplot" "$build/bench/bare_xcb" "$build/bench/bare_xlib" |
    tee -a "$tmp/table"
# Wayland: weston nested in an Xvfb of its own.
"$build/bench/wayland_measure" "$runs" 2>"$tmp/wayland.log" | tee -a "$tmp/table" ||
    { cat "$tmp/wayland.log" >&2; exit 1; }
# The page (make web) beside a minimal Emscripten page, in headless chromium.
NODE_PATH="$build/npm/node_modules" node "$root/bench/web/measure.js" "$runs" 5 "$root/build/web" \
    "$root/build/wasm/bench/web/page" | tee -a "$tmp/table"

cp "$tmp/table" "$build/performance.md"
echo "(kept in $build/performance.md; make bench-doc puts it in docs/performance.md)"
bash "$root/bench/report.sh" check "$build/performance.md"
