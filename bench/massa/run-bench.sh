#!/usr/bin/env bash
# The mass verification of a spreadsheet of 10,000 names by kivo-verifica against kivo-service with
# the published lists (single-user SQLite database, sheets and summary written), side by side with
# the floor (kivo_massa_floor: the same 10,000 cerca_indice round trips and nothing else), and the
# same run with one attachment per record; three interleaved rounds (KIVO_BENCH_RUNS), medians of
# the ratios within a round. Two ratios to the floor: the whole run (start-up, the spreadsheet read in
# its own process, the second claimed for the run - up to one second by design - and the documents'
# closing included), and the steady cost per record between the first and last progress lines.
# Then the peak memory of a 1,000-name run (memory should not grow with the record count).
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

# verify LABEL XLSX [options]: runs kivo-verifica; prints elapsed seconds, peak RSS (kB), exit code
# and the steady milliseconds per record (progress-times.py).
verify() {
  local label="$1" sheet="$2"
  shift 2
  local code steady
  steady="$( { /usr/bin/time -f '%e %M' -o "$work/time.txt" "$work/prog/kivo-verifica" --foglio "$sheet" "$@" \
                 2>&1 >/dev/null; echo "exit $?" >"$work/code.txt"; } | /usr/bin/python3 "$here/progress-times.py" "$work/$label.err")"
  code="$(sed 's/exit //' "$work/code.txt")"
  [ "$code" -le 1 ] || { echo "bench: kivo-verifica failed ($code):" >&2; tail -5 "$work/$label.err" >&2; exit 1; }
  # A non-zero exit adds a line before the figures.
  read -r seconds rss < <(tail -n 1 "$work/time.txt")
  echo "$seconds $rss $code ${steady%% *}"
}

ratio() { echo "scale=2; $1 / $2" | bc; }
median() { printf '%s\n' "$@" | sort -n | sed -n "$(( ($# + 1) / 2 ))p"; }

# The floor, the run without and the run with attachments, interleaved, so that the load of the
# machine (shared) weighs on all three alike; the ratios are taken within each round.
runs=${KIVO_BENCH_RUNS:-3}
echo "load average at start: $(cut -d' ' -f1-3 /proc/loadavg)"
whole=(); steady=(); attach_whole=(); attach_steady=(); attach_rate=()
for round in $(seq "$runs"); do
  floor_line="$("$build/bench/massa/kivo_massa_floor" "$work/names.xlsx" "127.0.0.1:$port")"
  floor_ms="$(sed -E 's/.* in ([0-9]+) ms.*/\1/' <<<"$floor_line")"
  floor_per_name="$(echo "scale=4; $floor_ms / $count" | bc)"
  rm -f "$work"/schede*.pdf "$work"/riepilogo*.pdf
  read -r secs rss code ms <<<"$(verify docs "$work/names.xlsx" --schede "$work/schede.pdf" --riepilogo "$work/riepilogo.pdf")"
  rm -rf "$work/allegati" && mkdir "$work/allegati"
  read -r secsa rssa _ msa <<<"$(verify attach "$work/names.xlsx" --schede "$work/schede-a.pdf" --riepilogo "$work/riepilogo-a.pdf" \
                                 --allegati --cartella-allegati "$work/allegati")"
  echo "round $round: floor $floor_ms ms ($floor_per_name ms per name);" \
       "sheets + summary ${secs} s (steady $ms ms per record), exit code $code;" \
       "with attachments ${secsa} s (steady $msa ms per record), $(find "$work/allegati" -name '*.PDF' | wc -l) attachments"
  whole+=("$(ratio "$secs" "$(echo "scale=3; $floor_ms / 1000" | bc)")")
  steady+=("$(ratio "$ms" "$floor_per_name")")
  attach_whole+=("$(ratio "$secsa" "$secs")")
  attach_steady+=("$(ratio "$msa" "$ms")")
  attach_rate+=("$(echo "$count / $secsa" | bc)")
done
echo "mass verification of $count names, sheets + summary, median of $runs rounds:" \
     "whole run / floor = $(median "${whole[@]}") (${whole[*]}); steady per record / floor per name =" \
     "$(median "${steady[@]}") (${steady[*]})"
echo "  documents: $(pdfinfo "$work/schede.pdf" | awk '/^Pages/ {print $2}') sheet pages," \
     "$(pdfinfo "$work/riepilogo.pdf" | awk '/^Pages/ {print $2}') summary pages;" \
     "log: $(grep -c 'SOGGETTO TROVATO' "$work/prog/VERIFICA_DI_MASSA.LOG") found; peak memory $((rss / 1024)) MB"
echo "with one attachment per record: $(median "${attach_rate[@]}") records/s (${attach_rate[*]});" \
     "cost / the same run without attachments: whole $(median "${attach_whole[@]}") (${attach_whole[*]})," \
     "steady $(median "${attach_steady[@]}") (${attach_steady[*]}); peak memory $((rssa / 1024)) MB"

read -r secs1k rss1k _ <<<"$(verify docs1k "$work/names1000.xlsx" --schede "$work/schede1k.pdf" --riepilogo "$work/riepilogo1k.pdf")"
echo "  peak memory at 1,000 records: $((rss1k / 1024)) MB (at $count: $((rss / 1024)) MB)"
echo "load average at end: $(cut -d' ' -f1-3 /proc/loadavg)"
