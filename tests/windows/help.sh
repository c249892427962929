#!/usr/bin/env bash
# tplot.exe's /? and --help under Wine: the options, naming the zip's README.txt rather than a
# manual page, with exit status 0 and no window (one that opened would keep the program running
# past the timeout).
#   help.sh LOADER EXE
set -euo pipefail
loader=$1
exe=$2
fail=0
for opt in '/?' --help; do
    set +e
    out=$(timeout 60 "$loader" "$exe" "$opt" 2>&1 | tr -d '\r')
    rc=${PIPESTATUS[0]}
    set -e
    if [ "$rc" -ne 0 ]; then
        echo "tplot.exe $opt: exit $rc (124: still running after 60 s, a window opened)"
        fail=1
    fi
    [[ "$out" == "Usage: tplot "* ]] || { echo "tplot.exe $opt printed no usage: $out"; fail=1; }
    for want in README.txt '/?'; do
        [[ "$out" == *"$want"* ]] || { echo "tplot.exe $opt does not name $want: $out"; fail=1; }
    done
    [[ "$out" != *"tplot(1)"* ]] || { echo "tplot.exe $opt names a manual page: $out"; fail=1; }
done
exit $fail
