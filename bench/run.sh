#!/usr/bin/env bash
# Builds the benchmarks (Release) and runs them; extra arguments go to zel-bench, e.g.
#   bench/run.sh --benchmark_filter='Floor|StorageReadAll'   (keep Floor in a filter for the ratios)
# Data files are made once in $ZEL_BENCH_DATA (default: a folder in the temporary folder);
# ZEL_BENCH_LARGE=1 adds the files of 1,000,000 entries and of 1,000,000 tiny entries.
# Every run is divided by the floor timed just before it; "x floor" compares real time, "cpu x"
# CPU time (a save's fsync waits without using the CPU). Where first touches of fresh memory are
# slow and erratic (some virtual machines), GLIBC_TUNABLES=glibc.malloc.hugetlb=1 steadies the
# figures; say which way they were taken when you quote them.
set -euo pipefail
BUILD_DIR=$(bash "$(dirname "$0")/build.sh" zel-bench)
exec "$BUILD_DIR/bench/zel-bench" "$@"
