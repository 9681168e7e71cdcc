#!/usr/bin/env bash
# Benchmarks kivo-service with the published OFAC and UN lists and the EU sample, then with ten
# times those lists (built here: every name copied nine times, altered by a letter): start-up time,
# resident memory and CPU time of the real executable; cerca_indice throughput and latency over
# loopback with keep-alive (our client, then wrk with search.lua), with the service's CPU time per
# request; the same clients against the floor, a do-nothing HTTP server on the same library, and
# the ratios; index against full scan; recall on typed variants of the listed names against a plain
# Jaro-Winkler matcher, and of the ten-times lists against the published ones. The machine may be
# shared: the load average is printed with each part.
# Usage: bench/service/run-bench.sh [BUILD_DIR]   (configured with -DKIVO_BUILD_BENCH=ON and built)
set -euo pipefail
source "$(dirname "$0")/start-service.sh"
port=${KIVO_BENCH_PORT:-8741}
workers=${KIVO_BENCH_WORKERS:-$(nproc)}
bench="$build/bench/service/kivo_service_bench"

wait_until_answering() {
  until curl -fs -o /dev/null "http://127.0.0.1:$port/ask_kivo.asmx"; do
    kill -0 "$1" 2>/dev/null || { cat "$build/bench-service.log" >&2; exit 1; }
    sleep 0.01
  done
}

# Our client for 10 s, then wrk for 10 s, on 4 connections against the server with PID $1; prints
# each with the server's CPU time per request and leaves wrk's requests per second in rate and its
# CPU milliseconds per request in cpu_per_request.
load_server() {
  local pid=$1 before line requests
  before=$(cpu_seconds "$pid")
  "$bench" http 127.0.0.1 "$port" 10 4
  echo "  server CPU for those 10 s: $(echo "$(cpu_seconds "$pid") - $before" | bc) s (load average $(load_average))"
  before=$(cpu_seconds "$pid")
  line=$(KIVO_BENCH_QUERIES="$here/queries.txt" wrk -t2 -c4 -d10s -s "$here/search.lua" "http://127.0.0.1:$port/ask_kivo.asmx" | tail -n 1)
  requests=$(echo "$line" | awk '{print $2}')
  rate=$(echo "$line" | awk '{print $4}')
  cpu_per_request=$(echo "scale=4; ($(cpu_seconds "$pid") - $before) * 1000 / $requests" | bc)
  echo "$line; server CPU $cpu_per_request ms per request (load average $(load_average))"
}

echo "load average $(load_average); $(nproc) cores; $workers worker threads"

echo "== floor: a do-nothing HTTP server on Boost.Beast, $workers threads"
"$build/bench/service/kivo_floor_server" "$port" "$workers" &
floor=$!
trap 'kill "$floor" 2>/dev/null || true' EXIT
wait_until_answering "$floor"
load_server "$floor"
floor_rate=$rate floor_cpu=$cpu_per_request
kill "$floor"; wait "$floor" 2>/dev/null || true
trap - EXIT

# Serves the lists of folder $1 and loads the service; $2 names the run.
serve_and_load() {
  local folder="$1" label="$2" start ready pid
  echo "== $label (load average $(load_average))"
  start=$(date +%s.%N)
  "$service" --lists "$folder" --port "$port" --date-usa 2021-07-01 --workers "$workers" 2>"$build/bench-service.log" &
  pid=$!
  trap 'kill "$pid" 2>/dev/null || true' EXIT
  wait_until_answering "$pid"
  ready=$(date +%s.%N)
  echo "start-up until the first answer: $(echo "($ready - $start) * 1000" | bc | cut -d. -f1) ms" \
       "($(cpu_seconds "$pid") s CPU); resident memory: $(awk '/VmRSS/ {print $2, $3}' /proc/$pid/status)"
  load_server "$pid"
  echo "  against the floor: $(echo "scale=3; $rate / $floor_rate" | bc) of its requests per second," \
       "$(echo "scale=1; $cpu_per_request / $floor_cpu" | bc)x its CPU per request"
  echo "resident memory after the load: $(awk '/VmRSS/ {print $2, $3}' /proc/$pid/status)"
  kill "$pid"; wait "$pid" 2>/dev/null || true
  trap - EXIT
}

serve_and_load "$lists" "published lists"

bench_tenfold_lists
serve_and_load "$tenfold" "ten times the published lists"

"$build/bench/service/kivo_recall_bench" "$lists"
echo "== recall of the ten-times lists against the published ones"
"$build/bench/service/kivo_recall_bench" "$lists" --against "$tenfold" || true
"$bench" index "$lists"
