#!/usr/bin/env bash
# Connection scenarios against the real kivo-service on loopback (published OFAC and UN lists with
# the EU sample), about two minutes in all: 200 slow clients, 40 idle kept-alive clients, and the
# fixed-rate client (the query mix) at 4, 16 and 64 connections, 5,000 requests per second, with
# the service's CPU time per request; the same fixed-rate runs against the floor (a do-nothing
# HTTP server on the same library) first, and at 4 connections against ten times the lists last.
# Prints the load average with each part: the machine is shared.
# Usage: bench/service/run-connections.sh [BUILD_DIR]   (configured with -DKIVO_BUILD_BENCH=ON and built)
set -euo pipefail
source "$(dirname "$0")/start-service.sh"
port=${KIVO_BENCH_PORT:-8742}
workers=${KIVO_BENCH_WORKERS:-$(nproc)}
bench="$build/bench/service/kivo_connection_bench"

# The fixed-rate client at 5,000 searches per second for 5 s on each number of connections given,
# with the CPU time per request of the server with PID $1.
fixed_rate() {
  local server=$1 before line answered
  shift
  for connections in "$@"; do
    before=$(cpu_seconds "$server")
    line=$("$bench" 127.0.0.1 "$port" rate "$connections" 5000 5)
    echo "$line"
    answered=$(echo "$line" | sed -E 's/.*: ([0-9]+) of [0-9]+ requests due answered.*/\1/')
    [ "$answered" -gt 0 ] &&
      echo "  server CPU $(echo "scale=4; ($(cpu_seconds "$server") - $before) * 1000 / $answered" | bc) ms per answer;" \
           "load average $(load_average)"
  done
}

echo "load average: $(load_average); $(nproc) cores; $workers worker threads"
echo "== floor: a do-nothing HTTP server on Boost.Beast, fixed rate, 5,000 searches per second, 5 s each"
"$build/bench/service/kivo_floor_server" "$port" "$workers" &
floor=$!
trap 'kill "$floor" 2>/dev/null || true' EXIT
until curl -fs -o /dev/null "http://127.0.0.1:$port/"; do sleep 0.01; done
fixed_rate "$floor" 4 16 64
kill "$floor"; wait "$floor" 2>/dev/null || true
trap - EXIT

bench_start_service "$port" "$build/bench-connections.log" --workers "$workers"
echo "== 200 slow clients (one byte a second), 15 s"
"$bench" 127.0.0.1 "$port" slow 200 15
echo "== 40 kept-alive clients, one search every 1.5 s each, 10 s"
"$bench" 127.0.0.1 "$port" idle 40 10
echo "== fixed rate, 5,000 searches per second, 5 s each"
fixed_rate "$pid" 4 16 64
echo "resident memory: $(awk '/VmRSS/ {print $2, $3}' /proc/$pid/status)"
kill "$pid"; wait "$pid" 2>/dev/null || true
trap - EXIT

bench_tenfold_lists
bench_start_service "$port" "$build/bench-connections.log" --workers "$workers" --lists "$tenfold"
echo "== ten times the lists: fixed rate, 5,000 searches per second, 5 s"
fixed_rate "$pid" 4
echo "resident memory: $(awk '/VmRSS/ {print $2, $3}' /proc/$pid/status)"
kill "$pid"; wait "$pid" 2>/dev/null || true
trap - EXIT
