#!/usr/bin/env bash
# test-package.sh BUILD_DIR: packages BUILD_DIR with CPack, runs lintian on the package, makes the
# same package again with a higher Debian revision (the upgrade), and installs, upgrades, removes
# and purges them with dpkg in a throwaway root (checks-in-root.sh does the checks there).
set -euo pipefail
BUILD_DIR=$(cd "$1" && pwd)
HERE=$(cd "$(dirname "$0")" && pwd)

skip() { echo "SKIPPED: $*: the package was not installed, nothing of it was checked"; exit 77; }
[ "$(id -u)" -eq 0 ] || skip "dpkg needs root to install into a throwaway root"
command -v unshare >/dev/null || skip "unshare is missing"
unshare --mount --net true 2>/dev/null || skip "no private mount and network namespaces here"

WORK=$(mktemp -d /tmp/kivo-package-test.XXXXXX)
cleanup() {
  # Unmounted with the namespace; what is left are plain files.
  rm -rf "$WORK"
}
trap cleanup EXIT

# The package of this build, checked as scripts/package.sh checks the Release one.
(cd "$WORK" && cpack -G DEB --config "$BUILD_DIR/CPackConfig.cmake" -B "$WORK/cpack" >/dev/null)
first=$(ls "$WORK"/cpack/kivo_*.deb)
echo "package: $(basename "$first")"
lintian --fail-on error --tag-display-limit 0 "$first"

# The upgrade: the same package, one Debian revision higher.
version=$(dpkg-deb -f "$first" Version)
next_version="${version%-*}-$(( ${version##*-} + 1 ))"
dpkg-deb -R "$first" "$WORK/next"
sed -i "s/^Version: .*/Version: $next_version/" "$WORK/next/DEBIAN/control"
echo "kivo $next_version" > "$WORK/next/usr/lib/kivo/predefiniti/revisione-di-prova"
dpkg-deb -b --root-owner-group "$WORK/next" "$WORK/kivo_next.deb" >/dev/null
cp "$first" "$WORK/kivo_first.deb"

# An overlay of / in private namespaces: dpkg, adduser and the service change only the overlay.
mkdir -p "$WORK/upper" "$WORK/overlay-work" "$WORK/root"
unshare --mount --net --propagation private bash -euo pipefail -c '
  WORK=$1; HERE=$2
  mount -t overlay overlay -o "lowerdir=/,upperdir=$WORK/upper,workdir=$WORK/overlay-work" "$WORK/root"
  ROOT=$WORK/root
  mount -t proc proc "$ROOT/proc"
  mount --rbind /dev "$ROOT/dev"
  mount -t tmpfs tmpfs "$ROOT/run"
  mount -t tmpfs tmpfs "$ROOT/tmp"
  mkdir -p "$ROOT/tmp/pacchetti"
  cp "$WORK/kivo_first.deb" "$WORK/kivo_next.deb" "$HERE/checks-in-root.sh" "$ROOT/tmp/pacchetti/"
  ip link set lo up
  chroot "$ROOT" bash /tmp/pacchetti/checks-in-root.sh /tmp/pacchetti/kivo_first.deb /tmp/pacchetti/kivo_next.deb
' unshare-root "$WORK" "$HERE"
