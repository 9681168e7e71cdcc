#!/usr/bin/env bash
# The mass verification of a spreadsheet of 10,000 names by kivo-verifica against kivo-service with
# the published lists (single-user SQLite database, sheets and summary written): records per second
# and peak memory, side by side with the floor measured in the same run (kivo_massa_floor: the same
# 10,000 cerca_indice round trips and nothing else). Then the rate with one attachment per record,
# and the peak memory of a 1,000-name run (memory should not grow with the record count).
# Usage: bench/massa/run-bench.sh [BUILD_DIR]   (configured with -DKIVO_BUILD_BENCH=ON)
# KIVO_BENCH_SERVICE=<path> uses an already built kivo-service instead of building one.
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
root="$(cd "$here/../.." && pwd)"
build="${1:-$root/build}"
# The published OFAC and UN lists with the shipped EU sample (no EU file is published).
lists="$(bash "$root/scripts/published-lists.sh" "$build")"
port=${KIVO_BENCH_PORT:-8751}
count=${KIVO_BENCH_NAMES:-10000}
service="${KIVO_BENCH_SERVICE:-}"
if [ -z "$service" ]; then
  cmake --build "$build" -j2 --target kivo-service >/dev/null
  service="$build/kivo/kivo-service"
fi
cmake --build "$build" -j2 --target kivo-verifica kivo_database kivo_massa_floor >/dev/null

work="$(mktemp -d)"
service_pid=""
cleanup() {
  [ -z "$service_pid" ] || kill "$service_pid" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

# A program directory of its own: the built one, pointed at the benchmark's service.
cp -r "$build/kivo" "$work/prog"
printf '[opzioni]\r\n[servizio]\r\nHost=127.0.0.1:%s\r\n' "$port" >"$work/prog/configurazione.ini"
export WINDIR="$work/windows" QT_QPA_PLATFORM=offscreen
mkdir -p "$work/allegati"
# The Debian interpreter: python3-openpyxl is installed for it (scripts/install-deps.sh).
/usr/bin/python3 "$here/make-names.py" "$lists/ofac/sdn.csv" "$count" "$work/names.xlsx"
/usr/bin/python3 "$here/make-names.py" "$lists/ofac/sdn.csv" 1000 "$work/names1000.xlsx"

"$service" --lists "$lists" --port "$port" --date-usa 2021-07-01 2>"$work/service.log" &
service_pid=$!
until curl -fs -o /dev/null "http://127.0.0.1:$port/ask_kivo.asmx"; do
  kill -0 "$service_pid" 2>/dev/null || { echo "bench: kivo-service did not start:" >&2; cat "$work/service.log" >&2; exit 1; }
  sleep 0.05
done

# verify NAME XLSX [options]: runs kivo-verifica, prints elapsed seconds and peak RSS (kB).
verify() {
  local label="$1" sheet="$2"
  shift 2
  local code=0
  /usr/bin/time -f '%e %M' -o "$work/time.txt" "$work/prog/kivo-verifica" --foglio "$sheet" "$@" 2>"$work/$label.err" || code=$?
  [ "$code" -le 1 ] || { echo "bench: kivo-verifica failed ($code):" >&2; tail -5 "$work/$label.err" >&2; exit 1; }
  # A non-zero exit adds a line before the figures.
  read -r seconds rss < <(tail -n 1 "$work/time.txt")
  echo "$seconds $rss $code"
}

floor_line="$("$build/bench/massa/kivo_massa_floor" "$work/names.xlsx" "127.0.0.1:$port")"
floor_ms="$(sed -E 's/.* in ([0-9]+) ms.*/\1/' <<<"$floor_line")"
echo "$floor_line"

read -r secs rss code <<<"$(verify docs "$work/names.xlsx" --schede "$work/schede.pdf" --riepilogo "$work/riepilogo.pdf")"
floor_s="$(echo "scale=3; $floor_ms / 1000" | bc)"
echo "mass verification, sheets + summary: $count records in ${secs} s = $(echo "$count / $secs" | bc) records/s;" \
     "peak memory $((rss / 1024)) MB; exit code $code;" \
     "time / floor = $(echo "scale=2; $secs / $floor_s" | bc)"
echo "  documents: $(pdfinfo "$work/schede.pdf" | awk '/^Pages/ {print $2}') sheet pages," \
     "$(pdfinfo "$work/riepilogo.pdf" | awk '/^Pages/ {print $2}') summary pages;" \
     "log: $(grep -c 'SOGGETTO TROVATO' "$work/prog/VERIFICA_DI_MASSA.LOG") found"

read -r secs1k rss1k _ <<<"$(verify docs1k "$work/names1000.xlsx" --schede "$work/schede1k.pdf" --riepilogo "$work/riepilogo1k.pdf")"
echo "  peak memory at 1,000 records: $((rss1k / 1024)) MB (at $count: $((rss / 1024)) MB)"

read -r secsa rssa _ <<<"$(verify attach "$work/names.xlsx" --schede "$work/schede-a.pdf" --riepilogo "$work/riepilogo-a.pdf" \
                           --allegati --cartella-allegati "$work/allegati")"
echo "with one attachment per record: $count records in ${secsa} s = $(echo "$count / $secsa" | bc) records/s;" \
     "peak memory $((rssa / 1024)) MB; $(find "$work/allegati" -name '*.PDF' | wc -l) attachments"
