#!/usr/bin/env bash
# Make targets run on another Debian release, as a user there would run them: in a minimal root
# of that release made by debootstrap, holding only apt, git and make, into which this checkout's
# HEAD is cloned. Everything else the targets need they install themselves, as on a fresh machine.
# The root, with the packages it has downloaded and installed, is kept under build/release/, so
# a second run makes no root anew; the clone in it is brought to HEAD each time, whatever was
# changed in it by hand, its build/ kept.
#   tests/release/run.sh SUITE TARGET...     e.g. tests/release/run.sh trixie test deb test-deb
#   tests/release/run.sh --prepare SUITE TARGET...   only makes the root and installs what the
#                                                    targets use, as CI does beforehand
set -euo pipefail
prepare=false
if [ "$1" = --prepare ]; then
    prepare=true
    shift
fi
suite=$1
shift
top=$(cd "$(dirname "$0")/../.." && pwd)
root=$top/build/release/$suite
tree=/root/tplot

# The host's own Debian sources, its release's name changed to the suite's: the same mirror,
# which is the one this machine reaches.
here=$(. /etc/os-release && echo "$VERSION_CODENAME")
sources=$(for f in /etc/apt/sources.list /etc/apt/sources.list.d/*.list /etc/apt/sources.list.d/*.sources; do
    [ ! -f "$f" ] || { grep -v '^[[:space:]]*#' "$f"; echo; }
done)
mirror=$(sed -nE 's,^(URIs:|deb)[[:space:]]+(\[[^]]*\][[:space:]]+)?([a-z]+://[^[:space:]]+).*,\3,p' <<<"$sources" |
    grep -v security | head -n 1)
[ -n "$mirror" ] || { echo "tests/release: no Debian mirror in this machine's apt sources" >&2; exit 1; }

# Runs a command in the root (node is told of the root's certificate authorities too), with /proc, /sys and /dev, and the host's /tmp, so that X display
# numbers and the tests' temporary names are claimed in one place for both. The mounts live in
# a mount namespace of the command's own and go with it.
in_root() {
    unshare --mount --propagation private -- bash -c '
        set -e
        r=$1
        shift
        mount -t proc proc "$r/proc"
        mount -t sysfs sysfs "$r/sys"
        mount --rbind /dev "$r/dev"
        mount --bind /tmp "$r/tmp"
        exec chroot "$r" "$@"' in_root "$root" \
        env -i HOME=/root PATH=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin LANG=C.UTF-8 \
        TERM=dumb NODE_EXTRA_CA_CERTS=/etc/ssl/certs/ca-certificates.crt ${CI:+CI="$CI"} "$@"
}

# Whatever the run started and left behind in the root, stopped by its PID.
stop_leftovers() {
    local p
    for p in /proc/[0-9]*; do
        [ "$(readlink "$p/root" 2>/dev/null)" = "$root" ] && kill -9 "${p#/proc/}" 2>/dev/null || true
    done
}
trap stop_leftovers EXIT

if [ ! -e "$root/.tplot-root" ]; then
    echo "== a minimal Debian $suite root in $root, from $mirror"
    rm -rf "$root"
    mkdir -p "$(dirname "$root")"
    debootstrap --variant=minbase --include=ca-certificates,git,make "$suite" "$root" "$mirror" >"$root.log" 2>&1 ||
        { tail -n 20 "$root.log" >&2; exit 1; }
    sed -E "s/\\b$here\\b/$suite/g" <<<"$sources" | cat -s >"$root/etc/apt/sources.list.d/host.sources.tmp"
    # One-line and deb822 sources end in files of their own kind.
    if grep -q '^Types:' "$root/etc/apt/sources.list.d/host.sources.tmp"; then
        mv "$root/etc/apt/sources.list.d/host.sources.tmp" "$root/etc/apt/sources.list.d/host.sources"
    else
        mv "$root/etc/apt/sources.list.d/host.sources.tmp" "$root/etc/apt/sources.list.d/host.list"
    fi
    rm -f "$root/etc/apt/sources.list"
    # The certificate authorities this machine adds to Debian's, which its network may need
    # (npm's registry through a proxy, say).
    cp -a /usr/local/share/ca-certificates/. "$root/usr/local/share/ca-certificates/"
    in_root update-ca-certificates >/dev/null
    # A root of the tests' own, made again from nothing if need be: dpkg need not sync each file
    # it unpacks, and no manual page index is rebuilt after each install.
    echo force-unsafe-io >"$root/etc/dpkg/dpkg.cfg.d/tplot-unsafe-io"
    echo 'man-db man-db/auto-update boolean false' | in_root debconf-set-selections
    touch "$root/.tplot-root"
fi

if [ -d "$root$tree/.git" ]; then
    git -C "$root$tree" fetch -q "$top" HEAD
    git -C "$root$tree" checkout -q -f --detach FETCH_HEAD
    git -C "$root$tree" clean -qfdx -e build/
else
    git clone -q "$top" "$root$tree"
    git -C "$root$tree" checkout -q --detach "$(git -C "$top" rev-parse HEAD)"
fi
echo "== $(in_root sh -c '. /etc/os-release && echo "$PRETTY_NAME"'), at $(git -C "$root$tree" log -1 --format=%h)"

for target in "$@"; do
    start=$SECONDS
    $prepare && target=setup-$target
    in_root bash -c "cd $tree && make $target"
    echo "== make $target on Debian $suite: $((SECONDS - start)) s"
done
