# Sourced by the service benchmarks (after set -euo pipefail): their paths, and kivo-service
# started on the published OFAC and UN lists with the EU sample.
#   sets here, root, build (the scripts' first argument, else build/), lists, service;
#   bench_start_service PORT LOG [OPTION...] starts it, waits until it answers, leaves its PID in
#   pid and stops it when the script ends.
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
root="$(cd "$here/../.." && pwd)"
build="${1:-$root/build}"
lists="$(bash "$root/scripts/published-lists.sh" "$build")"
service="$build/kivo/kivo-service"

bench_start_service() {
  local port=$1 log=$2
  shift 2
  "$service" --lists "$lists" --port "$port" --date-usa 2021-07-01 "$@" 2>"$log" &
  pid=$!
  trap 'kill "$pid" 2>/dev/null || true' EXIT
  until curl -fs -o /dev/null "http://127.0.0.1:$port/ask_kivo.asmx"; do sleep 0.01; done
}
