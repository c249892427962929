#!/usr/bin/env bash
# `cmake --install` into a fresh prefix (with a space in it) puts exactly the program, its
# manual page, the desktop entry, the AppStream file and the icon theme PNGs there; the PNGs show
# the icon the program carries (32 x 32 pixel for pixel), each drawn crisp at its own size, the
# installed program reports the project's version, and the installed tree passes the AppStream
# validator as a whole. Then make uninstall's script removes every installed file, leaving the
# prefix's other files, also under a DESTDIR.
#   install.sh BUILD_DIR ICON_PNG VERSION UNINSTALL_SH
set -euo pipefail
build=$1
icon_png=$2
version=$3
uninstall=$4

tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
prefix="$tmp/a prefix"
cmake --install "$build" --prefix "$prefix" >"$tmp/install.log" || { cat "$tmp/install.log"; exit 1; }
fail=0

sizes=(16 24 32 48 64 128 256)
expected=(bin/tplot share/man/man1/tplot.1 share/applications/tplot.desktop share/metainfo/tplot.metainfo.xml)
for s in "${sizes[@]}"; do
    expected+=("share/icons/hicolor/${s}x${s}/apps/tplot.png")
done
if ! diff <(printf '%s\n' "${expected[@]}" | sort) <(cd "$prefix" && find . -type f | sed 's|^\./||' | sort); then
    echo "the installed files differ from those expected (< expected, > installed)"
    fail=1
fi

# The installed program runs on its own: without a display it says so and ends with 1.
set +e
out=$(env -u DISPLAY -u WAYLAND_DISPLAY -u TPLOT_BACKEND "$prefix/bin/tplot" 2>&1)
rc=$?
set -e
if [ $rc -ne 1 ] || [[ "$out" != "tplot: no display"* ]]; then
    echo "installed bin/tplot without a display: exit $rc, said: $out"
    fail=1
fi
# The version is project()'s, with the commit only when the build was in a checkout.
out=$("$prefix/bin/tplot" --version)
if [[ ! "$out" =~ ^"tplot $version"( \(commit [0-9a-f]+(-dirty)?\))?$ ]]; then
    echo "installed bin/tplot --version said \"$out\", not tplot $version"
    fail=1
fi

icons="$prefix/share/icons/hicolor"
for s in "${sizes[@]}"; do
    size=$(identify -format '%w x %h' "$icons/${s}x${s}/apps/tplot.png" 2>&1 || true)
    [ "$size" = "$s x $s" ] || { echo "${s}x${s}/apps/tplot.png is $size"; fail=1; }
done

# 32 x 32: the compiled-in pixels exactly, as 0xAARRGGBB with transparent pixels 0.
convert "$icons/32x32/apps/tplot.png" -depth 8 rgba:- | od -An -v -tu1 |
    awk 'BEGIN { printf "32, 32" }
         { for (i = 1; i <= NF; ++i) v[n++] = $i }
         END { for (p = 0; p < n; p += 4) {
                   a = v[p + 3]
                   printf ", %.0f", a == 0 ? 0 : ((a * 256 + v[p]) * 256 + v[p + 1]) * 256 + v[p + 2]
               }
               printf "\n" }' >"$tmp/png32"
"$icon_png" --net-wm-icon >"$tmp/icon32"
cmp -s "$tmp/png32" "$tmp/icon32" || { echo "32x32/apps/tplot.png is not the program's icon"; fail=1; }
# Every size drawn at its own size, crisp: the icon's five colours and nothing blended, and the
# picture the icon tool draws at that size.
for s in "${sizes[@]}"; do
    png=$icons/${s}x${s}/apps/tplot.png
    colours=$(convert "$png" -alpha off -format '%k' info:)
    [ "$colours" -le 5 ] || { echo "${s}x${s}/apps/tplot.png has $colours colours, not the icon's 5"; fail=1; }
    "$icon_png" "$s" "$tmp/drawn.png"
    ae=$(compare -metric AE "$png" "$tmp/drawn.png" null: 2>&1 || true)
    [ "$ae" = 0 ] || { echo "${s}x${s}/apps/tplot.png differs from the icon drawn at $s in $ae pixels"; fail=1; }
done

desktop-file-validate "$prefix/share/applications/tplot.desktop" || fail=1
. "$(dirname "$0")/appstream.sh"
appstream validate-tree "$prefix" >"$tmp/tree.log" ||
    { cat "$tmp/tree.log"; fail=1; }

# Uninstalled, from the prefix as from a DESTDIR: the installed files go, a file of someone else's
# beside them stays. The manifest names the last install, the DESTDIR one, and still serves the
# prefix. A second run finds nothing left and succeeds.
mkdir -p "$prefix/share/applications"
echo other >"$prefix/share/applications/other.desktop"
DESTDIR="$tmp/stage" cmake --install "$build" --prefix /usr >"$tmp/install.log" || { cat "$tmp/install.log"; exit 1; }
files_in() { # DIR: its files, one a line
    (cd "$1" && find . -type f | sed 's|^\./||' | sort)
}
for place in "prefix:$prefix" "DESTDIR:$tmp/stage/usr"; do
    if [ "${place%%:*}" = prefix ]; then
        bash "$uninstall" "$build" "$prefix" >"$tmp/uninstall.log" 2>&1 || { cat "$tmp/uninstall.log"; fail=1; }
        want=share/applications/other.desktop
    else
        DESTDIR="$tmp/stage" bash "$uninstall" "$build" /usr >"$tmp/uninstall.log" 2>&1 ||
            { cat "$tmp/uninstall.log"; fail=1; }
        want=
    fi
    left=$(files_in "${place#*:}")
    [ "$left" = "$want" ] || { echo "after uninstalling from the ${place%%:*}, left: $left"; fail=1; }
done
bash "$uninstall" "$build" "$prefix" >"$tmp/uninstall.log" 2>&1 || { echo "a second uninstall failed"; fail=1; }
grep -qx "tplot: 0 files removed from $prefix" "$tmp/uninstall.log" ||
    { echo "a second uninstall said: $(cat "$tmp/uninstall.log")"; fail=1; }
exit $fail
