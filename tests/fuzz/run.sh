#!/usr/bin/env bash
# Runs each fuzzer built in BUILD: first over its seeds in tests/fuzz/corpus/<name>/ (the
# regression cases), then for SECONDS more, new inputs kept in BUILD/corpus/<name>/. Prints
# each one's executions; exits with 1 when one found an input that fails, saved under
# BUILD/findings/ (fix the fault, then copy the input into the seeds).
#   tests/fuzz/run.sh BUILD SECONDS
set -uo pipefail
build=$1
seconds=$2
seeds=$(cd "$(dirname "$0")" && pwd)/corpus
mkdir -p "$build/findings"
# One fuzzer a processor at a time: each is one process, so on two cores the run takes half.
jobs=$(nproc)
# Runs the fuzzer NAME and writes its verdict's lines to BUILD/NAME.verdict; fails on a finding.
fuzz() {
    local name=$1 seed_dir=$2
    local fuzzer=$build/$name log=$build/$name.log
    mkdir -p "$build/corpus/$name"
    # -timeout: an input that takes a second is a hang; -rss_limit_mb: one that takes more
    # than 2 GiB a fault of its own.
    if "$fuzzer" -max_total_time="$seconds" -timeout=1 -rss_limit_mb=2048 -print_final_stats=1 \
        -artifact_prefix="$build/findings/$name-" "$build/corpus/$name" "$seed_dir" >"$log" 2>&1; then
        runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log")
        echo "$name: ${runs:-?} executions in $seconds s, no finding" >"$build/$name.verdict"
    else
        { echo "$name: a finding (its log: $log):"
          grep -E '^(==[0-9]+==ERROR|SUMMARY|.*runtime error|artifact_prefix|Test unit written)' "$log" | head -n 8
        } >"$build/$name.verdict"
        return 1
    fi
}
fail=0
names=()
for seed_dir in "$seeds"/*/; do
    name=$(basename "$seed_dir")
    [ -x "$build/$name" ] || { echo "$name: not built in $build"; fail=1; continue; }
    while [ "$(jobs -rp | wc -l)" -ge "$jobs" ]; do
        wait -n || fail=1
    done
    names+=("$name")
    fuzz "$name" "$seed_dir" &
done
while [ "$(jobs -rp | wc -l)" -gt 0 ]; do
    wait -n || fail=1
done
for name in "${names[@]}"; do
    cat "$build/$name.verdict"
done
exit $fail
