#!/usr/bin/env bash
# make test-windows: both Windows builds, their unit, headless and GDI tests and the .exe's
# imports under Wine, the zip's contents, and tplot.exe end to end (tests/windows/wine_test.cpp,
# each test in an Xvfb of its own). One Wine prefix per run under build/windows, whose
# wineserver is stopped by WINEPREFIX at the end.
#   tests/windows/run.sh [ARCH...]    x86_64 and i686 when none is given
set -euo pipefail
cd "$(dirname "$0")/../.."
archs=("$@")
[ ${#archs[@]} -gt 0 ] || archs=(x86_64 i686)

for arch in "${archs[@]}"; do
    cmake --preset "windows-$arch"
    cmake --build --preset "windows-$arch" -j
done
# The end-to-end driver is a Linux program: it runs the X server and reads the pixels back.
cmake --preset release
cmake --build --preset release -j --target wine_e2e_tests

export WINEPREFIX=$PWD/build/windows/wineprefix
export WINEDEBUG=-all
# No .NET or HTML engine: nothing here uses them, and their installers would ask.
export WINEDLLOVERRIDES="mscoree,mshtml="
unset WAYLAND_DISPLAY

# An Xvfb of this run's own for the tests that ctest runs (the backend's open windows); Wine's
# desktop process stays on the display it started with, so the prefix is made there too.
# The end-to-end tests start a server per test, after this one's wineserver has gone.
xvfb_pid=
stop() {
    wineserver -k 2>/dev/null || true
    wineserver -w 2>/dev/null || true
    if [ -n "$xvfb_pid" ]; then
        kill "$xvfb_pid" 2>/dev/null || true
        wait "$xvfb_pid" 2>/dev/null || true
        xvfb_pid=
    fi
}
trap stop EXIT
number_file=$(mktemp)
Xvfb -displayfd 3 -screen 0 1600x1200x24 -nolisten tcp 3>"$number_file" >/dev/null 2>&1 &
xvfb_pid=$!
for _ in $(seq 100); do
    grep -q . "$number_file" && break
    sleep 0.1
done
export DISPLAY=:$(head -n1 "$number_file")
rm -f "$number_file"
[ "$DISPLAY" != ":" ] || { echo "Xvfb did not start" >&2; exit 1; }

rm -rf "$WINEPREFIX"
start=$(date +%s)
wineboot -i
wineserver -w
echo "Wine prefix made in $(($(date +%s) - start)) s"

failed=()
for arch in "${archs[@]}"; do
    echo "== $arch: unit, headless, GDI, backend, resources and imports under Wine"
    # On a terminal of their own (script's), so that Wine gives the programs a console in
    # which Ctrl+C can be pressed.
    script -qec "ctest --test-dir build/windows/$arch --output-on-failure" /dev/null </dev/null ||
        failed+=("$arch tests")
done
stop
unset DISPLAY

for arch in "${archs[@]}"; do
    dir=build/windows/$arch

    echo "== $arch: the zip"
    zip=$(ls "$dir"/tplot-*-windows-"$arch".zip)
    unpacked=$(mktemp -d)
    (cd "$unpacked" && cmake -E tar xf "$OLDPWD/$zip")
    if [ "$(ls "$unpacked")" != "$(printf 'LICENSE.txt\nREADME.txt\ntplot.exe')" ] || ! cmp -s "$unpacked/tplot.exe" "$dir/tplot.exe"; then
        echo "$zip does not hold exactly this tplot.exe, README.txt and LICENSE.txt: $(ls "$unpacked" | tr '\n' ' ')" >&2
        failed+=("$arch zip")
    elif ! cmp -s <(sed 's/$/\r/' LICENSE) "$unpacked/LICENSE.txt"; then
        echo "$zip: LICENSE.txt is not LICENSE with Windows' line ends" >&2
        failed+=("$arch zip licence")
    fi
    rm -rf "$unpacked"

    echo "== $arch: tplot.exe end to end under Wine"
    loader=/usr/lib/wine/wine
    [ "$arch" = x86_64 ] && loader=/usr/lib/wine/wine64
    TPLOT_WINE_EXE=$PWD/$dir/tplot.exe TPLOT_WINE_LOADER=$loader \
        TPLOT_SCREENSHOT=$PWD/build/windows/screenshot-$arch.ppm build/tests/wine_e2e_tests || failed+=("$arch e2e")
done

# Where mount namespaces are not permitted (a container, say), the memory test skips and says
# why: shown by running it once more without the capability they need, which root can drop.
if [ "$(id -u)" -eq 0 ]; then
    echo "== the memory test where mount namespaces are not permitted"
    log=build/windows/memory-without-namespaces.log
    if ! TPLOT_WINE_EXE=$PWD/build/windows/${archs[0]}/tplot.exe TPLOT_WINE_LOADER=/usr/lib/wine/wine \
        setpriv --bounding-set=-sys_admin --inh-caps=-sys_admin \
        build/tests/wine_e2e_tests --gtest_filter='WineMemory.*' >"$log" 2>&1 ||
        ! grep -q 'unshare -m with a bind mount is not permitted' "$log" || ! grep -q '^\[  SKIPPED \] 1 test' "$log"; then
        cat "$log"
        failed+=("the memory test without namespaces")
    fi
fi

if [ ${#failed[@]} -gt 0 ]; then
    echo "test-windows failed: ${failed[*]}" >&2
    exit 1
fi
echo "test-windows: all passed for ${archs[*]}"
