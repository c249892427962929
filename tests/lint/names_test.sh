#!/usr/bin/env bash
# scripts/check_names.sh against a copy of the tree: clean it passes; a file, folder, make
# target or preset planted in README.md or docs/design.md that does not exist fails it, with
# the place named, and so does a file the docs name removed; names that exist in other forms
# (a path's tail, a program by its source, what the build writes) pass.
# Usage: names_test.sh <source tree>
set -euo pipefail
check_script=scripts/check_names.sh
source "$(dirname "$0")/planted.sh"

# doc | line planted | what the check must name, or "" where it must pass
cases=(
    'README.md|See `plot/nothing.cpp`.|names the path plot/nothing.cpp'
    'docs/design.md|In `ui/nowhere/` lies nothing.|names the path ui/nowhere/'
    'docs/design.md|As `shared_tset.cpp` does.|names the path shared_tset.cpp'
    'README.md|Run `make no-such-target`.|names the target no-such-target'
    'README.md|Build with `cmake --preset nopreset`.|names the preset nopreset'
    'docs/design.md|The preset `bogus` builds it.|names the preset bogus'
    'README.md|`connection.cpp`, `bench/guard_census`, `tplot.js`, `build/anything`, `ui/x11/`.|'
    'docs/design.md|`make lint` with `--preset clang`, as preset `web` does.|'
)
for c in "${cases[@]}"; do
    IFS='|' read -r doc text want <<<"$c"
    plant "$doc" "$text"
    if [[ -z $want ]]; then
        [[ $status -eq 0 ]] || fail "$doc with '$text' was refused: $out"
    else
        [[ $status -eq 1 ]] || fail "$doc with '$text' passed (status $status)"
        [[ "$out" == *"$doc:$line: $want"* ]] || fail "$doc with '$text': not named at line $line: $out"
    fi
done

# A make target inside a fenced block counts as one in backticks does.
plant README.md $'```sh\nmake nowhere-target   # a comment\n```'
[[ $status -eq 1 ]] || fail "a fenced make target that does not exist passed"
[[ "$out" == *"names the target nowhere-target"* ]] || fail "the fenced target is not named: $out"

# A file the docs name, renamed away, and a target removed from the Makefile.
mv "$tree/plot/t.cpp" "$tree/plot/t_moved.cpp"
sed -i 's/^bench-doc:/bench-doc-moved:/' "$tree/Makefile"
if out=$(check); then fail "passed with plot/t.cpp moved and bench-doc gone"; fi
[[ "$out" == *"names the path plot/t.cpp, which does not exist"* ]] || fail "the moved file is not named: $out"
[[ "$out" == *"names the target bench-doc, which does not exist"* ]] || fail "the removed target is not named: $out"

finish names
