#!/usr/bin/env bash
# Builds the Windows program with its window (zel-editor.exe, cross-compiled against the Qt of
# scripts/build-windows-qt.sh, which runs first and builds that Qt when it is missing) and its
# installer, made with NSIS: ZEL_WINDOWS_BUILD_DIR (build-windows)/zel-editor-VERSION-windows-x64.exe.
# The installed files are staged, stripped, in ZEL_WINDOWS_BUILD_DIR/stage/program. Installs what
# is missing (as root). scripts/test-windows.sh builds in the same folder and then tests both.
set -euo pipefail
cd "$(dirname "$0")/.."
started=$SECONDS
ZEL_WITH_WINDOWS=1 bash scripts/install-deps.sh
bash scripts/build-windows-qt.sh
qt_dir=$(bash scripts/build-windows-qt.sh --print-dir)
BUILD_DIR=${ZEL_WINDOWS_BUILD_DIR:-build-windows}
mkdir -p "$BUILD_DIR"
build=$(cd "$BUILD_DIR" && pwd)
jobs=${ZEL_JOBS:-$(nproc)}

# This machine's tools the Windows build runs: the picture renderer, and a zel-editor without Qt
# that lists what the Windows one writes (the round-trip test).
cmake -S . -B "$build/host" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DZEL_BUILD_UI=OFF \
  -DZEL_BUILD_RENDER_ICON=ON -DZEL_BUILD_TESTS=OFF -DZEL_BUILD_BENCH=OFF >/dev/null
cmake --build "$build/host" -j "$jobs" --target zel-editor zel-render-icon

cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-x86_64.cmake -DZEL_WINDOWS_QT_DIR="$qt_dir" \
  -DZEL_BUILD_UI=ON -DZEL_BUILD_BENCH=OFF \
  -DZEL_HOST_RENDER_ICON="$build/host/data/render/zel-render-icon" \
  -DZEL_HOST_EDITOR="$build/host/src/app/zel-editor" >/dev/null
cmake --build "$build" -j "$jobs" --target zel-editor

stage="$build/stage"
rm -rf "$stage"
cmake --install "$build" --prefix "$stage/program" --strip >/dev/null

# The lists of files to install and, in the reverse order, to remove: only these, so that the
# uninstaller leaves alone whatever else the folder holds.
{
  (cd "$stage/program" && find . -type d | sort) | while read -r dir; do
    dir=${dir#.}
    echo "SetOutPath \"\$INSTDIR${dir//\//\\}\""
    find "$stage/program$dir" -maxdepth 1 -type f | sort | sed 's/.*/File "&"/'
  done
} >"$stage/files.nsh"
{
  (cd "$stage/program" && find . -type f | sort) | while read -r file; do
    file=${file#.}
    echo "Delete \"\$INSTDIR${file//\//\\}\""
  done
  (cd "$stage/program" && find . -mindepth 1 -type d | sort -r) | while read -r dir; do
    dir=${dir#.}
    echo "RMDir \"\$INSTDIR${dir//\//\\}\""
  done
} >"$stage/unfiles.nsh"

version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$build/CMakeCache.txt")
setup="$build/zel-editor-$version-windows-x64.exe"
makensis -V2 -INPUTCHARSET UTF8 -DFILES="$stage/files.nsh" -DUNFILES="$stage/unfiles.nsh" \
  -DICON="$build/src/app/zel-editor.ico" -DVERSION="$version" \
  -DSIZE_KB="$(du -sk "$stage/program" | cut -f1)" -DOUTFILE="$setup" data/windows/installer.nsi
echo "Installer: $setup ($(($(stat -c %s "$setup") / 1024)) KiB, $(find "$stage/program" -type f | wc -l) files);" \
  "built in $(((SECONDS - started) / 60)) min $(((SECONDS - started) % 60)) s"
