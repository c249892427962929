#!/usr/bin/env bash
# bench/report.sh: a missed target fails the run and is named, a met one does not; the table goes
# into the document only between its markers, the notes around them kept, and a document without
# them is left as it was.
#   report_test.sh REPORT_SH
set -euo pipefail
report=$1
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
fail=0

row() { printf '| %s | 15 | 1.0 | 0.9 | 1.1 | ms | %s |\n' "$1" "$2"; }
{
    echo "Machine: a test."
    row "draw" "1.01x the fill (target <= 1.5x: met)"
    row "floor: fill" ""
    row "idle CPU" "none (target: none: met)"
} >"$tmp/met"
{
    cat "$tmp/met"
    row "start-up: exec -> first frame" "1.62x bare XCB (target <= 1.5x: MISSED); 0.9x bare Xlib"
    row "peak RSS" "7.7 MiB (target <= 7.7: MISSED)"
} >"$tmp/missed"

# check: exit status and words, table by table.
while IFS='|' read -r table want_rc want_said; do
    set +e
    said=$(bash "$report" check "$tmp/$table" 2>&1)
    rc=$?
    set -e
    [ "$rc" = "$want_rc" ] || { echo "check $table: exit $rc, not $want_rc"; fail=1; }
    for w in $want_said; do
        grep -qF -- "${w//_/ }" <<<"$said" || { echo "check $table said no \"${w//_/ }\": $said"; fail=1; }
    done
    [ -n "$want_said" ] || [ -z "$said" ] || { echo "check $table said: $said"; fail=1; }
done <<'CASES'
met|0|
missed|1|start-up:_exec_->_first_frame peak_RSS
absent|1|run_make_bench_first
CASES
grep -qF "draw" <<<"$(bash "$report" check "$tmp/missed" 2>&1 || true)" && { echo "check names a row that met its target"; fail=1; }

# doc: between the markers only.
printf '# Title\nnotes before\n<!-- make bench: begin -->\nold table\n<!-- make bench: end -->\nnotes after\n' >"$tmp/doc.md"
bash "$report" doc "$tmp/met" "$tmp/doc.md" >/dev/null
expected=$(printf '# Title\nnotes before\n<!-- make bench: begin -->\n%s\n<!-- make bench: end -->\nnotes after' "$(cat "$tmp/met")")
[ "$(cat "$tmp/doc.md")" = "$expected" ] || { echo "doc wrote:"; cat "$tmp/doc.md"; fail=1; }
printf '# Title\nno markers\n' >"$tmp/plain.md"
cp "$tmp/plain.md" "$tmp/plain.before"
if bash "$report" doc "$tmp/met" "$tmp/plain.md" 2>/dev/null; then
    echo "doc into a document without markers succeeded"
    fail=1
fi
cmp -s "$tmp/plain.md" "$tmp/plain.before" || { echo "doc changed a document without markers"; fail=1; }
exit $fail
