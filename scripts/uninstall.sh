#!/usr/bin/env bash
# make uninstall: removes the files `cmake --install` puts, as the build's install_manifest.txt
# lists them, from under DESTDIR and PREFIX (the build's install prefix when none is given).
#   scripts/uninstall.sh BUILD_DIR [PREFIX]     DESTDIR from the environment, as cmake reads it
# The manifest names the last install's place; its paths are taken relative to the folder that
# holds bin/tplot, so any install of this build can be removed, wherever it went.
set -euo pipefail
build=$1
prefix=${2:-}
manifest=$build/install_manifest.txt
[ -f "$manifest" ] || { echo "tplot: no $manifest: nothing was installed from $build" >&2; exit 1; }
if [ -z "$prefix" ]; then
    prefix=$(sed -n 's/^CMAKE_INSTALL_PREFIX:PATH=//p' "$build/CMakeCache.txt")
fi
[ -n "$prefix" ] || { echo "tplot: no install prefix in $build/CMakeCache.txt" >&2; exit 1; }

root=$(sed -n 's|/bin/tplot$||p' "$manifest" | head -n1)
[ -n "$root" ] || { echo "tplot: $manifest lists no bin/tplot" >&2; exit 1; }
dest=${DESTDIR:-}$prefix
removed=0
while IFS= read -r path || [ -n "$path" ]; do  # its last line has no newline
    [[ "$path" == "$root"/* ]] || { echo "tplot: $manifest: $path lies outside $root" >&2; exit 1; }
    file=$dest/${path#"$root"/}
    if [ -e "$file" ] || [ -L "$file" ]; then
        rm -f -- "$file"
        echo "Removed: $file"
        removed=$((removed + 1))
    fi
done <"$manifest"
echo "tplot: $removed files removed from $dest"
