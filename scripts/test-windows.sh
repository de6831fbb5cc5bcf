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
# Left to itself, each test's Wine would start the prefix's server on demand, and the server would
# quit a few seconds after its last client: a test whose Wine connects just as that server shuts
# down, or races another test to start a new one, dies before its first line. One server runs for
# the whole of CTest instead, with the prefix's start-up (wineboot) finished before the first test.
wine_server_stop() { wineserver -k 2>/dev/null || true; wineserver -w 2>/dev/null || true; }
wine_server_stop
trap wine_server_stop EXIT
wineserver -p
"$WINE" wineboot >/dev/null 2>&1
status=0
(cd "$BUILD_DIR" && ctest --output-on-failure -j "$(nproc)") || status=$?
exit "$status"
