#!/usr/bin/env bash
# Builds the core layers with AddressSanitizer and UndefinedBehaviorSanitizer in build-fuzz (clang),
# runs their tests there, then runs every libFuzzer target of tests/fuzz for SECONDS each (default
# 60), all at once. Exits non-zero when a test fails or a target finds a fault; a target's finding
# is kept in build-fuzz/findings/<target>/ for a regression test.
set -euo pipefail
cd "$(dirname "$0")/.."
SECONDS_PER_TARGET=${1:-60}
BUILD_DIR=${ZEL_FUZZ_BUILD_DIR:-build-fuzz}
JOBS=${ZEL_FUZZ_JOBS:-2}
bash scripts/install-deps.sh

CC=clang CXX=clang++
if command -v clang++-14 >/dev/null; then CC=clang-14 CXX=clang++-14; fi
CC=$CC CXX=$CXX cmake -S . -B "$BUILD_DIR" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DZEL_BUILD_FUZZ=ON \
  -DZEL_BUILD_UI=OFF -DZEL_BUILD_BENCH=OFF >/dev/null
cmake --build "$BUILD_DIR" -j "$JOBS"

# The fuzz targets write many small files; a memory file system keeps that quick where there is one.
if [ -d /dev/shm ] && [ -w /dev/shm ]; then export TMPDIR=/dev/shm; fi
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1

(cd "$BUILD_DIR" && ctest --output-on-failure -j "$JOBS" -LE slow)

failed=0
pids=()
targets=(zel_fuzz_ini zel_fuzz_document zel_fuzz_shell)
for target in "${targets[@]}"; do
  corpus="$BUILD_DIR/corpus/$target" findings="$BUILD_DIR/findings/$target"
  seeds="tests/fuzz/corpus/${target#zel_fuzz_}"
  mkdir -p "$corpus" "$findings"
  "$BUILD_DIR/tests/fuzz/$target" -max_total_time="$SECONDS_PER_TARGET" -max_len=8192 -timeout=20 \
    -rss_limit_mb=2048 -print_final_stats=1 -artifact_prefix="$findings/" "$corpus" "$seeds" \
    >"$BUILD_DIR/$target.log" 2>&1 &
  pids+=($!)
done
for i in "${!targets[@]}"; do
  target=${targets[$i]}
  if wait "${pids[$i]}"; then
    runs=$(grep -o 'stat::number_of_executed_units: *[0-9]*' "$BUILD_DIR/$target.log" | grep -o '[0-9]*$' || true)
    echo "$target: no finding in ${SECONDS_PER_TARGET} s, ${runs:-?} runs"
  else
    failed=$((failed + 1))
    echo "$target: FOUND A FAULT (input kept in $BUILD_DIR/findings/$target/)"
    tail -n 60 "$BUILD_DIR/$target.log"
  fi
done
echo "fuzz: $((${#targets[@]} - failed)) passed, $failed failed"
[ "$failed" -eq 0 ]
