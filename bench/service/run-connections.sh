#!/usr/bin/env bash
# Connection scenarios against the real kivo-service on loopback (published OFAC and UN lists with
# the EU sample), about a minute in all: 200 slow clients, 40 idle kept-alive clients, and the
# fixed-rate client at 4, 16 and 64 connections, 5,000 requests per second. Prints the load
# average first: the machine is shared.
# Usage: bench/service/run-connections.sh [BUILD_DIR]   (configured with -DKIVO_BUILD_BENCH=ON and built)
set -euo pipefail
source "$(dirname "$0")/start-service.sh"
port=${KIVO_BENCH_PORT:-8742}
bench="$build/bench/service/kivo_connection_bench"

echo "load average: $(cut -d' ' -f1-3 /proc/loadavg); $(nproc) cores"
bench_start_service "$port" "$build/bench-connections.log"

echo "== 200 slow clients (one byte a second), 15 s"
"$bench" 127.0.0.1 "$port" slow 200 15
echo "== 40 kept-alive clients, one search every 1.5 s each, 10 s"
"$bench" 127.0.0.1 "$port" idle 40 10
echo "== fixed rate, 5,000 searches per second, 5 s each"
for connections in 4 16 64; do "$bench" 127.0.0.1 "$port" rate "$connections" 5000 5; done
echo "resident memory: $(awk '/VmRSS/ {print $2, $3}' /proc/$pid/status)"
kill "$pid"; wait "$pid" 2>/dev/null || true
trap - EXIT
