#!/usr/bin/env bash
# The real program's --help and --version, as a shell runs them: answered on stdout with 0, and
# with 1 and one line on stderr when the answer cannot be written (stdout closed, a full disk,
# a pipe nobody reads), as the manual page says; no display is needed for any of it.
#   options.sh TPLOT
set -euo pipefail
tplot=$1
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
fail=0
export -n DISPLAY WAYLAND_DISPLAY

for opt in --help --version; do
    what=${opt#--}
    # How stdout is given | exit status | what stderr says ('' nothing, else its start)
    while IFS='|' read -r how want_rc want_err; do
        set +e
        case $how in
        terminal) "$tplot" "$opt" >"$tmp/out" 2>"$tmp/err" ;;
        closed) "$tplot" "$opt" >&- 2>"$tmp/err" ;;
        full) "$tplot" "$opt" >/dev/full 2>"$tmp/err" ;;
        # The reader is gone before the write: exit 1, not death by SIGPIPE.
        broken) (mkfifo "$tmp/fifo"; (exec <"$tmp/fifo") & exec >"$tmp/fifo"; wait; exec "$tplot" "$opt") 2>"$tmp/err" ;;
        esac
        rc=$?
        set -e
        said=$(cat "$tmp/err")
        if [ "$rc" != "$want_rc" ]; then
            echo "$opt with stdout $how: exit $rc, not $want_rc; said: $said"
            fail=1
        elif [ -z "$want_err" ] && [ -n "$said" ]; then
            echo "$opt with stdout $how said: $said"
            fail=1
        elif [ -n "$want_err" ] && { [[ "$said" != "$want_err"* ]] || [ "$(wc -l <<<"$said")" -ne 1 ]; }; then
            echo "$opt with stdout $how said \"$said\", not one line \"$want_err...\""
            fail=1
        fi
        rm -f "$tmp/fifo"
    done <<CASES
terminal|0|
closed|1|tplot: writing the $what failed: Bad file descriptor
full|1|tplot: writing the $what failed: No space left on device
broken|1|tplot: writing the $what failed: Broken pipe
CASES
done
"$tplot" --help | grep -q '^Usage: tplot ' || { echo "--help printed no usage"; fail=1; }
exit $fail
