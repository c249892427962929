#!/usr/bin/env bash
# Installs the Debian packages a make target uses that are not installed yet.
#   scripts/setup.sh TARGET          installs what TARGET uses (the targets: see `lists` below)
#   scripts/setup.sh --list TARGET   prints those packages, one a line, and installs nothing
set -euo pipefail

# The groups the targets' lists are made of.
compiler=(cmake make g++ pkg-config)
# Each window system's, as its folder names them (the "packages:" line of ui/*/backend.txt).
# xfonts-base: the public-domain misc-fixed fonts the build converts into the message box's text.
root=$(cd "$(dirname "$0")/.." && pwd)
libraries=()
# Read with bash alone: the script runs where no other tool is installed yet.
for f in "$root"/ui/*/backend.txt; do
    while read -r key rest; do
        [ "$key" = packages: ] || continue
        read -ra named <<<"$rest"
        libraries+=("${named[@]}")
    done <"$f"
done
libraries+=(libstb-dev xfonts-base)
# libxres-dev: the X11 tests ask the server which fonts a client holds (none: the box is ours).
# weston, its module headers and libdecor's title bar: the Wayland end-to-end tests.
# x11-xserver-utils for xrdb, which gives the X11 tests a screen's Xft.dpi; sway, grim (its
# pixels) and jq (its tree) for the Wayland tests on sway headless; openbox, the window manager
# that frames the X11 fitting tests' windows. MPFR (with GMP under it): what the exact
# arithmetic's tests check it against.
test_tools=(libgtest-dev xvfb xauth xdotool x11-apps x11-utils x11-xserver-utils imagemagick libx11-dev
            libxtst-dev libxres-dev weston @libweston-dev libdecor-0-plugin-1-cairo sway grim jq desktop-file-utils
            appstream libmpfr-dev libgmp-dev openbox)
# The benchmarks' libraries, and the servers they measure on.
bench_tools=(libbenchmark-dev libxdamage-dev libxext-dev libx11-dev libxtst-dev libxres-dev xvfb weston @libweston-dev)
# Debian's Emscripten brings its own clang, binaryen and node.
web_tools=(emscripten)
# The browser tests: chromium, driven by puppeteer-core from npm; Debian's npm unless node
# came with one of its own. firefox-esr: the tests' second browser (the benchmarks use one).
browser_tools=(chromium)
command -v npm >/dev/null || browser_tools+=(npm)
# googletest: its sources, built with the cross compilers; 32-bit Wine runs the i686 build.
mingw=(g++-mingw-w64-x86-64-win32 g++-mingw-w64-i686-win32)
wine=(googletest wine wine64 wine32:i386)
# Debian's GCC cross compilers for the other architectures, GoogleTest's sources to build with
# them, qemu-user to run what they build. Their client libraries are unpacked under build/
# (scripts/arch_sysroot.sh), not installed.
cross=(g++-i686-linux-gnu g++-aarch64-linux-gnu g++-arm-linux-gnueabihf g++-s390x-linux-gnu g++-powerpc64le-linux-gnu
       googletest qemu-user-static)

# A name with @ stands for a package whose name carries a version that differs between Debian
# releases (weston 10 and clang 14 on Debian 12, weston 14 and clang 19 on Debian 13): the one
# to install is read from apt's lists, as the version that goes with the package it follows.
#   versioned @NAME   prints the package's real name, or nothing where apt's lists do not say
versioned() {
    local follows pattern name
    case $1 in
        @libweston-dev) follows=weston pattern='libweston-\([0-9][0-9]*\)-0' name=libweston-%s-dev ;;
        @libclang-rt-dev) follows=clang pattern='clang-\([0-9][0-9]*\)' name=libclang-rt-%s-dev ;;
        *) return 1 ;;
    esac
    local v
    v=$(apt-cache depends "$follows" 2>/dev/null | sed -n "s/^ *Depends: $pattern\$/\1/p" | head -n 1)
    [ -z "$v" ] || printf "$name\n" "$v"
}

# Each make target's whole list, so that each works alone on a fresh machine; a new target is
# one more line here.
declare -A lists=(
    [build]="${compiler[*]} ${libraries[*]}"                   # make, run, install, uninstall
    # test, test-asan, screenshot, screenshot-web: make test builds the page and tests it too.
    [test]="${compiler[*]} ${libraries[*]} ${test_tools[*]} ${web_tools[*]} ${browser_tools[*]} firefox-esr"
    # g++ and stb for the tool the page's build runs on this machine (the icon writer).
    [web]="cmake make g++ libstb-dev ${web_tools[*]}"          # web, run-web
    # The clang build that lint reads compiles the benchmarks too.
    [clang]="${compiler[*]} ${libraries[*]} ${test_tools[*]} clang ${bench_tools[*]}"
    [lint]="${compiler[*]} ${libraries[*]} ${test_tools[*]} clang ${bench_tools[*]} clang-format clang-tidy"
    # The sanitizer runtimes clang links, of the version the clang package brings.
    [asan-clang]="${compiler[*]} ${libraries[*]} ${test_tools[*]} clang @libclang-rt-dev"
    # The fuzzers: the build's, with clang and its runtimes (libFuzzer among them).
    [fuzz]="${compiler[*]} ${libraries[*]} clang @libclang-rt-dev"
    [format]="clang-format"
    [bench]="${compiler[*]} ${libraries[*]} ${bench_tools[*]} ${web_tools[*]} ${browser_tools[*]}"
    # With the build dependencies debian/control names, through apt-get build-dep; lintian, whose
    # tags decide which of our overrides the package takes (debian/rules).
    [deb]="dpkg-dev debhelper lintian"
    [test-deb]="${compiler[*]} ${libraries[*]} dpkg-dev lintian"
    # g++ and stb for the tool the Windows build runs on this machine (the icon writer).
    [windows]="cmake make g++ libstb-dev ${mingw[*]}"
    # The end-to-end driver under Wine is a program of the Linux build, with its tests' tools.
    [test-windows]="${compiler[*]} ${libraries[*]} ${test_tools[*]} ${mingw[*]} ${wine[*]}"
    # debootstrap makes the other release's root; the targets run there install the rest.
    [test-debian13]="debootstrap"
    # The native build drives the s390x window end to end, with its tests' tools.
    [test-arch]="${compiler[*]} ${libraries[*]} ${test_tools[*]} ${cross[*]} ${web_tools[*]}"
)

list_only=false
if [ "${1:-}" = --list ]; then
    list_only=true
    shift
fi
target=${1:-build}
if [ -z "${lists[$target]+set}" ]; then
    echo "usage: $0 [--list] $(printf '%s\n' "${!lists[@]}" | sort | paste -sd'|')" >&2
    exit 2
fi
# Groups overlap (xvfb is a test tool and a bench tool): each package once, in order.
read -ra pkgs <<<"${lists[$target]}"
mapfile -t pkgs < <(printf '%s\n' "${pkgs[@]}" | awk '!seen[$0]++')
# Sets `sudo` to what runs a command as root: nothing for root, sudo for anyone else; stops with
# one line where there is no sudo. $1 says what is to be installed.
sudo=()
need_root() {
    [ "$(id -u)" -ne 0 ] || return 0
    if ! command -v sudo >/dev/null; then
        echo "tplot: installing $1 needs root: run as root or install sudo" >&2
        exit 1
    fi
    sudo=(sudo)
}

# The versioned names, from apt's lists: a fresh machine has none yet, so they are fetched first.
export DEBIAN_FRONTEND=noninteractive
updated=false
for i in "${!pkgs[@]}"; do
    [[ ${pkgs[$i]} == @* ]] || continue
    real=$(versioned "${pkgs[$i]}")
    if [ -z "$real" ] && ! $list_only && ! $updated; then
        need_root "${pkgs[*]}"
        "${sudo[@]}" apt-get update -q -o DPkg::Lock::Timeout=600
        updated=true
        real=$(versioned "${pkgs[$i]}")
    fi
    if [ -z "$real" ]; then
        echo "tplot: apt does not say which ${pkgs[$i]#@} goes with this release's packages (apt-get update?)" >&2
        exit 1
    fi
    pkgs[$i]=$real
done
if $list_only; then
    printf '%s\n' "${pkgs[@]}"
    exit 0
fi

missing=()
for p in "${pkgs[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q '^install ok installed$' || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
    need_root "${missing[*]}"
    echo "Installing: ${missing[*]}"
    if [[ " ${missing[*]} " == *":i386 "* ]] && ! dpkg --print-foreign-architectures | grep -qx i386; then
        "${sudo[@]}" dpkg --add-architecture i386
    fi
    $updated || "${sudo[@]}" apt-get update -q -o DPkg::Lock::Timeout=600
    updated=true
    "${sudo[@]}" apt-get install -y -q --no-install-recommends -o DPkg::Lock::Timeout=600 "${missing[@]}"
fi
# The package's build needs what debian/control names, which only apt-get build-dep reads whole.
cd "$root"
if [ "$target" = deb ] && ! dpkg-checkbuilddeps 2>/dev/null; then
    need_root "the build dependencies debian/control names"
    $updated || "${sudo[@]}" apt-get update -q -o DPkg::Lock::Timeout=600
    "${sudo[@]}" apt-get build-dep -y -q --no-install-recommends -o DPkg::Lock::Timeout=600 ./
fi
