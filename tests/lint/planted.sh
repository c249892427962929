# Sourced by the lint tests, after `check_script` names the check (a path in the tree): the
# tree as git has it copied outside any checkout ($tree), so that the check reads the copy's
# files; `check`, the check run on the copy; `fail`, which counts; `plant`, a line appended to a
# file of the copy, the check run, the file put back; and `finish`, the verdict.
src=$(cd "$1" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
tree=$work/tree
(cd "$src" && git ls-files -co --exclude-standard) | while IFS= read -r f; do
    [[ -f "$src/$f" ]] || continue
    mkdir -p "$tree/$(dirname "$f")"
    cp "$src/$f" "$tree/$f"
done

check() { bash "$tree/$check_script" "$tree"; }

failures=0
fail() {
    echo "FAIL: $*"
    failures=$((failures + 1))
}

# plant FILE TEXT: TEXT appended to FILE as its last line, the check run, FILE restored; leaves
# the check's output in `out`, its status in `status` and the planted line's number in `line`.
plant() {
    cp "$tree/$1" "$work/saved"
    printf '%s\n' "$2" >>"$tree/$1"
    line=$(wc -l <"$tree/$1")
    if out=$(check); then status=0; else status=$?; fi
    cp "$work/saved" "$tree/$1"
}

# finish NAME: the verdict line and the exit status.
finish() {
    [[ $failures -eq 0 ]] && echo "$1: all cases behaved"
    exit $((failures > 0))
}

if ! out=$(check); then
    fail "the clean tree does not pass: $out"
fi
