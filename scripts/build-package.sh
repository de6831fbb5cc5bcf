#!/usr/bin/env bash
# Builds the Debian package zel-editor_<version>_amd64.deb in Release, with Debian's hardening
# flags, and prints its path.
#   bash scripts/build-package.sh       (build folder: build-package, or $ZEL_PACKAGE_BUILD_DIR)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build_dir=${ZEL_PACKAGE_BUILD_DIR:-build-package}
case $build_dir in /*) ;; *) build_dir=$root/$build_dir ;; esac

ZEL_WITH_PACKAGE=1 bash "$root/scripts/install-deps.sh" >&2
export DEB_BUILD_MAINT_OPTIONS=hardening=+all
cmake -S "$root" -B "$build_dir" -G Ninja -DCMAKE_BUILD_TYPE=Release -DZEL_BUILD_TESTS=OFF -DZEL_BUILD_BENCH=OFF \
  "-DCMAKE_CXX_FLAGS=$(dpkg-buildflags --get CPPFLAGS) $(dpkg-buildflags --get CXXFLAGS)" \
  "-DCMAKE_EXE_LINKER_FLAGS=$(dpkg-buildflags --get LDFLAGS)" >/dev/null
log=$build_dir/build-package.log
rm -f "$build_dir"/zel-editor_*.deb
if ! { cmake --build "$build_dir" -j "$(nproc)" && (cd "$build_dir" && cpack -G DEB); } >"$log" 2>&1; then
  cat "$log" >&2
  exit 1
fi
debs=("$build_dir"/zel-editor_*_amd64.deb)
if [ "${#debs[@]}" -ne 1 ] || [ ! -f "${debs[0]}" ]; then
  echo "build-package.sh: cpack wrote no single zel-editor_*_amd64.deb" >&2
  exit 1
fi
echo "${debs[0]}"
