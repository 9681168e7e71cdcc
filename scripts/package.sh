#!/usr/bin/env bash
# Builds the Debian package kivo_<version>-<revision>_<arch>.deb from a Release build (build-release/)
# with CPack, puts it in the top folder of the checkout and checks it with lintian (errors fail).
#   bash scripts/package.sh [--revision N]     Debian revision, default 1 (the upgrade test uses 2)
set -euo pipefail
cd "$(dirname "$0")/.."
REVISION=1
while [ $# -gt 0 ]; do
  case "$1" in
    --revision) REVISION=$2; shift 2 ;;
    *) echo "usage: bash scripts/package.sh [--revision N]" >&2; exit 2 ;;
  esac
done
bash scripts/install-deps.sh
BUILD_DIR=${KIVO_PACKAGE_BUILD_DIR:-build-release}

# Debian's hardening flags (fortify, stack protector, read-only relocations, immediate binding);
# without -g, since the packaged programs are stripped. CMake reads them on the first configure.
eval "$(DEB_BUILD_MAINT_OPTIONS=hardening=+all DEB_CFLAGS_MAINT_STRIP=-g DEB_CXXFLAGS_MAINT_STRIP=-g \
  dpkg-buildflags --export=sh)"
export CFLAGS="$CFLAGS $CPPFLAGS" CXXFLAGS="$CXXFLAGS $CPPFLAGS" LDFLAGS

cmake -S . -B "$BUILD_DIR" -G Ninja -DCMAKE_BUILD_TYPE=Release -DKIVO_BUILD_TESTS=OFF \
  -DKIVO_PACKAGE_RELEASE="$REVISION" -DCMAKE_INSTALL_PREFIX=/usr >/dev/null
cmake --build "$BUILD_DIR" -j "$(nproc)"
rm -f "$BUILD_DIR"/pacchetto/kivo_*.deb
(cd "$BUILD_DIR" && cpack -G DEB >/dev/null)
package=$(ls "$BUILD_DIR"/pacchetto/kivo_*-"$REVISION"_*.deb)
cp "$package" .
package=$(basename "$package")

# Warnings are listed (and justified) in the README; an error fails the package.
lintian --fail-on error --tag-display-limit 0 "$package" || { echo "package: lintian found errors in $package" >&2; exit 1; }
echo "package: $package"
