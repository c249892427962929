#!/usr/bin/env bash
# The package make deb built, unpacked with dpkg-deb into a scratch root: it holds what CMake's
# install rules put under /usr plus Debian's copyright and changelog, its Depends names both
# window systems' shared client libraries and the C++ runtime and no -dev package (and the program
# links them shared), the unpacked program reports the project's version, answers --help and says
# in one line that it has no display, apt would install it as the README says, and lintian at
# --pedantic reports no error, warning or pedantic remark.
#   deb_test.sh BUILD_DIR DEB_DIR   (a configured and built tree, and where make deb put its output)
set -euo pipefail
build=$1
debs=$2

version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$build/CMakeCache.txt")
[ -n "$version" ] || { echo "no project version in $build/CMakeCache.txt"; exit 1; }
deb=$debs/tplot_${version}_$(dpkg --print-architecture).deb
[ -f "$deb" ] || { echo "no $deb: run make deb first"; exit 1; }

tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
fail=0

# The package's files against the install rules: the manual page compressed, as Debian ships it.
dpkg-deb -x "$deb" "$tmp/root"
DESTDIR="$tmp/installed" cmake --install "$build" --prefix /usr >"$tmp/install.log" ||
    { cat "$tmp/install.log"; exit 1; }
list() { (cd "$1" && find . ! -type d | sed 's|^\./||' | sort); }
{
    list "$tmp/installed" | sed 's|^\(usr/share/man/.*\.[0-9]\)$|\1.gz|'
    printf '%s\n' usr/share/doc/tplot/copyright usr/share/doc/tplot/changelog.gz
    # Where lintian knows the one remark it answers (debian/rules).
    ! lintian-explain-tags appstream-metadata-validation-failed >/dev/null 2>&1 ||
        echo usr/share/lintian/overrides/tplot
} | sort >"$tmp/expected"
list "$tmp/root" >"$tmp/packaged"
if ! diff "$tmp/expected" "$tmp/packaged"; then
    echo "the package's files differ from the install rules' (< expected, > packaged)"
    fail=1
fi

# Depends as dh_shlibdeps found it: the libraries the program links, none of them for building.
depends=$(dpkg-deb -f "$deb" Depends)
names=$(tr ',|' '\n' <<<"$depends" | sed 's/(.*//; s/[[:space:]]//g' | grep -v '^$')
# Both window systems' client libraries and the C++ runtime, shared: the package links no copy
# of its own.
for lib in libxcb1 libxcb-shm0 libxcb-randr0 libwayland-client0 libstdc++6; do
    grep -qx "$lib" <<<"$names" || { echo "Depends does not name $lib: $depends"; fail=1; }
done
if grep -qE -- '-dev$|\$\{' <<<"$names"; then
    echo "Depends names a -dev package or an unsubstituted variable: $depends"
    fail=1
fi

# The unpacked program. Built without a checkout, it names no commit.
tplot=$tmp/root/usr/bin/tplot
needed=$(readelf -d "$tplot" | sed -n 's/.*(NEEDED).*\[\(.*\)\]/\1/p')
for lib in libstdc++.so.6 libxcb.so.1 libxcb-shm.so.0 libxcb-randr.so.0; do
    grep -qxF "$lib" <<<"$needed" || { echo "usr/bin/tplot does not link $lib: NEEDED" $needed; fail=1; }
done
out=$("$tplot" --version) || { echo "tplot --version failed"; fail=1; }
[ "$out" = "tplot $version" ] || { echo "tplot --version said \"$out\", not \"tplot $version\""; fail=1; }
out=$("$tplot" --help) || { echo "tplot --help exited with $?"; fail=1; }
[[ "$out" == "Usage: tplot "* ]] || { echo "tplot --help said: $out"; fail=1; }
set +e
out=$(env -u DISPLAY -u WAYLAND_DISPLAY -u TPLOT_BACKEND "$tplot" 2>&1)
rc=$?
set -e
if [ $rc -ne 1 ] || [[ "$out" != "tplot: no display"* ]] || [ "$(wc -l <<<"$out")" -ne 1 ]; then
    echo "tplot without a display: exit $rc, said: $out"
    fail=1
fi

# The README's `apt install ./build/deb/...`, simulated: apt takes the file and can meet its Depends.
if ! apt-get install -s -q "$(realpath "$deb")" >"$tmp/apt.log" 2>&1 || ! grep -q "^Inst tplot ($version " "$tmp/apt.log"; then
    cat "$tmp/apt.log"
    echo "apt would not install $deb"
    fail=1
fi

# Everything the build produced: both packages and the .buildinfo, through the .changes.
lintian --pedantic --fail-on error,warning,pedantic "$debs/tplot_${version}_$(dpkg --print-architecture).changes" || {
    echo "lintian: errors, warnings or pedantic remarks above"
    fail=1
}
exit $fail
