#!/usr/bin/env bash
# Configures the benchmarks' Release build and builds the named targets; prints the build folder.
#   bench/build.sh [--ui] TARGET...
# The build folder is ${ZEL_BENCH_BUILD_DIR:-build-bench}, without the window (zel-editor without Qt);
# --ui builds with the window, in that name with "-gui" added.
set -euo pipefail
cd "$(dirname "$0")/.."
UI=OFF
BUILD_DIR=${ZEL_BENCH_BUILD_DIR:-build-bench}
if [ "${1:-}" = --ui ]; then
  UI=ON
  BUILD_DIR+=-gui
  shift
fi
cmake -S . -B "$BUILD_DIR" -G Ninja -DCMAKE_BUILD_TYPE=Release -DZEL_BUILD_UI=$UI -DZEL_BUILD_TESTS=OFF \
    -DZEL_BUILD_BENCH=ON >/dev/null
cmake --build "$BUILD_DIR" --target "$@" -j "$(nproc)" >&2
cd "$BUILD_DIR" && pwd
