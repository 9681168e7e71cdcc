#!/usr/bin/env bash
# Takes screenshots of the desktop windows (welcome, operator register with a field in error and
# sorted by a header click, the outcome window after "Annulla" on the detail window, the report
# preview, the decision history, the two information windows) on virtual screens of 1366x768 and
# 1280x1024, in Italian, for people to look at. The search runs on prepared answers, or with
# KIVO_SCREENSHOT_SERVICE=host:port on a running list search service (name: KIVO_SCREENSHOT_NAME).
# The mass verification window is taken in the middle of a run. A false positive is dismissed with
# its reason, its outcome report rendered, and the subject searched again with the decision carried over.
# Not part of CI. Output: build-screenshots/screens/*.png (or the folder given as first argument).
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD_DIR=${KIVO_BUILD_DIR:-build-screenshots}
OUT=${1:-$BUILD_DIR/screens}
cmake -S . -B "$BUILD_DIR" -G Ninja -DKIVO_BUILD_TESTS=ON \
  -DKIVO_ONLY="src/pdf;src/platform;src/data;src/startup;src/search;src/reports;src/operators;src/siblings;src/massa;src/ui;tests" \
  -DKIVO_TESTS_ONLY="support;ui;massa;reports" >/dev/null
cmake --build "$BUILD_DIR" -j2 --target kivo_screenshots kivo_massa_screenshot kivo_decisions_screenshot
mkdir -p "$OUT"
export LANG=it_IT.UTF-8
for size in 1366x768 1280x1024; do
  KIVO_UNATTENDED=1 xvfb-run -a -s "-screen 0 ${size}x24" "$BUILD_DIR/tests/gui/mainwindow/kivo_screenshots" "$OUT"
  KIVO_UNATTENDED=1 xvfb-run -a -s "-screen 0 ${size}x24" "$BUILD_DIR/tests/gui/massverify/kivo_massa_screenshot" "$OUT"
  KIVO_UNATTENDED=1 xvfb-run -a -s "-screen 0 ${size}x24" "$BUILD_DIR/tests/gui/outcome/kivo_decisions_screenshot" "$OUT"
  pdftoppm -png -r 80 -f 1 -l 1 "$OUT/decisione-stampa-$size.pdf" "$OUT/decisione-stampa-$size"
done
echo "screenshots in $OUT"
