#!/usr/bin/env bash
# The desktop entry and the AppStream file pass the desktop's own validators, and say what
# the program needs: its icon, its window class, a console beside the window.
#   validate.sh DESKTOP_DIR
set -euo pipefail
dir=$1
fail=0

desktop-file-validate "$dir/tplot.desktop" || fail=1
# The id is the program's plain name, as the entry's and the file's names are: the project
# has no domain of its own to build a reverse-DNS id from, so that remark is no failure here.
appstreamcli validate --no-net --override cid-desktopapp-is-not-rdns=info "$dir/tplot.metainfo.xml" || fail=1

for line in Exec=tplot Icon=tplot Terminal=true StartupWMClass=tplot Type=Application; do
    grep -qx "$line" "$dir/tplot.desktop" || { echo "tplot.desktop lacks $line"; fail=1; }
done
for element in '<developer_name>' '<launchable type="desktop-id">tplot.desktop</launchable>'; do
    grep -qF "$element" "$dir/tplot.metainfo.xml" || { echo "tplot.metainfo.xml lacks $element"; fail=1; }
done
exit $fail
