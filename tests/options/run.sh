#!/usr/bin/env bash
# Each window system left out by its build option (TPLOT_WAYLAND=OFF, TPLOT_X11=OFF), in
# build/options-<system>: the configure step finds none of that system's pkg-config files,
# tplot links none of its libraries, and the unit and headless tests pass.
set -euo pipefail
cd "$(dirname "$0")/../.."

fail() {
    echo "options: $*" >&2
    exit 1
}

# What belongs to each system: its pkg-config modules, its shared libraries, its symbols.
modules_of() {
    case $1 in
    wayland) echo '^(wayland-|libdecor|libweston|weston)' ;;
    x11) echo '^(xcb|x11|xau|xdmcp|xext|xtst|xres|xrender|xfixes|xi|xrandr|xproto|xorg)' ;;
    esac
}
libraries_of() {
    case $1 in
    wayland) echo 'libwayland-|libdecor' ;;
    x11) echo 'libxcb|libX|libxau|libxdmcp' ;;
    esac
}
symbols_of() {
    case $1 in
    wayland) echo ' (wl_|libdecor_)' ;;
    x11) echo ' (xcb_|Xau|Xdmcp)' ;;
    esac
}

# Fails when `exe` links a library or carries a symbol of `system`, shared or linked in.
check_links_none_of() {
    local exe=$1 system=$2
    local needed
    needed=$(readelf -d "$exe" | sed -n 's/.*(NEEDED).*\[\(.*\)\]/\1/p')
    [ -n "$needed" ] || fail "$exe: readelf found no NEEDED entries"
    if grep -E "$(libraries_of "$system")" <<<"$needed"; then
        fail "$exe links a library of $system"
    fi
    # Captured whole: under pipefail, a head that stops reading would make a match look like none.
    local symbols
    symbols=$(nm "$exe" | grep -E "$(symbols_of "$system")" || true)
    if [ -n "$symbols" ]; then
        head -5 <<<"$symbols"
        fail "$exe carries $system's symbols"
    fi
}

# A pkg-config directory with every module the machine has but the left-out system's.
pc_without() {
    local system=$1 dir=$2 d f name
    rm -rf "$dir"
    mkdir -p "$dir"
    IFS=: read -ra dirs <<<"$(pkg-config --variable pc_path pkg-config)"
    for d in "${dirs[@]}"; do
        for f in "$d"/*.pc; do
            [ -e "$f" ] || continue
            name=$(basename "$f" .pc)
            grep -qiE "$(modules_of "$system")" <<<"$name" && continue
            [ -e "$dir/$name.pc" ] || ln -s "$f" "$dir/$name.pc"
        done
    done
    if PKG_CONFIG_LIBDIR=$dir pkg-config --list-all | cut -d' ' -f1 | grep -iE "$(modules_of "$system")"; then
        fail "$dir still offers $system's modules"
    fi
}

# The check itself must see a library that is there: the full build links both systems' code.
self_check() {
    local exe=$1 system
    for system in wayland x11; do
        if (check_links_none_of "$exe" "$system") >/dev/null 2>&1; then
            fail "the check finds nothing of $system in $exe, which has it"
        fi
    done
}

for off in wayland x11; do
    build=build/options-$off
    pc=$build/pkgconfig-without-$off
    option=TPLOT_${off^^}
    pc_without "$off" "$pc"
    # A fresh configure each time, so that no cache remembers a module found before.
    rm -f "$build/CMakeCache.txt"
    # The end-to-end tier (not built here) finds Xlib without pkg-config: kept from looking
    # where X11 is left out, the configure step shows it needs no X package at all.
    extra=()
    [ "$off" = x11 ] && extra+=(-DCMAKE_DISABLE_FIND_PACKAGE_X11=TRUE)
    PKG_CONFIG_LIBDIR=$(realpath "$pc") PKG_CONFIG_PATH= \
        cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Release -DTPLOT_WERROR=ON -D"$option"=OFF "${extra[@]}"
    targets=(tplot unit_tests headless_tests mpfr_tests)
    [ "$off" = x11 ] || targets+=(x11_unit_tests)
    cmake --build "$build" -j"$(nproc)" --target "${targets[@]}"
    ctest --test-dir "$build" -L 'unit|headless' -j2 --output-on-failure
    check_links_none_of "$build/tplot" "$off"
    # Without the system, main names only the other one when there is no display.
    rc=0
    out=$(env -i "$build/tplot" 2>&1) || rc=$?
    case $off in
    wayland) want="tplot: no display: DISPLAY is not set" ;;
    x11) want="tplot: no display: WAYLAND_DISPLAY is not set" ;;
    esac
    [ "$rc" -eq 1 ] && [ "$out" = "$want" ] || fail "$build/tplot with no display: exit $rc, said: $out"
    echo "options: $option=OFF configures without $off's packages, links none of them, passes its tests"
done
if [ -x build/tplot ]; then
    self_check build/tplot
fi
