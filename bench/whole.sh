#!/usr/bin/env bash
# The whole-process comparison: builds zel-editor, the floor and inih's parse (Release, installing
# inih, valgrind and time first when missing) and runs bench/whole.py; arguments go to it, e.g.
#   bench/whole.sh --sizes 100000 --tiny-sizes '' --callgrind
#   bench/whole.sh --editor old=/tmp/old/zel-editor --editor new=build-bench/src/app/zel-editor
# Prints a Markdown table; see "Benchmarks" in README.md.
set -euo pipefail
here=$(dirname "$0")
ZEL_WITH_BENCH=1 bash "$here/../scripts/install-deps.sh"
BUILD_DIR=$(bash "$here/build.sh" zel-editor zel-bench-file zel-inih-parse)
exec python3 "$here/whole.py" --build-dir "$BUILD_DIR" "$@"
