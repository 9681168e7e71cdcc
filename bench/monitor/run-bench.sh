#!/usr/bin/env bash
# Re-screening after a list change, against the slow way in the same run: COUNT (default 100,000)
# subjects screened under the published lists and remembered in a single-user database; the OFAC
# list then gains 50 entries (30 named as subjects) and kivo-service reloads it. The fast way is
# `kivo-verifica --riverifica` (batched cerca_lotto requests, rows stored per batch): elapsed time,
# peak memory, exit code. The slow way (kivo_monitor_bench slow) sends one cerca_indice request per
# subject on a copy of the database. Both lists of new hits must be the same, line for line.
# Usage: bench/monitor/run-bench.sh [BUILD_DIR]   (configured with -DKIVO_BUILD_BENCH=ON)
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
root="$(cd "$here/../.." && pwd)"
build="${1:-$root/build}"
published="$(bash "$root/scripts/published-lists.sh" "$build")"
count=${KIVO_BENCH_SUBJECTS:-100000}
cmake --build "$build" -j2 --target kivo-service kivo-verifica kivo_monitor_bench kivo-create-database >/dev/null

work="$(mktemp -d)"
service_pid=""
cleanup() {
  [ -z "$service_pid" ] || kill "$service_pid" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

# The lists: a copy of the published OFAC files (changed below) dated 2021-07-01, the UN and EU ones as published.
mkdir -p "$work/lists"
cp -rL "$published/ofac" "$work/lists/ofac"
ln -s "$(readlink -f "$published/un")" "$work/lists/un"
ln -s "$(readlink -f "$published/eu")" "$work/lists/eu"
echo 2021-07-01 >"$work/lists/ofac/DATE"

cp -r "$build/kivo" "$work/prog"
rm -f "$work/prog/DataBase/KIVO_97.mdb"
"$build/src/data/kivo-create-database" "$work/prog/DataBase/KIVO_97.mdb" "$root/resources/DataBase/schema.sql"
export QT_QPA_PLATFORM=offscreen

# A port nobody else uses: the service picks it and says which.
"$build/kivo/kivo-service" --lists "$work/lists" --port 0 2>"$work/service.log" &
service_pid=$!
until grep -q "listening on" "$work/service.log"; do
  kill -0 "$service_pid" 2>/dev/null || { echo "bench: kivo-service did not start:" >&2; cat "$work/service.log" >&2; exit 1; }
  sleep 0.05
done
port="$(grep -o 'listening on http://[0-9.]*:[0-9]*' "$work/service.log" | grep -o '[0-9]*$')"
printf '[opzioni]\r\n[servizio]\r\nHost=127.0.0.1:%s\r\n' "$port" >"$work/prog/configurazione.ini"

/usr/bin/python3 "$root/bench/massa/make-names.py" "$work/lists/ofac/sdn.csv" "$count" "$work/subjects.txt"
"$build/bench/monitor/kivo_monitor_bench" remember "$work/prog/DataBase/KIVO_97.mdb" "127.0.0.1:$port" \
  "$work/subjects.txt" OP1 | sed "s/^/setup, $count names screened and remembered: /"
/usr/bin/python3 - "$work/prog/DataBase/KIVO_97.mdb" "$work/slow.mdb" <<'PY'
import sqlite3, sys
source = sqlite3.connect(sys.argv[1]); copy = sqlite3.connect(sys.argv[2])
source.backup(copy); copy.close(); source.close()
PY

/usr/bin/python3 "$here/make-update.py" "$work/lists/ofac" "$work/subjects.txt" 2021-07-02
kill -HUP "$service_pid"
until grep -q "list of 2021-07-02" "$work/service.log"; do sleep 0.05; done

# CPU seconds (user + system) the service has used so far: the machine is shared, elapsed times
# vary with its load, processor time much less.
service_cpu() { awk -v hz="$(getconf CLK_TCK)" '{printf "%.2f", ($14 + $15) / hz}' "/proc/$service_pid/stat"; }

code=0
load="$(cut -d' ' -f1-3 /proc/loadavg)"
cpu_before="$(service_cpu)"
/usr/bin/time -f '%e %U %S %M' -o "$work/time.txt" "$work/prog/kivo-verifica" --riverifica --pdf "$work/nuovi.pdf" \
  2>"$work/fast.err" || code=$?
[ "$code" -le 1 ] || { echo "bench: kivo-verifica --riverifica failed ($code):" >&2; tail -5 "$work/fast.err" >&2; exit 1; }
read -r fast_s fast_user fast_sys rss < <(tail -n 1 "$work/time.txt")
fast_service="$(echo "$(service_cpu) - $cpu_before" | bc)"

cpu_before="$(service_cpu)"
slow_load="$(cut -d' ' -f1-3 /proc/loadavg)"
slow_line="$(/usr/bin/time -f '%U %S' -o "$work/slow-time.txt" \
  "$build/bench/monitor/kivo_monitor_bench" slow "$work/slow.mdb" "127.0.0.1:$port" "$work/slow.tsv")"
read -r slow_user slow_sys < <(tail -n 1 "$work/slow-time.txt")
slow_service="$(echo "$(service_cpu) - $cpu_before" | bc)"
slow_s="$(sed -E 's/.*: ([0-9.]+) s/\1/' <<<"$slow_line")"
slow_subjects="$(grep -o '^[0-9]* subjects' <<<"$slow_line" | grep -o '[0-9]*')"

# The new hits the fast way stored, in the slow way's form.
/usr/bin/python3 - "$work/prog/DataBase/KIVO_97.mdb" "$work/fast.tsv" <<'PY'
import sqlite3, sys
rows = sqlite3.connect(sys.argv[1]).execute("SELECT ocod, soggetto, tipo, nuovi FROM soggetti_controllati WHERE nuovi <> ''")
lines = sorted("\t".join([o, s, t] + hit.split("\t")[:2]) for o, s, t, nuovi in rows for hit in nuovi.split("\n"))
open(sys.argv[2], "w").write("".join(line + "\n" for line in lines))
PY
due="$(grep -o 'su [0-9]* soggetti' "$work/fast.err" | grep -o '[0-9]*')"
fast_cpu="$(echo "$fast_user + $fast_sys + $fast_service" | bc)"
slow_cpu="$(echo "$slow_user + $slow_sys + $slow_service" | bc)"
echo "fast way, kivo-verifica --riverifica: $due subjects re-screened in $fast_s s (load average $load)," \
     "processor time $fast_user + $fast_sys s, the service's $fast_service s; peak memory $((rss / 1024)) MB;" \
     "exit code $code, $(wc -l <"$work/fast.tsv") new hits"
echo "slow way, one cerca_indice per subject: $slow_subjects subjects in $slow_s s (load average $slow_load)," \
     "processor time $slow_user + $slow_sys s, the service's $slow_service s; $(wc -l <"$work/slow.tsv") new hits"
echo "slow / fast: elapsed $(echo "scale=1; $slow_s / $fast_s" | bc), processor time of both programs" \
     "$(echo "scale=1; $slow_cpu / $fast_cpu" | bc) ($slow_cpu s / $fast_cpu s)"
if cmp -s "$work/fast.tsv" "$work/slow.tsv"; then
  echo "same new hits both ways: $(wc -l <"$work/fast.tsv")"
else
  echo "bench: the new hits differ:" >&2
  diff "$work/fast.tsv" "$work/slow.tsv" | head -20 >&2
  exit 1
fi
