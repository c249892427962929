#!/usr/bin/env bash
# The Debian packaging agrees with the project: the changelog's version and date are project()'s
# and the release date CMake names, and Build-Depends lists the packages scripts/setup.sh
# installs for a build (less build-essential), and for the tests where it says <!nocheck>, so a
# library added to one is not missing from the other.
#   source_test.sh SOURCE_DIR VERSION RELEASE_DATE
set -euo pipefail
src=$1
version=$2
release_date=$3
fail=0

top=$(head -n1 "$src/debian/changelog")
[[ "$top" == "tplot ($version) "* ]] || { echo "debian/changelog starts \"$top\", not version $version"; fail=1; }
stamp=$(sed -n '0,/^ -- /s/^ -- .*>  //p' "$src/debian/changelog")
day=$(date -u -d "$stamp" +%F 2>/dev/null || echo "unreadable: $stamp")
[ "$day" = "$release_date" ] || { echo "debian/changelog is dated $day, CMake names $release_date"; fail=1; }

# Build-Depends, one a line, "<!nocheck>" kept where it stands.
depends=$(sed -n '/^Build-Depends:/,/^[^[:space:]]/{ /^Build-Depends:/{ s/^Build-Depends://; p; }; /^[[:space:]]/p; }' \
              "$src/debian/control" | tr ',' '\n' | sed 's/([^)]*)//; s/^[[:space:]]*//; s/[[:space:]]*$//' |
              grep -v '^$' | grep -vx 'debhelper-compat')
names() { sed 's/[[:space:]<].*//' | sort -u; }
setup=$(bash "$src/scripts/setup.sh" --list build | grep -vxE 'make|g\+\+|build-essential' | sort -u)
control=$(grep -v '<!nocheck>' <<<"$depends" | names)
if ! diff <(echo "$setup") <(echo "$control"); then
    echo "scripts/setup.sh's build packages (<) and debian/control's Build-Depends (>) differ"
    fail=1
fi
# What only the package's tests need is what make test installs for them.
tests=$(bash "$src/scripts/setup.sh" --list test)
for p in $(grep '<!nocheck>' <<<"$depends" | names); do
    grep -qxF "$p" <<<"$tests" || { echo "Build-Depends names $p <!nocheck>, which make test does not install"; fail=1; }
done
exit $fail
