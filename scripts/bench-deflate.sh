#!/usr/bin/env bash
# Deflate benchmark: compressed size and MB/s of our four levels against zlib 1, 6 and 9 and
# libdeflate 6, and inflate MB/s against zlib and libdeflate, in one run, on the Markdown and CSV
# files under ../shared (documents and sanctions lists) and page content streams written by PdfWriter.
# Then inflate on real PDF content streams one at a time (CPU time, three repetitions, memcpy as the
# floor): streams of files written at bench time by PdfWriter with Flate and by Qt's QPdfWriter, and
# of the template pages the program ships.
# Usage: bash scripts/bench-deflate.sh [corpus files...]   (files given replace the default corpus)
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/build-pdf-bench.sh
build_pdf_bench kivo_bench_deflate kivo_bench_inflate kivo_bench_qt_pdf
"$BUILD_DIR/bench/pdf/kivo_bench_deflate" "$@"

pdfs=$(mktemp -d)
trap 'rm -rf "$pdfs"' EXIT
QT_QPA_PLATFORM=offscreen "$BUILD_DIR/bench/pdf/kivo_bench_qt_pdf" "$pdfs"
echo
"$BUILD_DIR/bench/pdf/kivo_bench_inflate" "$pdfs"/*.pdf resources/stampe/*.pdf
