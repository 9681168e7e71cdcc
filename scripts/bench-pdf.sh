#!/usr/bin/env bash
# PDF writer benchmark: documents of 1,000 and 10,000 A4 pages (60 lines of Times text and a
# shared drawing on every page) written by our PdfWriter and by libharu in the same run, plain and
# with Flate compression. Prints CPU time (user + system: the machine may be shared), peak memory
# (maximum resident set size, from /usr/bin/time -v) of both writers, the floor (our output's
# bytes copied to a new file) and the ratios libharu / PdfWriter. Usage: bash scripts/bench-pdf.sh [pages...]
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/build-pdf-bench.sh
build_pdf_bench kivo_bench_pages
BENCH="$BUILD_DIR/bench/pdf/kivo_bench_pages"
OUT=$(mktemp -d)
trap 'rm -rf "$OUT"' EXIT

# cpu_and_peak <log of /usr/bin/time -v>: prints "<user + system seconds> <peak KB>"
cpu_and_peak() {
  awk -F': ' '/User time|System time/ { s += $2 } /Maximum resident set size/ { p = $2 } END { print s, p }' "$1"
}

# measure <writer> <pages> [flate]: prints "<cpu seconds> <peak KB> <file bytes>"
measure() {
  local name="$1-$2${3:+-$3}"
  /usr/bin/time -v "$BENCH" "$1" "$2" "$OUT/$name.pdf" ${3:-} >/dev/null 2>"$OUT/$name.time"
  echo "$(cpu_and_peak "$OUT/$name.time") $(stat -c %s "$OUT/$name.pdf")"
}

# floor <pages> [flate]: our output's bytes copied, the least any writer of that file must spend
floor() {
  local name="kivo-$1${2:+-$2}"
  /usr/bin/time -v cp "$OUT/$name.pdf" "$OUT/floor.pdf" 2>"$OUT/floor.time"
  echo "$(cpu_and_peak "$OUT/floor.time") $(stat -c %s "$OUT/floor.pdf")"
}

[ $# -gt 0 ] || set -- 1000 10000
printf '%-8s %-6s %-9s %10s %12s %12s\n' pages mode writer "cpu (s)" "peak (MB)" "file (MB)"
for pages in "$@"; do
  for mode in "" flate; do
    read -r kw kp kf <<<"$(measure kivo "$pages" $mode)"
    read -r hw hp hf <<<"$(measure haru "$pages" $mode)"
    read -r fw fp ff <<<"$(floor "$pages" $mode)"
    awk -v p="$pages" -v m="${mode:-plain}" -v kw="$kw" -v kp="$kp" -v kf="$kf" -v hw="$hw" -v hp="$hp" -v hf="$hf" \
        -v fw="$fw" -v fp="$fp" -v ff="$ff" 'BEGIN {
      printf "%-8s %-6s %-9s %10.2f %12.1f %12.1f\n", p, m, "PdfWriter", kw, kp / 1024, kf / 1048576
      printf "%-8s %-6s %-9s %10.2f %12.1f %12.1f\n", p, m, "libharu", hw, hp / 1024, hf / 1048576
      printf "%-8s %-6s %-9s %10.2f %12.1f %12.1f\n", p, m, "floor", fw, fp / 1024, ff / 1048576
      printf "%-8s %-6s %-9s %10.2fx %11.2fx\n", p, m, "ratio", (kw > 0 ? hw / kw : 0), hp / kp
    }'
    qpdf --check "$OUT/kivo-$pages${mode:+-$mode}.pdf" >/dev/null || echo "qpdf --check failed on the PdfWriter document" >&2
  done
done
