#!/usr/bin/env bash
# Cross-builds, from Debian's own sources, the Qt the Windows program needs: qtbase (Core, Gui,
# Widgets, PrintSupport, Test, the windows and offscreen platforms, the Windows style) and the
# QScintilla library, for 64-bit Windows with mingw-w64. No qtsvg: the Windows build bundles its
# icons as PNGs rendered on this machine. Debian ships no Qt for mingw-w64; this is built once per
# machine.
#
# The result lands in a folder named after the versions of the sources, the compiler and this
# recipe, inside ZEL_WINDOWS_QT_CACHE (/var/cache/zel-editor by default), so that a new Debian
# release or a changed recipe builds afresh and an unchanged one is ready at once. Idempotent: a
# run that finds the folder complete takes a second; a run that failed resumes at the first step
# not finished. Installs what is missing, and adds a deb-src entry for the Debian archive apt
# already uses when there is none (both as root). Prints how long it took.
#
#   scripts/build-windows-qt.sh              build when missing, then print the folder
#   scripts/build-windows-qt.sh --print-dir  print the folder only (it may not exist yet)
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/apt-lock.sh
started=$SECONDS

# Changed whenever the configuration below changes, so that an older build is not taken for it.
recipe=1
triple=x86_64-w64-mingw32

version_of() {
  dpkg-query -W -f='${Version}' "$1" 2>/dev/null || {
    echo "$1 is not installed; run: ZEL_WITH_WINDOWS=1 bash scripts/install-deps.sh" >&2
    exit 1
  }
}
qt_folder() {
  # The binary packages come from the same source packages as the sources fetched below, and
  # the host tools must be the very version the target Qt is built from.
  local base qsci gcc
  base=$(version_of qt6-base-dev-tools)
  qsci=$(version_of libqscintilla2-qt6-dev)
  gcc=$(version_of g++-mingw-w64-x86-64-posix)
  echo "${ZEL_WINDOWS_QT_CACHE:-/var/cache/zel-editor}/qt6-${base#*:}_qscintilla-${qsci#*:}_gcc-${gcc#*:}_r${recipe}"
}

if [ "${1:-}" = --print-dir ]; then
  qt_folder
  exit 0
fi

ZEL_WITH_WINDOWS=1 bash scripts/install-deps.sh
prefix=$(qt_folder)
if [ -f "$prefix/.complete" ]; then
  echo "Qt for Windows is ready in $prefix ($((SECONDS - started)) s)"
  exit 0
fi

mkdir -p "$(dirname "$prefix")"
# One build at a time per folder: a second run waits for the first and then finds it complete.
exec 9>"$prefix.lock"
if ! flock -n 9; then
  echo "Another run is building $prefix; waiting for it..."
  flock 9
  if [ -f "$prefix/.complete" ]; then
    echo "Qt for Windows is ready in $prefix ($((SECONDS - started)) s)"
    exit 0
  fi
fi
work="$prefix.build"
mkdir -p "$prefix" "$work"
jobs=${ZEL_JOBS:-2}

# --- The sources, with Debian's patches applied.
has_deb_src() {
  grep -qhsE '^[[:space:]]*(deb-src[[:space:]]|Types:.*deb-src)' /etc/apt/sources.list \
    /etc/apt/sources.list.d/*.list /etc/apt/sources.list.d/*.sources
}
add_deb_src() {
  # The deb entries of Debian's archive that apt already uses, repeated as deb-src.
  local list=/etc/apt/sources.list.d/zel-editor-deb-src
  if [ "$(id -u)" -ne 0 ]; then
    echo "apt has no deb-src entry; run this script as root to add one." >&2
    exit 1
  fi
  local stanzas lines
  stanzas=$(for f in /etc/apt/sources.list.d/*.sources; do
    [ -f "$f" ] || continue
    awk -v RS= -v ORS='\n\n' '/(^|\n)Types:[^\n]*deb/ && /(^|\n)URIs:[^\n]*debian\.org/ {
      sub(/(^|\n)Types:[^\n]*/, "\nTypes: deb-src"); sub(/^\n/, ""); print }' "$f"
  done)
  lines=$(grep -hsE '^[[:space:]]*deb[[:space:]].*debian\.org' /etc/apt/sources.list \
    /etc/apt/sources.list.d/*.list | sed -E 's/^[[:space:]]*deb[[:space:]]/deb-src /' || true)
  [ -z "$stanzas" ] || echo "$stanzas" >"$list.sources"
  [ -z "$lines" ] || echo "$lines" >"$list.list"
  if ! has_deb_src; then
    echo "No Debian archive entry found in apt's sources to add a deb-src entry for." >&2
    exit 1
  fi
  echo "Added a deb-src entry for Debian's archive in $list.*"
  apt_get update -qq
}
fetch_source() {
  # Fetches source package $1 at version $2 into $work; prints its folder.
  local found
  found=$(find "$work" -maxdepth 1 -type d -name "$3-*" | head -n 1)
  if [ -z "$found" ]; then
    has_deb_src || add_deb_src >&2
    if ! (cd "$work" && apt_get source -qq --only-source "$1=$2" >&2); then
      # Lists older than the deb-src entry: read them once more.
      if [ "$(id -u)" -eq 0 ]; then apt_get update -qq >&2; fi
      (cd "$work" && apt_get source -qq --only-source "$1=$2" >&2)
    fi
    found=$(find "$work" -maxdepth 1 -type d -name "$3-*" | head -n 1)
  fi
  echo "$found"
}
qtbase_src=$(fetch_source qt6-base "$(version_of qt6-base-dev-tools)" qt6-base)
qsci_src=$(fetch_source qscintilla2 "$(version_of libqscintilla2-qt6-dev)" qscintilla2)

# The toolchain the project itself builds with, copied in: Qt's CMake files keep its path.
toolchain="$prefix/mingw-w64-x86_64.cmake"
[ -f "$toolchain" ] || cp cmake/mingw-w64-x86_64.cmake "$toolchain"

# --- qtbase. Debian's source leaves out the Wintab headers; the tablet support that needs them
# is left out with its feature.
if [ ! -f "$prefix/.qtbase" ]; then
  echo "Building qtbase for Windows (the longest part: about an hour of CPU time)..."
  mkdir -p "$work/qtbase-build"
  # A build that was stopped goes on where it stopped: the configuration is made once.
  [ -f "$work/qtbase-build/build.ninja" ] || (cd "$work/qtbase-build" && "$qtbase_src/configure" -prefix "$prefix" \
    -xplatform win32-g++ -device-option CROSS_COMPILE=$triple- -qt-host-path /usr \
    -release -shared -opensource -confirm-license -nomake examples -nomake tests \
    -no-icu -no-opengl -no-dbus -no-feature-vulkan -no-feature-tabletevent \
    -no-feature-sql -no-feature-network -no-feature-xml -no-feature-concurrent \
    -qt-zlib -qt-pcre -qt-libpng -no-libjpeg -qt-harfbuzz -qt-freetype \
    -- -G Ninja -DCMAKE_TOOLCHAIN_FILE="$toolchain" \
    -DQT_HOST_PATH_CMAKE_DIR=/usr/lib/x86_64-linux-gnu/cmake)
  cmake --build "$work/qtbase-build" -j "$jobs"
  cmake --install "$work/qtbase-build"
  touch "$prefix/.qtbase"
fi

# --- QScintilla's library, with the cross qmake. Its own install would also write into the host
# Qt's folders, so the library and headers are copied by hand.
if [ ! -f "$prefix/.qscintilla" ]; then
  echo "Building QScintilla for Windows..."
  rm -rf "$work/qscintilla-build"
  mkdir -p "$work/qscintilla-build"
  (cd "$work/qscintilla-build" && "$prefix/bin/qmake" "$qsci_src/src/qscintilla.pro" CONFIG+=release \
    QMAKE_CC=$triple-gcc-posix QMAKE_CXX=$triple-g++-posix QMAKE_LINK=$triple-g++-posix \
    QMAKE_LINK_SHLIB=$triple-g++-posix QMAKE_LINK_C=$triple-gcc-posix \
    QMAKE_LINK_C_SHLIB=$triple-gcc-posix && make -j "$jobs")
  built="$work/qscintilla-build/release"
  [ -f "$built/qscintilla2_qt6.dll" ] || built="$work/qscintilla-build"
  install -m 644 "$built/qscintilla2_qt6.dll" "$prefix/bin/"
  install -m 644 "$built/libqscintilla2_qt6.a" "$prefix/lib/"
  mkdir -p "$prefix/include/Qsci"
  install -m 644 "$qsci_src"/src/Qsci/*.h "$prefix/include/Qsci/"
  touch "$prefix/.qscintilla"
fi

touch "$prefix/.complete"
rm -rf "$work"
echo "Qt for Windows built in $prefix in $(((SECONDS - started) / 60)) min $(((SECONDS - started) % 60)) s"
