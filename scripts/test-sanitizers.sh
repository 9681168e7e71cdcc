#!/usr/bin/env bash
# The whole test suite in a build instrumented with AddressSanitizer and UndefinedBehaviorSanitizer
# (build-asan/): any invalid memory access, leak or undefined behaviour fails the test that caused
# it. Takes several times longer than scripts/test.sh, so CI does not run it.
# Extra arguments go to ctest, e.g. scripts/test-sanitizers.sh -R Import; KIVO_ASAN_TARGETS (test
# programs, separated by blanks) builds only those, for a run over one area on a busy machine.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
BUILD_DIR=${KIVO_ASAN_BUILD_DIR:-build-asan}
FLAGS="-fsanitize=address,undefined -fno-sanitize-recover=undefined -fno-omit-frame-pointer"
cmake -S . -B "$BUILD_DIR" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKIVO_BUILD_TESTS=ON \
  -DCMAKE_C_FLAGS="$FLAGS" -DCMAKE_CXX_FLAGS="$FLAGS" \
  -DCMAKE_EXE_LINKER_FLAGS="-fsanitize=address,undefined" -DCMAKE_SHARED_LINKER_FLAGS="-fsanitize=address,undefined" >/dev/null
read -r -a TARGETS <<<"${KIVO_ASAN_TARGETS:-all}"
nice -n 10 cmake --build "$BUILD_DIR" -j "$(nproc)" --target "${TARGETS[@]}"
if [ -f scripts/start-postgres.sh ]; then
  source scripts/start-postgres.sh
fi
export QT_QPA_PLATFORM=offscreen
export KIVO_UNATTENDED=1
# Leaks count; Qt's and fontconfig's one-time allocations at exit are not ours.
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1:strict_string_checks=1:detect_stack_use_after_return=1
export LSAN_OPTIONS=suppressions="$PWD/scripts/sanitizer-suppressions.txt":print_suppressions=0
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
ctest --test-dir "$BUILD_DIR" --output-on-failure -j "$(nproc)" --timeout 2700 "$@"
