#!/usr/bin/env bash
# The picture comparison itself: identical lists pass, a changed, missing or extra picture
# fails and is named, as do a failing producer and an empty reference.
#   tests/arch/compare_test.sh COMPARE_SCRIPT
set -uo pipefail
compare=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
printf '862x720,c 5048c519e59124e0\n1x1,c 9b05151cfa78366a\nc,1100x900,c 0123456789abcdef\n' >"$work/list"
list="cat $work/list"
failures=0
# expect STATUS TEXT ARGS...: the comparison exits with STATUS and prints a line holding TEXT.
expect() {
    local want=$1 text=$2
    shift 2
    local out status
    out=$(bash "$compare" "$work/out" "$@")
    status=$?
    if [ "$status" -ne "$want" ] || ! grep -qF -- "$text" <<<"$out"; then
        echo "FAILED: $* gave status $status, wanted $want with \"$text\"; it printed:"
        echo "$out"
        failures=$((failures + 1))
    fi
}
expect 0 "b: 3 pictures identical to a's" a="$list" b="$list" c="$list"
expect 1 "b: 1 of 3 pictures differ from a's, the first at 1x1,c" a="$list" b="$list | sed '2s/ 9/ 8/'"
expect 1 "b: 1 of 3 pictures differ from a's, the first at c,1100x900,c" a="$list" b="$list | head -n 2"
expect 1 "b: 1 of 3 pictures differ from a's, the first at 5x5,c" a="$list" b="$list; echo '5x5,c 0000000000000000'"
expect 1 "b: the producer failed with status 3" a="$list" b="exit 3"
expect 1 "a: no pictures" a="true" b="true"
[ "$failures" -eq 0 ] && echo "the comparison passed all 6 cases"
exit $((failures > 0))
