#!/usr/bin/env bash
# Installs what is missing, builds the editor and starts it with this script's arguments:
#   bash scripts/run.sh [FILE]            the window (needs a display)
#   bash scripts/run.sh --list FILE ...   a command-line mode (no display needed)
# Idempotent: quick when everything is installed and built.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build_dir=${ZEL_BUILD_DIR:-build}
case $build_dir in /*) ;; *) build_dir=$root/$build_dir ;; esac

needs_display=1
case ${1:-} in --list | --check | --add | --help | --version | -h | -v) needs_display=0 ;; esac

bash "$root/scripts/install-deps.sh"
if [ ! -f "$build_dir/CMakeCache.txt" ]; then
  cmake -S "$root" -B "$build_dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
fi
cmake --build "$build_dir" --target zel-editor -j "$(nproc)"

# Without a display Qt aborts with a core dump; say what to do instead.
if [ "$needs_display" = 1 ] && [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ] &&
  [ -z "${QT_QPA_PLATFORM:-}" ]; then
  cat >&2 <<'MSG'
run.sh: there is no display to show the editor's window on (DISPLAY and WAYLAND_DISPLAY are unset).
Get one in either of these ways:
  - run the script inside a desktop session, or log in with X forwarding: ssh -X HOST
  - run it on a virtual X display:
        ZEL_WITH_X=1 bash scripts/install-deps.sh
        xvfb-run -a bash scripts/run.sh [FILE]
The command-line modes need no display: bash scripts/run.sh --help
MSG
  exit 1
fi

exec "$build_dir/src/app/zel-editor" "$@"
