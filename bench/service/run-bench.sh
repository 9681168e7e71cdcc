#!/usr/bin/env bash
# Benchmarks kivo-service with the published OFAC and UN lists and the EU sample, then with ten
# times those lists (built here: every name copied nine times, altered by a letter): start-up time,
# resident memory and CPU time of the real executable, cerca_indice latency and throughput over
# loopback with keep-alive (our client, then wrk with search.lua); index against full scan; recall
# on typed variants of the listed names against a plain Jaro-Winkler matcher.
# Usage: bench/service/run-bench.sh [BUILD_DIR]   (configured with -DKIVO_BUILD_BENCH=ON and built)
set -euo pipefail
source "$(dirname "$0")/start-service.sh"
port=${KIVO_BENCH_PORT:-8741}
bench="$build/bench/service/kivo_service_bench"

# CPU seconds (user + system) the process has used so far.
cpu_seconds() { awk -v hz="$(getconf CLK_TCK)" '{printf "%.2f", ($14 + $15) / hz}' "/proc/$1/stat"; }

# Serves the lists of folder $1 and loads the service; $2 names the run.
serve_and_load() {
  local folder="$1" label="$2" start ready pid
  echo "== $label (load average $(cut -d' ' -f1-3 /proc/loadavg))"
  start=$(date +%s.%N)
  "$service" --lists "$folder" --port "$port" --date-usa 2021-07-01 --workers 8 2>"$build/bench-service.log" &
  pid=$!
  trap 'kill "$pid" 2>/dev/null || true' EXIT
  until curl -fs -o /dev/null "http://127.0.0.1:$port/ask_kivo.asmx"; do
    kill -0 "$pid" 2>/dev/null || { cat "$build/bench-service.log" >&2; exit 1; }
    sleep 0.01
  done
  ready=$(date +%s.%N)
  echo "start-up until the first answer: $(echo "($ready - $start) * 1000" | bc | cut -d. -f1) ms" \
       "($(cpu_seconds "$pid") s CPU); resident memory: $(awk '/VmRSS/ {print $2, $3}' /proc/$pid/status)"
  local before; before=$(cpu_seconds "$pid")
  "$bench" http 127.0.0.1 "$port" 10 4
  echo "service CPU time for those 10 s: $(echo "$(cpu_seconds "$pid") - $before" | bc) s"
  KIVO_BENCH_QUERIES="$here/queries.txt" wrk -t2 -c4 -d10s -s "$here/search.lua" "http://127.0.0.1:$port/ask_kivo.asmx" | tail -n 1
  echo "resident memory after the load: $(awk '/VmRSS/ {print $2, $3}' /proc/$pid/status)"
  kill "$pid"; wait "$pid" 2>/dev/null || true
  trap - EXIT
}

serve_and_load "$lists" "published lists"

tenfold="$build/liste-x10"
if [ ! -f "$tenfold/ofac/sdn.csv" ]; then
  python3 "$here/make-tenfold-lists.py" "$lists" "$tenfold"
  ln -sfn "$root/service/lists/eu" "$tenfold/eu"
fi
serve_and_load "$tenfold" "ten times the published lists"

"$build/bench/service/kivo_recall_bench" "$lists"
"$bench" index "$lists"
