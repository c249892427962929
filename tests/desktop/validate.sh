#!/usr/bin/env bash
# The desktop entry, the AppStream file and the manual page pass their own validators, and the
# first two say what the program needs: its icon, its window class, a console beside the window.
#   validate.sh DESKTOP_DIR BUILT_DESKTOP_DIR   (the sources, and the files the build wrote from them)
set -euo pipefail
dir=$1
built=$2
fail=0

desktop-file-validate "$dir/tplot.desktop" || fail=1
. "$(dirname "$0")/appstream.sh"
appstream validate "$built/tplot.metainfo.xml" || fail=1

# groff's warnings, as Debian's checks ask for them; man itself exits 0 on them.
warnings=$(LC_ALL=C.UTF-8 MANROFFSEQ='' MANWIDTH=80 man --warnings -E UTF-8 -l -Tutf8 -Z "$built/tplot.1" 2>&1 >/dev/null)
[ -z "$warnings" ] || { echo "tplot.1: $warnings"; fail=1; }
# The NAME line is what apropos and whatis index.
lexgrog "$built/tplot.1" | grep -qF ': "tplot - ' || { echo "tplot.1: no NAME line lexgrog can read"; fail=1; }

for line in Exec=tplot Icon=tplot Terminal=true StartupWMClass=tplot Type=Application; do
    grep -qx "$line" "$dir/tplot.desktop" || { echo "tplot.desktop lacks $line"; fail=1; }
done
for element in '<developer_name>' '<launchable type="desktop-id">tplot.desktop</launchable>'; do
    grep -qF "$element" "$built/tplot.metainfo.xml" || { echo "tplot.metainfo.xml lacks $element"; fail=1; }
done
exit $fail
