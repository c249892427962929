#!/usr/bin/env bash
# Compares the picture hash lists that several producers print (tests/arch/picture_hashes.cpp:
# "<steps> <hash>" lines) with the first producer's, and prints one line per producer. Any
# program that prints such a list can join: another architecture, the web build.
#   tests/arch/compare_pictures.sh DIR NAME=COMMAND...
# Each COMMAND runs through bash, all at once; its list is kept as DIR/NAME.txt. Exits with 1
# when a list differs from the first's, when a producer fails, or when the first list is empty.
set -uo pipefail
dir=$1
shift
mkdir -p "$dir"
names=()
pids=()
for producer in "$@"; do
    name=${producer%%=*}
    names+=("$name")
    bash -c "${producer#*=}" >"$dir/$name.txt" 2>"$dir/$name.err" &
    pids+=($!)
done
status=()
for pid in "${pids[@]}"; do
    wait "$pid"
    status+=($?)
done

reference=${names[0]}
ref_list=$dir/$reference.txt
failed=0
for i in "${!names[@]}"; do
    name=${names[$i]}
    list=$dir/$name.txt
    count=$(wc -l <"$list")
    if [ "${status[$i]}" -ne 0 ]; then
        echo "$name: the producer failed with status ${status[$i]}: $(tail -n 3 "$dir/$name.err" | tr '\n' ' ')"
        failed=1
    elif [ "$i" -eq 0 ]; then
        if [ "$count" -eq 0 ]; then
            echo "$name: no pictures"
            failed=1
        else
            echo "$name: $count pictures, the reference"
        fi
    elif cmp -s "$list" "$ref_list"; then
        echo "$name: $count pictures identical to $reference's"
    else
        # The cases that differ, by their steps: a missing or an extra one counts too.
        cases=$(diff "$ref_list" "$list" | grep '^[<>]' | cut -c3- | cut -d' ' -f1)
        differ=$(sort -u <<<"$cases" | wc -l)
        echo "$name: $differ of $(wc -l <"$ref_list") pictures differ from $reference's, the first at" \
            "$(head -n1 <<<"$cases") ($list)"
        failed=1
    fi
done
exit "$failed"
