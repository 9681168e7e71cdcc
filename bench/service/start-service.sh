# Sourced by the service benchmarks (after set -euo pipefail): their paths, and kivo-service
# started on the published OFAC and UN lists with the EU sample.
#   sets here, root, build (the scripts' first argument, else build/), lists, service;
#   bench_start_service PORT LOG [OPTION...] starts it, waits until it answers, leaves its PID in
#   pid and stops it when the script ends (a later --lists option serves another folder);
#   bench_tenfold_lists makes ten times the published lists once (about a minute) and sets tenfold;
#   cpu_seconds PID and load_average print what their names say.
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

bench_tenfold_lists() {
  tenfold="$build/liste-x10"
  if [ ! -f "$tenfold/ofac/sdn.csv" ]; then
    python3 "$here/make-tenfold-lists.py" "$lists" "$tenfold"
    ln -sfn "$root/service/lists/eu" "$tenfold/eu"
  fi
}

# CPU seconds (user + system) the process has used so far.
cpu_seconds() { awk -v hz="$(getconf CLK_TCK)" '{printf "%.2f", ($14 + $15) / hz}' "/proc/$1/stat"; }
load_average() { cut -d' ' -f1-3 /proc/loadavg; }
