#!/usr/bin/env bash
# The X and Wayland client libraries of a foreign Debian architecture, unpacked into a sysroot
# for the cross build: the .debs fetched by apt-get download with an apt state of our own under
# build/, so that the host's dpkg and apt state stay as they were. Kept until the list changes.
#   scripts/arch_sysroot.sh ARCH DIR     e.g. s390x build/arch/sysroot/s390x
set -euo pipefail
arch=$1
root=$(realpath -m "$2")

# What tplot and its tests link (with what the .pc files they read require), and the headers
# and .pc files the configure step looks for.
pkgs=(libxcb1 libxcb1-dev libxcb-shm0 libxcb-shm0-dev libxcb-randr0 libxcb-randr0-dev libxcb-render0 libxcb-render0-dev
      libxau6 libxau-dev libxdmcp6 libxdmcp-dev libbsd0 libmd0 x11proto-dev libwayland-client0 libwayland-cursor0
      libwayland-dev libffi8 libffi-dev wayland-protocols
      libdecor-0-0 libdecor-0-dev libstb0 libstb-dev)

stamp=$root/.packages
if [ -f "$stamp" ] && [ "$(cat "$stamp")" = "${pkgs[*]}" ]; then
    exit 0
fi

state=$(dirname "$root")/apt-$arch
mkdir -p "$state/lists/partial" "$state/archives/partial" "$state/debs"
: >"$state/status"
apt_opts=(-q -o "APT::Architecture=$arch" -o "APT::Architectures::=$arch" -o "Dir::State=$state"
          -o "Dir::State::Lists=$state/lists" -o "Dir::State::status=$state/status" -o "Dir::Cache=$state"
          -o "Dir::Cache::archives=$state/archives" -o "Acquire::Languages=none" -o "Debug::NoLocking=1" -o "APT::Sandbox::User=root")
apt-get "${apt_opts[@]}" update >"$state/update.log" || { cat "$state/update.log" >&2; exit 1; }
# A library Debian 13's move to a 64-bit time_t renamed (libstb0 to libstb0t64) is fetched under
# its new name: the package that provides the old one, or, where the ABI changed and none does
# (armhf, i386), the old name with t64 added, as that move named them.
wanted=()
for p in "${pkgs[@]}"; do
    shown=$(apt-cache "${apt_opts[@]}" show --no-all-versions "$p" 2>/dev/null || true)
    if [[ $shown == Package:* ]]; then
        wanted+=("$p")
        continue
    fi
    provider=$(apt-cache "${apt_opts[@]}" showpkg "$p" 2>/dev/null | sed -n '/^Reverse Provides:/,$p' | sed -n '2s/ .*//p' || true)
    if [ -z "$provider" ]; then
        shown=$(apt-cache "${apt_opts[@]}" show --no-all-versions "${p}t64" 2>/dev/null || true)
        [[ $shown != Package:* ]] || provider=${p}t64
    fi
    [ -n "$provider" ] || { echo "$arch has no package $p, nor one that provides it or renames it" >&2; exit 1; }
    wanted+=("$provider")
done
(cd "$state/debs" && rm -f ./*.deb && apt-get "${apt_opts[@]}" download "${wanted[@]}" >"$state/download.log") ||
    { cat "$state/download.log" >&2; exit 1; }

rm -rf "$root"
mkdir -p "$root"
for deb in "$state"/debs/*.deb; do
    dpkg-deb -x "$deb" "$root"
done
# Symlinks the packages make with absolute targets would leave the sysroot: point them inside.
find "$root" -type l -lname '/*' | while read -r link; do
    ln -sfn "$root$(readlink "$link")" "$link"
done
echo "${pkgs[*]}" >"$stamp"
echo "sysroot for $arch: ${#pkgs[@]} packages in $root"
