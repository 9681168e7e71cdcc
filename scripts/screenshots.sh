#!/usr/bin/env bash
# Takes screenshots of the desktop windows (welcome, operator register with a field in error and
# sorted by a header click, the outcome window after "Annulla" on the detail window, the report
# preview, the decision history, the two information windows, the help) on virtual screens of
# 1366x768 and 1280x1024 with the openbox window manager, in Italian, for people to look at. The search runs on prepared answers, or with
# KIVO_SCREENSHOT_SERVICE=host:port on a running list search service (name: KIVO_SCREENSHOT_NAME,
# the hit whose detail is shown: KIVO_SCREENSHOT_HIT, its list id).
# The mass verification window is taken in the middle of a run. A false positive is dismissed with
# its reason, its outcome report rendered, and the subject searched again with the decision carried over.
# The notice of new hits after a list change, their window and the decision dialog over it.
# The status bar with the service up, serving old lists, and down. Not part of CI. Output: build-screenshots/screens/*.png (or the folder given as first argument).
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD_DIR=${KIVO_BUILD_DIR:-build-screenshots}
OUT=${1:-$BUILD_DIR/screens}
cmake -S . -B "$BUILD_DIR" -G Ninja -DKIVO_BUILD_TESTS=ON \
  -DKIVO_ONLY="src/pdf;src/platform;src/data;src/startup;src/search;src/reports;src/siblings;src/spreadsheet;src/massa;src/gui;src/app;service;tests" \
  -DKIVO_TESTS_ONLY="support;gui;massa;reports" >/dev/null
cmake --build "$BUILD_DIR" -j2 --target kivo_screenshots kivo_massa_screenshot kivo_decisions_screenshot \
  kivo-service kivo_status_screenshot kivo_newhits_screenshot
mkdir -p "$OUT"
export LANG=it_IT.UTF-8
# Each program runs on its own virtual screen with openbox drawing the window frames, so that the
# screenshots (the whole screen) show the windows as a user's desktop does.
with_window_manager() {
  KIVO_UNATTENDED=1 xvfb-run -a -s "-screen 0 ${size}x24" sh -c 'openbox >/dev/null 2>&1 & sleep 1; "$@"' sh "$@"
}
for size in 1366x768 1280x1024; do
  with_window_manager "$BUILD_DIR/tests/gui/mainwindow/kivo_screenshots" "$OUT"
  with_window_manager "$BUILD_DIR/tests/gui/massverify/kivo_massa_screenshot" "$OUT"
  with_window_manager "$BUILD_DIR/tests/gui/outcome/kivo_decisions_screenshot" "$OUT"
  with_window_manager "$BUILD_DIR/tests/gui/monitoring/kivo_newhits_screenshot" "$OUT"
  pdftoppm -png -r 80 -f 1 -l 1 "$OUT/decisione-stampa-$size.pdf" "$OUT/decisione-stampa-$size"
done

# The status bar: the service up with lists of today, serving the shipped samples with their own
# (old) dates, and not running.
service_port=18739
start_service() {
  "$BUILD_DIR/kivo/kivo-service" --port "$service_port" "$@" >"$BUILD_DIR/status-service.log" 2>&1 &
  service_pid=$!
  for _ in $(seq 1 100); do
    curl -fs -o /dev/null "http://127.0.0.1:$service_port/stato" && return 0
    sleep 0.1
  done
  echo "screenshots: kivo-service did not start" >&2; return 1
}
status_shot() {
  KIVO_UNATTENDED=1 xvfb-run -a -s "-screen 0 1366x768x24" "$BUILD_DIR/tests/gui/mainwindow/kivo_status_screenshot" "$OUT/$1" "$2"
}
today=$(date -u +%F)
start_service --date-ue "$today" --date-usa "$today" --date-taleb "$today"
status_shot stato-servizio-attivo.png "127.0.0.1:$service_port"
kill "$service_pid"; wait "$service_pid" || true
start_service
status_shot stato-liste-vecchie.png "127.0.0.1:$service_port"
kill "$service_pid"; wait "$service_pid" || true
status_shot stato-servizio-assente.png "127.0.0.1:$service_port"
echo "screenshots in $OUT"
