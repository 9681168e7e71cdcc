#!/usr/bin/env bash
# Prints a list folder for kivo-service made of the published OFAC and UN files of
# ../shared/data/lists and the shipped EU sample (no EU file is published there), as symbolic
# links in BUILD_DIR/liste-pubblicate. Fails when the published files are not there.
# Usage: scripts/published-lists.sh [BUILD_DIR]
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${1:-${BUILD_DIR:-${KIVO_BUILD_DIR:-build}}}"
case "$build" in /*) ;; *) build="$root/$build" ;; esac
published="$root/../shared/data/lists"
[ -f "$published/ofac/sdn.csv" ] || { echo "published-lists: no published lists at $published" >&2; exit 1; }
published="$(cd "$published" && pwd)"
folder="$build/liste-pubblicate"
mkdir -p "$folder"
ln -sfn "$published/ofac" "$folder/ofac"
ln -sfn "$published/un" "$folder/un"
ln -sfn "$root/service/lists/eu" "$folder/eu"
echo "$folder"
