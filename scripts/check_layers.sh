#!/usr/bin/env bash
# Checks every #include "..." in our sources against the layer table in docs/design.md: a file
# may include its own layer and the layers its row names, nothing else. Prints one line per
# include that breaks the table and exits 1; exits 0 when there is none. A path in the table is
# a folder or a single file; the longest that holds a file gives its layer. Includes of files
# that are in no layer's folder (generated headers) are not ours to check.
# The row of `ui/<system>` stands for every folder ui/NAME that has no row of its own: each is
# a layer NAME, which may include what the row names and what the "layers:" line of its
# ui/NAME/backend.txt adds; `<system>` among what a row may include is any of those. The
# "headers:" line there names the system's headers (a header, or a folder of them ending in /),
# which no file outside that folder may include, but the tests'.
# Usage: scripts/check_layers.sh [tree]   (the repository by default)
set -euo pipefail

tree=${1:-$(cd "$(dirname "$0")/.." && pwd)}
cd "$tree"
table=docs/design.md

# The rows between the table's markers: | layer | `path` `path` | may include |
declare -A allowed=()
paths=()
layers=()
while IFS='|' read -r _ layer folders may _; do
    layer=$(echo "$layer" | tr -d ' `')
    [[ -z "$layer" || "$layer" == layer || "$layer" == ---* ]] && continue
    allowed[$layer]=" $layer $(echo "$may" | tr -d '`,' | tr -s ' ') "
    for p in $(echo "$folders" | tr -d '`,'); do
        paths+=("$p")
        layers+=("$layer")
    done
done < <(sed -n '/<!-- layers: begin/,/<!-- layers: end/p' "$table" | grep '^|')
generic=${allowed[<system>]:-}

# The systems' folders: their layers, and the headers each keeps to itself.
systems=()
declare -A owner=()
for f in ui/*/backend.txt; do
    [[ -e $f ]] || continue
    name=$(basename "$(dirname "$f")")
    systems+=("$name")
    for h in $(sed -n 's/^headers://p' "$f"); do
        owner[$h]=$name
    done
done
if [[ ${#paths[@]} -eq 0 ]]; then
    echo "check_layers: no layer table in $table" >&2
    exit 2
fi

# The layer of a path: the longest table path that is it or a folder holding it; else, under
# ui/NAME/ with `ui/<system>` in the table, NAME.
layer_of() {
    local best="" best_len=0 i
    for i in "${!paths[@]}"; do
        local p=${paths[$i]}
        [[ "$p" == *"<system>"* ]] && continue
        if [[ "$1" == "$p" || "$1" == "$p"/* ]] && ((${#p} > best_len)); then
            best=${layers[$i]}
            best_len=${#p}
        fi
    done
    if [[ -z "$best" && -n "$generic" && "$1" == ui/*/* ]]; then
        best=${1#ui/}
        best=${best%%/*}
    fi
    echo "$best"
}

# What a layer may include, the systems' folders' from the generic row and their backend.txt,
# and `<system>` made every system's name.
may_of() {
    local may=${allowed[$1]:-}
    if [[ -z "$may" ]]; then
        local extra=""
        [[ -f ui/$1/backend.txt ]] && extra=$(sed -n 's/^layers://p' "ui/$1/backend.txt" | tr -d ',')
        may=" $1 ${generic# <system> } $extra "
    fi
    if [[ "$may" == *" <system> "* ]]; then
        may="${may/ <system> / ${systems[*]} } "
    fi
    echo "$may"
}

# The system whose header `target` is, or nothing.
owner_of() {
    local h
    for h in "${!owner[@]}"; do
        if [[ "$1" == "$h" || ("$h" == */ && "$1" == "$h"*) ]]; then
            echo "${owner[$h]}"
            return
        fi
    done
}

# Our sources: those git knows of when the tree is a checkout's top, else every file.
sources() {
    if [[ "$(git rev-parse --show-toplevel 2>/dev/null)" == "$(pwd -P)" ]]; then
        git ls-files -co --exclude-standard '*.cpp' '*.h'
    else
        find . -path ./build -prune -o \( -name '*.cpp' -o -name '*.h' \) -print | sed 's|^\./||'
    fi
}

status=0
while IFS= read -r file; do
    from=$(layer_of "$file")
    [[ -z "$from" ]] && continue
    may=$(may_of "$from")
    [[ "$may" == *" any "* ]] && continue
    while IFS=: read -r line target; do
        to=$(layer_of "$target")
        [[ -z "$to" ]] && continue
        if [[ "$may" != *" $to "* ]]; then
            echo "$file:$line: includes $target: layer $from may not include layer $to ($table)"
            status=1
        fi
    done < <(grep -n '^[[:space:]]*#[[:space:]]*include[[:space:]]*"' "$file" | sed -E 's/^([0-9]+):[^"]*"([^"]*)".*/\1:\2/')
    while IFS=: read -r line target; do
        system=$(owner_of "$target")
        if [[ -n "$system" && "$from" != "$system" ]]; then
            echo "$file:$line: includes $target: only ui/$system includes that system's headers (ui/$system/backend.txt)"
            status=1
        fi
    done < <(grep -n '^[[:space:]]*#[[:space:]]*include[[:space:]]*[<"]' "$file" | sed -E 's/^([0-9]+):[^<"]*[<"]([^>"]*)[>"].*/\1:\2/')
done < <(sources)
exit $status
