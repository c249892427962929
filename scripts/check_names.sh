#!/usr/bin/env bash
# Checks that every file, folder, make target and preset README.md and docs/design.md name in
# code (`...` or a fenced block) exists, so that a rename cannot leave the docs behind. Prints
# one line per name that does not and exits 1; exits 0 when every name is found.
# A path is found from the top of the tree, or as the tail of a tracked path (the docs name
# `connection.cpp` beside `ui/x11/x11_backend.cpp`); a program, as the source it is built from.
# What the build or an install writes (build/, bin/, share/, usr/) and placeholders (<arch>)
# are not the tree's, and are not checked.
# Usage: scripts/check_names.sh [tree]   (the repository by default)
set -euo pipefail

tree=${1:-$(cd "$(dirname "$0")/.." && pwd)}
cd "$tree"
docs=(README.md docs/design.md)

# Every tracked file and every folder above one, each as "/path", to look tails up in.
tracked=$(git ls-files -co --exclude-standard 2>/dev/null || find . -type f ! -path './.git/*' ! -path './build/*' | sed 's|^\./||')
paths=$(echo "$tracked" | awk -F/ '{ p = ""; for (i = 1; i <= NF; i++) { p = p "/" $i; print p } }' | sort -u)
targets=$(sed -n 's/^\([a-z][a-z0-9-]*\):.*/\1/p' Makefile | sort -u)
presets=$(grep -o '"name": *"[^"]*"' CMakePresets.json | sed 's/.*"\([^"]*\)"$/\1/' | sort -u)
# What the web build writes beside the page, named in the docs by its bare name.
products="tplot.js tplot.wasm tplot.exe"

# file:line, a kind and a name for each name in code: spans in backticks and fenced lines.
names() {
    awk '
        function emit(kind, name) { printf "%s:%d\t%s\t%s\n", FILENAME, FNR, kind, name }
        function words(text,   t, m) {
            t = text
            while (match(t, /make [a-z][a-z0-9-]*/)) {
                emit("target", substr(t, RSTART + 5, RLENGTH - 5)); t = substr(t, RSTART + RLENGTH)
            }
            t = text
            while (match(t, /--preset[ =][a-z0-9-]+/)) {
                emit("preset", substr(t, RSTART + 9, RLENGTH - 9)); t = substr(t, RSTART + RLENGTH)
            }
        }
        /^```/ { fenced = !fenced; next }
        # A fenced line is a command, then perhaps a comment: only the command names.
        fenced { c = $0; sub(/#.*/, "", c); words(c); next }
        {
            line = $0
            # "preset `web`": a preset named in prose.
            t = line
            while (match(t, /presets? `[a-z0-9-]+`/)) {
                m = substr(t, RSTART, RLENGTH); sub(/^presets? `/, "", m); sub(/`$/, "", m)
                emit("preset", m); t = substr(t, RSTART + RLENGTH)
            }
            # The first column of the table of make targets holds bare target names.
            if (line ~ /^\| make target \|/) targets_table = 1
            else if (line !~ /^\|/) targets_table = 0
            else if (targets_table && line !~ /^\|---/) {
                split(line, cell, "|"); t = cell[2]
                while (match(t, /`[a-z][a-z0-9-]*`/)) {
                    m = substr(t, RSTART + 1, RLENGTH - 2)
                    if (m != "make") emit("target", m)
                    t = substr(t, RSTART + RLENGTH)
                }
            }
            while (match(line, /`[^`]+`/)) {
                m = substr(line, RSTART + 1, RLENGTH - 2); line = substr(line, RSTART + RLENGTH)
                words(m)
                if (m ~ /[ <>*$~?=]/ || m ~ /^(\.\/|\/|build\/|bin\/|share\/|usr\/)/) continue
                if (m ~ /\// || m ~ /\.(cpp|h|sh|py|cmake|js|html|json|in|md|xml|txt|png)$/) emit("path", m)
            }
        }' "${docs[@]}"
}

missing=0
while IFS=$'\t' read -r where kind name; do
    case $kind in
    target) grep -qxF "$name" <<<"$targets" && continue ;;
    preset) grep -qxF "$name" <<<"$presets" && continue ;;
    path)
        bare=${name%/}
        [[ -e $bare || -e $bare.cpp ]] && continue
        grep -qE "/${bare//./\\.}(\.cpp)?$" <<<"$paths" && continue
        [[ " $products " == *" $bare "* ]] && continue
        ;;
    esac
    echo "$where: names the $kind $name, which does not exist"
    missing=$((missing + 1))
done < <(names)
exit $((missing > 0))
