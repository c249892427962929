#!/usr/bin/env bash
# What becomes of the benchmarks' table (bench/run.sh writes it, under the build folder).
#   bench/report.sh check TABLE     exits with 1, naming each row, when a target was missed
#   bench/report.sh doc TABLE DOC   puts TABLE between DOC's markers, keeping the notes around it
set -euo pipefail
usage() { echo "usage: bench/report.sh check TABLE | doc TABLE DOC" >&2; exit 2; }
[ $# -ge 2 ] || usage
table=$2
[ -s "$table" ] || { echo "bench: no table in $table: run make bench first" >&2; exit 1; }
case $1 in
check)
    [ $# -eq 2 ] || usage
    # Every row with a target ends its verdict in "met" or "MISSED" (bench/stats.h and the measurers).
    missed=$(grep -F ': MISSED' "$table" | sed 's/^| *//; s/ *|.*//' || true)
    if [ -n "$missed" ]; then
        echo "bench: targets missed:" >&2
        sed 's/^/  /' <<<"$missed" >&2
        exit 1
    fi
    ;;
doc)
    [ $# -eq 3 ] || usage
    doc=$3
    begin='<!-- make bench: begin -->'
    end='<!-- make bench: end -->'
    if [ "$(grep -cxF -e "$begin" -e "$end" "$doc" 2>/dev/null)" != 2 ]; then
        echo "bench: $doc has no single pair of lines $begin and $end" >&2
        exit 1
    fi
    tmp=$(mktemp)
    trap 'rm -f "$tmp"' EXIT
    awk -v b="$begin" -v e="$end" -v t="$table" '
        $0 == b { print; while ((getline l < t) > 0) print l; skip = 1; next }
        $0 == e { skip = 0 }
        !skip { print }' "$doc" >"$tmp"
    cat "$tmp" >"$doc"
    echo "bench: the table of $table is in $doc"
    ;;
*) usage ;;
esac
