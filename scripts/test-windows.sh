#!/usr/bin/env bash
# Cross-builds the editor for 64-bit Windows with Debian's mingw-w64 (the core layers and their
# tests, zel-editor.exe with its window and the UI tests, against the Qt of
# scripts/build-windows-qt.sh, which is built first when missing: about an hour of CPU time, once
# per machine) and its installer, and runs every test under Wine through CTest, ending in its
# summary; the installer's smoke test installs it and opens its window on a virtual display.
# Installs what is missing (as root). The build folder is ZEL_WINDOWS_BUILD_DIR (build-windows);
# Wine keeps its throwaway prefix inside it.
#
# ZEL_WINDOWS_UI=0 builds and tests the command-line program alone, without Qt, and says so at its
# start and end.
set -euo pipefail
cd "$(dirname "$0")/.."
ZEL_WITH_WINDOWS=1 bash scripts/install-deps.sh
BUILD_DIR=${ZEL_WINDOWS_BUILD_DIR:-build-windows}
mkdir -p "$BUILD_DIR"
build=$(cd "$BUILD_DIR" && pwd)

export WINEPREFIX="$build/wine"
# No Mono or Gecko: nothing here needs them, and without this Wine offers to download them.
export WINEDLLOVERRIDES="mscoree,mshtml="
# Wine, and every process it starts, without address randomisation: Debian's wine64 reserves the
# addresses Windows fixes only once it runs, and now and then the heap Linux placed at random is
# already there and the program never starts (cmake/wine-run.sh.in, which the tests run through,
# tells the whole story). Wine's errors stay on, so a start that fails says why.
WINE=(setarch "$(uname -m)" -R /usr/lib/wine/wine64)
export WINEDEBUG=-all,err+all
# The prefix's start-up. Without a display it complains of the missing graphics driver: that is
# shown only when it fails.
wine_boot() {
  if ! "${WINE[@]}" wineboot "$@" >/dev/null 2>"$build/wineboot.log"; then
    echo "wineboot $* failed:" >&2
    cat "$build/wineboot.log" >&2
    return 1
  fi
}
# A virtual display for Wine's desktop process, which the prefix's start-up launches and which then
# runs until the end. Without a display it fails, and every later program that makes a window
# (Qt's event loop makes a hidden one even in the command-line modes) launches another: that one
# inherits the test's output and holds it open after the test has ended, and CTest waits for it.
source scripts/virtual-display.sh
start_virtual_display 20 89 || { echo "no free X display number for Wine" >&2; exit 1; }
trap 'kill "$xvfb" 2>/dev/null || true' EXIT
# Made once up front, so that no test pays for the prefix.
if [ ! -f "$WINEPREFIX/system.reg" ]; then
  wine_boot --init
fi

started=$SECONDS
ui=${ZEL_WINDOWS_UI:-1}
skipped_note() {
  echo "NOTE: the Windows window, its UI tests and the installer were NOT built or tested" \
    "(ZEL_WINDOWS_UI=0)." >&2
}
if [ "$ui" = 0 ]; then
  skipped_note
  # This machine's zel-editor, without Qt, lists what the Windows one writes (the round trip).
  cmake -S . -B "$build/host" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DZEL_BUILD_UI=OFF -DZEL_BUILD_TESTS=OFF -DZEL_BUILD_BENCH=OFF >/dev/null
  cmake --build "$build/host" -j "$(nproc)" --target zel-editor
  cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-x86_64.cmake \
    -DZEL_BUILD_UI=OFF -DZEL_BUILD_BENCH=OFF \
    -DZEL_HOST_EDITOR="$build/host/src/app/zel-editor" >/dev/null
else
  # Qt (when missing), this machine's tools, zel-editor.exe with the window, and the installer,
  # which the smoke test among the tests below installs.
  ZEL_WINDOWS_BUILD_DIR="$build" bash scripts/build-windows-installer.sh
fi
cmake --build "$build" -j "$(nproc)"
echo "Windows build: $(((SECONDS - started) / 60)) min $(((SECONDS - started) % 60)) s"
started=$SECONDS
# Left to itself, each test's Wine would start the prefix's server on demand, and the server would
# quit a few seconds after its last client: a test whose Wine connects just as that server shuts
# down, or races another test to start a new one, dies before its first line. One server runs for
# the whole of CTest instead (the UI tests and the installer's smoke test included), with the
# prefix's start-up (wineboot) finished before the first test.
wine_server_stop() { wineserver -k 2>/dev/null || true; wineserver -w 2>/dev/null || true; }
wine_server_stop
trap 'wine_server_stop; kill "$xvfb" 2>/dev/null || true' EXIT
wineserver -p
wine_boot
status=0
# CTest too, for the tests that call wine64 themselves (the installer's).
(cd "$build" && setarch "$(uname -m)" -R ctest --output-on-failure -j "$(nproc)") || status=$?
echo "Tests under Wine: $(((SECONDS - started) / 60)) min $(((SECONDS - started) % 60)) s"
[ "$ui" != 0 ] || skipped_note
exit "$status"
