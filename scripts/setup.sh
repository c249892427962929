#!/usr/bin/env bash
# Installs the Debian packages tplot needs that are not installed yet.
#   scripts/setup.sh build   what building and running need
#   scripts/setup.sh test    that, plus what the tests need (X server and tools)
#   scripts/setup.sh bench   that, plus what the benchmarks need
#   scripts/setup.sh deb     Debian's packaging tools (make deb adds the build dependencies)
#   scripts/setup.sh windows the Windows cross-compilers, GoogleTest's sources, and Wine
set -euo pipefail

# libdecor-0-dev for its declarations only: the program loads libdecor at run time, where needed.
build_pkgs=(cmake make g++ pkg-config libxcb1-dev libxcb-shm0-dev libwayland-dev wayland-protocols libdecor-0-dev
            libgtest-dev libstb-dev)
# xfonts-base: the test server's core fonts; the X11 message box draws its text in "fixed".
# libclang-rt-14-dev: the sanitizer runtimes the clang sanitizer build links.
# weston, its module headers, libdecor's title bar and zenity: the Wayland end-to-end tests.
test_pkgs=(xvfb xauth xfonts-base xdotool x11-apps x11-utils imagemagick libx11-dev libxtst-dev
           weston libweston-10-dev libdecor-0-plugin-1-cairo zenity
           clang clang-format clang-tidy libclang-rt-14-dev desktop-file-utils appstream)
# The benchmarks; the test list takes them too, since the clang build that lint reads compiles them.
bench_pkgs=(libbenchmark-dev libxdamage-dev libxext-dev)
# make deb: the build dependencies come from debian/control, through apt-get build-dep.
deb_pkgs=(dpkg-dev debhelper lintian)

# googletest: its sources, built with the cross compilers; 32-bit Wine runs the i686 build.
windows_pkgs=(cmake make g++ g++-mingw-w64-x86-64-win32 g++-mingw-w64-i686-win32 googletest wine wine64 wine32:i386)

pkgs=("${build_pkgs[@]}")
case "${1:-build}" in
build) ;;
test | bench) pkgs+=("${test_pkgs[@]}" "${bench_pkgs[@]}") ;;
deb) pkgs=("${deb_pkgs[@]}") ;;
windows) pkgs=("${windows_pkgs[@]}") ;;
*) echo "usage: $0 build|test|bench|deb|windows" >&2; exit 2 ;;
esac

missing=()
for p in "${pkgs[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q '^install ok installed$' || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "Installing: ${missing[*]}"
sudo=()
[ "$(id -u)" -eq 0 ] || sudo=(sudo)
export DEBIAN_FRONTEND=noninteractive
if [[ " ${missing[*]} " == *":i386 "* ]] && ! dpkg --print-foreign-architectures | grep -qx i386; then
    "${sudo[@]}" dpkg --add-architecture i386
fi
"${sudo[@]}" apt-get update -q -o DPkg::Lock::Timeout=600
"${sudo[@]}" apt-get install -y -q --no-install-recommends -o DPkg::Lock::Timeout=600 "${missing[@]}"
