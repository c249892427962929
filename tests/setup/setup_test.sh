#!/usr/bin/env bash
# scripts/setup.sh: each make target's list names only what that target uses (the heavy tools
# appear in their own targets alone) and only packages Debian has; and a user who is not root
# and has no sudo is told so in one line, before anything is tried. As root the script is run
# as nobody for that, with a PATH that has no sudo and a dpkg-query that finds nothing installed.
#   setup_test.sh SETUP_SH
set -euo pipefail
setup=$1
fail=0
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

# Where each heavy package may be listed; nowhere else.
declare -A only_in=(
    [clang]="clang lint asan-clang fuzz"
    [clang-tidy]="lint"
    [clang-format]="lint format"
    [libbenchmark-dev]="clang lint bench"
    [wine]="test-windows"
    [wine32:i386]="test-windows"
    [googletest]="test-windows test-arch"
    [g++-mingw-w64-i686-win32]="windows test-windows"
    [qemu-user-static]="test-arch"
    [lintian]="deb test-deb"
    [emscripten]="web test bench test-arch"
    [chromium]="test bench"
    [firefox-esr]="test"
)
# clang's sanitizer runtimes carry clang's version in their name, which apt's lists decide.
runtimes=$(bash "$setup" --list asan-clang | grep '^libclang-rt-') || { echo "asan-clang lists no sanitizer runtimes"; exit 1; }
only_in[$runtimes]="asan-clang fuzz"
declare -A every=()  # package: the targets that list it
# Every target the script knows, as its usage names them.
targets=()
IFS='|' read -ra targets < <(bash "$setup" --list '?' 2>&1 | sed -n 's/^usage: .*\[--list\] //p')
[ ${#targets[@]} -ge 10 ] || { echo "setup.sh's usage names only: ${targets[*]}"; exit 1; }
foreign=$(dpkg --print-foreign-architectures)
for t in "${targets[@]}"; do
    listed=$(bash "$setup" --list "$t") || { echo "setup.sh --list $t failed"; fail=1; continue; }
    [ -n "$listed" ] || { echo "setup.sh lists nothing for $t"; fail=1; }
    ! grep -q '@' <<<"$listed" || { echo "$t lists a name it did not look up: $(grep '@' <<<"$listed")"; fail=1; }
    for p in "${!only_in[@]}"; do
        allowed=" ${only_in[$p]} "
        if grep -qxF -- "$p" <<<"$listed" && [[ "$allowed" != *" $t "* ]]; then
            echo "$t installs $p, which only$allowed use"
            fail=1
        fi
    done
    while read -r p; do
        every[$p]+=" $t"
    done <<<"$listed"
done
# Every package named is one apt knows, where apt has its lists (setup.sh's update fetches them).
if apt-cache show --no-all-versions cmake >/dev/null 2>&1; then
    # An architecture not added yet has no lists to look in (setup.sh adds it).
    asked=()
    for p in "${!every[@]}"; do
        [[ "$p" == *:* ]] && ! grep -qx "${p#*:}" <<<"$foreign" && continue
        asked+=("$p")
    done
    known=$(apt-cache show --no-all-versions "${asked[@]}" 2>/dev/null | sed -n 's/^Package: //p' | sort -u)
    for p in "${asked[@]}"; do
        grep -qxF -- "${p%:*}" <<<"$known" || { echo "${every[$p]# } list $p, which apt does not know"; fail=1; }
    done
else
    echo "apt has no package lists here: the names go unchecked"
fi
# What the targets need most surely is there.
for want in "test xvfb" "lint clang-tidy" "bench libbenchmark-dev" "windows g++-mingw-w64-x86-64-win32" \
    "test-windows wine" "build libxcb1-dev" "fuzz clang" "fuzz $runtimes" "web emscripten" "test chromium" "test firefox-esr"; do
    listed=$(bash "$setup" --list "${want% *}")
    grep -qxF -- "${want#* }" <<<"$listed" || { echo "${want% *} does not install ${want#* }"; fail=1; }
done
set +e
bash "$setup" --list nonsense >/dev/null 2>"$tmp/usage"
rc=$?
set -e
[ $rc -eq 2 ] && grep -q '^usage: .*build' "$tmp/usage" || { echo "an unknown target: exit $rc, $(cat "$tmp/usage")"; fail=1; }

# Not root, no sudo, everything missing.
mkdir -p "$tmp/bin" "$tmp/scripts"
cp "$setup" "$tmp/scripts/setup.sh"
# With the window systems' lists of packages, which it reads from their folders.
for f in "$(dirname "$setup")"/../ui/*/backend.txt; do
    mkdir -p "$tmp/ui/$(basename "$(dirname "$f")")"
    cp "$f" "$tmp/ui/$(basename "$(dirname "$f")")/"
done
for tool in bash id grep awk sort paste dirname cat; do
    ln -s "$(command -v "$tool")" "$tmp/bin/$tool"
done
printf '#!/bin/sh\nexit 1\n' >"$tmp/bin/dpkg-query"
chmod -R a+rX "$tmp"
chmod a+x "$tmp/bin/dpkg-query"
as_user=()
[ "$(id -u)" -ne 0 ] || as_user=(setpriv --reuid=nobody --regid=nogroup --clear-groups)
set +e
said=$("${as_user[@]}" env -i PATH="$tmp/bin" bash "$tmp/scripts/setup.sh" build 2>&1)
rc=$?
set -e
want="tplot: installing $(bash "$setup" --list build | paste -sd' ') needs root: run as root or install sudo"
if [ $rc -ne 1 ] || [ "$said" != "$want" ]; then
    echo "not root and without sudo: exit $rc, said:"
    echo "$said"
    echo "instead of:"
    echo "$want"
    fail=1
fi
exit $fail
