#!/usr/bin/env bash
# Builds the libFuzzer targets with clang (ASan + UBSan) into build-fuzz/ and runs each for the
# given number of seconds (default 60), one at a time at the lowest priority. Not part of CI.
# New inputs go to build-fuzz/corpus/<target> (the seeds in tests/fuzz/corpus stay as they are);
# a crash leaves its input in build-fuzz/findings/. Usage: scripts/fuzz.sh [seconds] [target...]
set -euo pipefail
cd "$(dirname "$0")/.."
SECONDS_EACH=${1:-60}
shift || true
TARGETS=("$@")
[ ${#TARGETS[@]} -gt 0 ] || TARGETS=(fuzz_inflate fuzz_filters fuzz_pdf_info fuzz_page_import fuzz_answer fuzz_ini fuzz_connection_file
                                    fuzz_xlsx fuzz_ods fuzz_xls fuzz_csv)

if [ "$(dpkg-query -W -f='${Status}\n' clang libclang-rt-14-dev 2>/dev/null | grep -c "install ok installed")" != 2 ]; then
  [ "$(id -u)" -eq 0 ] || { echo "fuzz: clang and libclang-rt-14-dev are needed; run as root" >&2; exit 1; }
  DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends clang libclang-rt-14-dev
fi

BUILD_DIR=${KIVO_FUZZ_BUILD_DIR:-build-fuzz}
cmake -S . -B "$BUILD_DIR" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
  -DKIVO_BUILD_TESTS=OFF -DKIVO_BUILD_FUZZ=ON \
  -DKIVO_ONLY="src/pdf;src/platform;src/data;src/startup;src/search;src/siblings;src/spreadsheet;tests/fuzz" >/dev/null
nice -n 19 cmake --build "$BUILD_DIR" -j "$(nproc)" --target "${TARGETS[@]}"

mkdir -p "$BUILD_DIR/findings"
# Leaks inside system libraries (FreeXL's among them) are theirs, as in scripts/test-sanitizers.sh.
export LSAN_OPTIONS=suppressions="$PWD/scripts/sanitizer-suppressions.txt":print_suppressions=0
status=0
for target in "${TARGETS[@]}"; do
  corpus="$BUILD_DIR/corpus/$target"
  mkdir -p "$corpus"
  echo "fuzz: $target for ${SECONDS_EACH}s"
  # -rss_limit_mb and -malloc_limit_mb turn a runaway allocation into a finding.
  if ! nice -n 19 "$BUILD_DIR/tests/fuzz/$target" "$corpus" "tests/fuzz/corpus/$target" \
      -max_total_time="$SECONDS_EACH" -rss_limit_mb=2048 -malloc_limit_mb=512 -timeout=10 \
      -artifact_prefix="$BUILD_DIR/findings/$target-" -print_final_stats=1 2>"$BUILD_DIR/$target.log"; then
    echo "fuzz: $target FOUND A FAULT (see $BUILD_DIR/$target.log and $BUILD_DIR/findings/)" >&2
    status=1
  fi
  grep -E "stat::number_of_executed_units|stat::peak_rss_mb" "$BUILD_DIR/$target.log" || true
done
exit $status
