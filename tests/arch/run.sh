#!/usr/bin/env bash
# make test-arch: the unit and headless tests cross-built for each architecture and run under
# qemu-user (i386 on this CPU, through its own loader), every architecture's headless pictures
# against amd64's, and the s390x tplot, a big-endian client, end to end in Xvfb. Ends with one
# line per architecture.
#   tests/arch/run.sh [ARCH...]    i386 arm64 armhf s390x ppc64el when none is given
# Other producers of the picture list (the web build's, say) join the comparison as lines
# NAME=COMMAND in TPLOT_PICTURE_PRODUCERS.
set -uo pipefail
cd "$(dirname "$0")/../.." || exit 1
archs=("$@")
[ ${#archs[@]} -gt 0 ] || archs=(i386 arm64 armhf s390x ppc64el)
# The big-endian one, whose window is checked pixel for pixel.
window_archs=(s390x)

declare -A result
failed=()
note() { result[$1]="${result[$1]:+${result[$1]}; }$2"; }
# The "N tests passed" of ctest's summary, or what failed.
ctest_result() {
    local log=$1
    if grep -q '^100% tests passed' "$log"; then
        echo "$(grep -o 'out of [0-9]*' "$log" | tail -n1 | cut -d' ' -f3) unit and headless tests passed"
    else
        echo "unit and headless tests: $(grep -o '[0-9]* tests failed out of [0-9]*' "$log" | tail -n1)"
    fi
}

logs=build/arch/logs
mkdir -p "$logs"
start=$(date +%s)

# amd64: the native build, which makes the reference pictures and drives the foreign window.
echo "== amd64: build, unit and headless tests"
built=()
if cmake --preset release >"$logs/amd64-configure.log" 2>&1 &&
    cmake --build --preset release -j --target unit_tests x11_unit_tests headless_tests picture_hashes arch_e2e_tests \
        >"$logs/amd64-build.log" 2>&1; then
    ctest --preset release -L 'unit|headless' -j"$(nproc)" >"$logs/amd64-ctest.log" 2>&1 || failed+=(amd64)
    note amd64 "$(ctest_result "$logs/amd64-ctest.log")"
    built+=(amd64)
else
    tail -n 30 "$logs/amd64-build.log"
    note amd64 "the build failed ($logs/amd64-build.log)"
    failed+=(amd64)
fi

producers=("amd64=build/tests/picture_hashes")
for arch in "${archs[@]}"; do
    echo "== $arch: sysroot, cross build, unit and headless tests"
    dir=build/arch/$arch
    began=$(date +%s)
    if bash scripts/arch_sysroot.sh "$arch" "build/arch/sysroot/$arch" >"$logs/$arch-sysroot.log" 2>&1 &&
        cmake --preset "$arch" >"$logs/$arch-configure.log" 2>&1 &&
        cmake --build --preset "$arch" -j --target unit_tests x11_unit_tests headless_tests picture_hashes tplot \
            >"$logs/$arch-build.log" 2>&1; then
        ctest --preset "$arch" -L 'unit|headless' -j"$(nproc)" >"$logs/$arch-ctest.log" 2>&1 || failed+=("$arch")
        note "$arch" "$(ctest_result "$logs/$arch-ctest.log") (built and run in $(($(date +%s) - began)) s)"
        producers+=("$arch=$dir/run $dir/tests/picture_hashes")
        built+=("$arch")
    else
        for log in sysroot configure build; do
            [ -f "$logs/$arch-$log.log" ] && tail -n 30 "$logs/$arch-$log.log"
        done
        note "$arch" "the sysroot or the build failed ($logs/$arch-*.log)"
        failed+=("$arch")
    fi
done
while IFS= read -r producer; do
    [ -z "$producer" ] || producers+=("$producer")
done <<<"${TPLOT_PICTURE_PRODUCERS:-}"

echo "== pictures against amd64's"
if [[ " ${built[*]} " == *" amd64 "* ]]; then
    bash tests/arch/compare_pictures.sh build/arch/pictures "${producers[@]}" >"$logs/pictures.log"
    cat "$logs/pictures.log"
else
    echo "amd64: no reference pictures: its build failed" | tee "$logs/pictures.log"
fi
while IFS= read -r line; do
    name=${line%%:*}
    note "$name" "${line#*: }"
    case $line in *"identical to"* | *", the reference") ;; *) failed+=("$name pictures") ;; esac
done <"$logs/pictures.log"

for arch in "${window_archs[@]}"; do
    [[ " ${built[*]} " == *" amd64 "* && " ${built[*]} " == *" $arch "* ]] || continue
    echo "== $arch: tplot end to end in Xvfb"
    if TPLOT_FOREIGN_BUILD=$PWD/build/arch/$arch build/tests/arch_e2e_tests >"$logs/$arch-window.log" 2>&1; then
        note "$arch" "its window on X11 exact"
    else
        grep -E 'Failure|Which is|Expected|FAILED' "$logs/$arch-window.log" | head -n 20
        note "$arch" "its window on X11 FAILED ($logs/$arch-window.log)"
        failed+=("$arch window")
    fi
done

echo "== test-arch in $(($(date +%s) - start)) s"
passed=0
total=0
# amd64 and the architectures in their order, then any other producer.
for name in amd64 "${archs[@]}" "${!result[@]}"; do
    [ -n "${result[$name]:-}" ] || continue
    echo "$name: ${result[$name]}"
    unset "result[$name]"
    total=$((total + 1))
    [[ " ${failed[*]} " == *" $name "* ]] || passed=$((passed + 1))
done
echo "test-arch: $passed passed, $((total - passed)) failed"
[ ${#failed[@]} -eq 0 ]
