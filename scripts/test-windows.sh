#!/usr/bin/env bash
# Cross-builds the core layers, their tests and the command-line zel-editor.exe for 64-bit Windows
# with Debian's mingw-w64, and runs every test under Wine through CTest, ending in its summary.
# Installs what is missing (as root). The build folder is ZEL_WINDOWS_BUILD_DIR (build-windows);
# Wine keeps its throwaway prefix inside it.
set -euo pipefail
cd "$(dirname "$0")/.."
ZEL_WITH_WINDOWS=1 bash scripts/install-deps.sh
BUILD_DIR=${ZEL_WINDOWS_BUILD_DIR:-build-windows}
mkdir -p "$BUILD_DIR"

export WINEPREFIX="$(cd "$BUILD_DIR" && pwd)/wine"
export WINEDEBUG=-all
# No Mono or Gecko: nothing here needs them, and without this Wine offers to download them.
export WINEDLLOVERRIDES="mscoree,mshtml="
WINE=/usr/lib/wine/wine64
# Made once up front, so that no test pays for the prefix.
if [ ! -f "$WINEPREFIX/system.reg" ]; then
  "$WINE" wineboot --init >/dev/null 2>&1
fi

# This machine's zel-editor, without Qt, lists what the Windows one writes (the round trip).
cmake -S . -B "$BUILD_DIR/host" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DZEL_BUILD_UI=OFF -DZEL_BUILD_TESTS=OFF -DZEL_BUILD_BENCH=OFF >/dev/null
cmake --build "$BUILD_DIR/host" -j "$(nproc)" --target zel-editor

cmake -S . -B "$BUILD_DIR" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-x86_64.cmake \
  -DZEL_BUILD_UI=OFF -DZEL_BUILD_BENCH=OFF \
  -DZEL_HOST_EDITOR="$(cd "$BUILD_DIR/host" && pwd)/src/app/zel-editor" >/dev/null
cmake --build "$BUILD_DIR" -j "$(nproc)"
status=0
(cd "$BUILD_DIR" && ctest --output-on-failure -j "$(nproc)") || status=$?
# The Wine server of this prefix would linger for a while after the last test.
WINEPREFIX="$WINEPREFIX" wineserver -k 2>/dev/null || true
exit "$status"
