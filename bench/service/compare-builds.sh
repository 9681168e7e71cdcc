#!/usr/bin/env bash
# Two builds of kivo-service side by side, on the published lists and on ten times them: resident
# memory after start-up and after 10 s of searches on 4 kept-alive connections (our client, the
# query mix of queries.txt), searches a second and the service's CPU time per search. Each build is
# measured in turn, twice, in the same run, so that a shared machine's load weighs on both alike.
# Usage: bench/service/compare-builds.sh BEFORE_SERVICE AFTER_SERVICE [BUILD_DIR]
set -euo pipefail
before=$1 after=$2
shift 2
source "$(dirname "$0")/start-service.sh"
port=${KIVO_BENCH_PORT:-8743}
bench="$build/bench/service/kivo_service_bench"
bench_tenfold_lists

measure() {
  local executable=$1 folder=$2 label=$3 pid before_cpu line
  "$executable" --lists "$folder" --port "$port" --date-usa 2021-07-01 --workers 2 2>/dev/null &
  pid=$!
  trap 'kill "$pid" 2>/dev/null || true' EXIT
  until curl -fs -o /dev/null "http://127.0.0.1:$port/ask_kivo.asmx"; do sleep 0.05; done
  local started_rss
  started_rss=$(awk '/VmRSS/ {print $2}' "/proc/$pid/status")
  before_cpu=$(cpu_seconds "$pid")
  line=$("$bench" http 127.0.0.1 "$port" 10 4 | tail -n 1)
  local searches cpu
  searches=$(echo "$line" | grep -o '[0-9]* requests,' | head -n 1 | cut -d' ' -f1)
  cpu=$(echo "scale=4; ($(cpu_seconds "$pid") - $before_cpu) * 1000 / $searches" | bc)
  printf '%-8s %-22s rss start %7s kB, after %7s kB; %s searches; %s ms CPU each (load %s)\n' "$label" "$(basename "$folder")" \
    "$started_rss" "$(awk '/VmRSS/ {print $2}' "/proc/$pid/status")" "$searches" "$cpu" "$(load_average)"
  kill "$pid"; wait "$pid" 2>/dev/null || true
  trap - EXIT
}

for round in 1 2; do
  for folder in "$lists" "$tenfold"; do
    measure "$before" "$folder" before
    measure "$after" "$folder" after
  done
done
