#!/usr/bin/env bash
# Builds the benchmarks (Release) and runs them; extra arguments go to zel-bench, e.g.
#   bench/run.sh --benchmark_filter='Floor|StorageReadAll'   (keep Floor in a filter for the ratios)
# Data files are made once in $ZEL_BENCH_DATA (default: a folder in the temporary folder).
# Every run is divided by the floor timed just before it; "x floor" compares real time, "cpu x"
# CPU time (a save's fsync waits without using the CPU). Where first touches of fresh memory are
# slow and erratic (some virtual machines), GLIBC_TUNABLES=glibc.malloc.hugetlb=1 steadies the
# figures; say which way they were taken when you quote them.
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD_DIR=${ZEL_BENCH_BUILD_DIR:-build-bench}
cmake -S . -B "$BUILD_DIR" -G Ninja -DCMAKE_BUILD_TYPE=Release -DZEL_BUILD_UI=OFF -DZEL_BUILD_TESTS=OFF \
    -DZEL_BUILD_BENCH=ON >/dev/null
cmake --build "$BUILD_DIR" --target zel-bench -j "$(nproc)"
exec "$BUILD_DIR/bench/zel-bench" "$@"
