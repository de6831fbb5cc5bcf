#!/usr/bin/env bash
# Builds zel-gui-timing (Release, with the window) and runs it: bench/gui.sh [FILE.zel]
# (default: the generated 100,000-entry file).
set -euo pipefail
BUILD_DIR=$(bash "$(dirname "$0")/build.sh" --ui zel-gui-timing)
exec "$BUILD_DIR/bench/zel-gui-timing" "$@"
