#!/usr/bin/env bash
# The Windows build's tplot.ico, as its writer makes it, read back by ImageMagick on Linux: each
# size Windows asks for once (16, 20, 24, 32, 40, 48, 64, 256), the small ones as bitmaps and
# the 256 px one as a PNG, each the very picture the icon code draws at that size.
#   ico.sh ICON_ICO ICON_PNG
set -euo pipefail
icon_ico=$1
icon_png=$2
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
fail=0
"$icon_ico" "$tmp/tplot.ico"
entries=$(identify -format '%m %wx%h\n' "$tmp/tplot.ico")
want=$(printf 'ICO %sx%s\n' 16 16 20 20 24 24 32 32 40 40 48 48 64 64; echo "PNG 256x256")
if [ "$entries" != "$want" ]; then
    printf 'tplot.ico holds:\n%s\nnot:\n%s\n' "$entries" "$want"
    fail=1
fi
i=0
for s in 16 20 24 32 40 48 64 256; do
    "$icon_png" "$s" "$tmp/drawn.png"
    ae=$(compare -metric AE "ico:$tmp/tplot.ico[$i]" "$tmp/drawn.png" null: 2>&1 || true)
    [ "$ae" = 0 ] || { echo "the $s px image differs from the icon drawn at $s in $ae pixels"; fail=1; }
    i=$((i + 1))
done
exit $fail
