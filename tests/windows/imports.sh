#!/usr/bin/env bash
# Fails unless each .exe given imports only DLLs that every Windows has.
#   imports.sh OBJDUMP EXE...
set -euo pipefail
objdump=$1
shift
system='^(kernel32|user32|gdi32|msvcrt|advapi32)\.dll$'
status=0
for exe in "$@"; do
    dlls=$("$objdump" -p "$exe" | sed -n 's/^[[:space:]]*DLL Name: //p')
    [ -n "$dlls" ] || { echo "$exe: no imports found" >&2; status=1; }
    while read -r dll; do
        [ -z "$dll" ] && continue
        if ! grep -qiE "$system" <<<"$dll"; then
            echo "$exe imports $dll, which is not part of Windows" >&2
            status=1
        fi
    done <<<"$dlls"
done
exit $status
