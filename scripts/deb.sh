#!/usr/bin/env bash
# make deb: the Debian package, built by Debian's own tools. dpkg-buildpackage writes its results
# beside the tree it builds, so it builds a copy of ours in build/deb: the .deb, .buildinfo and
# .changes land there, and neither the tree nor its parent folder gets anything of the build.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/setup.sh deb

version=$(dpkg-parsechangelog -S Version)
out=build/deb
copy=$out/tplot-$version
rm -rf "$out"
mkdir -p "$copy"
# The sources as they stand, edits included; no build output, so the package's build starts
# from nothing, and no .git, so it names no commit.
tar --exclude=./build --exclude=./.cache --exclude=./compile_commands.json --exclude='./obj-*' \
    --exclude-vcs -cf - . | tar -C "$copy" -xf -
(cd "$copy" && dpkg-buildpackage -us -uc -b)
rm -rf "$copy"
ls -l "$out"
