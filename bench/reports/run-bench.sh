#!/usr/bin/env bash
# Elapsed and processor time to PDF and peak memory of outcome reports of 500, 5,000 and 50,000 hits and of a
# 2,000-line detail report, each beside its floor (the same PDF bytes written), with the load average.
# Usage: bench/reports/run-bench.sh [BUILD_DIR]   (configured with -DKIVO_BUILD_BENCH=ON and built)
set -euo pipefail
root="$(cd "$(dirname "$0")/../.." && pwd)"
build="${1:-$root/build}"
bench="$build/bench/reports/kivo_report_bench"
[ -x "$bench" ] || cmake --build "$build" --target kivo_report_bench
export QT_QPA_PLATFORM=offscreen
echo "load average before: $(cut -d' ' -f1-3 /proc/loadavg)"
for hits in 500 5000 50000; do
  "$bench" outcome "$hits"
done
"$bench" detail 2000
echo "load average after: $(cut -d' ' -f1-3 /proc/loadavg)"
