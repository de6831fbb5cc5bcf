#!/usr/bin/env bash
# Installs the build into a temporary DESTDIR and checks the desktop integration there.
# usage: test-install.sh CMAKE BUILD_DIR
set -euo pipefail
cmake_cmd=$1
build_dir=$2
root=$(mktemp -d)
trap 'rm -rf "$root"' EXIT

DESTDIR=$root "$cmake_cmd" --install "$build_dir" --prefix /usr >/dev/null
share=$root/usr/share
failures=0
fail() { echo "FAIL: $*" >&2; failures=$((failures + 1)); }

[ -x "$root/usr/bin/zel-editor" ] || fail "bin/zel-editor is not installed"
for f in applications/zel-editor.desktop mime/packages/zel-editor.xml \
         icons/hicolor/scalable/apps/zel-editor.svg \
         icons/hicolor/scalable/mimetypes/application-x-zel-repository.svg; do
  [ -s "$share/$f" ] || fail "share/$f is missing or empty"
done
for f in "$share"/icons/hicolor/scalable/*/*.svg; do
  grep -q '<svg' "$f" || fail "$f is no SVG"
done

desktop=$share/applications/zel-editor.desktop
if command -v desktop-file-validate >/dev/null; then
  desktop-file-validate "$desktop" || fail "desktop-file-validate rejects zel-editor.desktop"
else
  fail "desktop-file-validate is not installed (desktop-file-utils)"
fi
grep -qx 'Exec=zel-editor %f' "$desktop" || fail "Exec line"
grep -qx 'Icon=zel-editor' "$desktop" || fail "Icon line"
grep -q '^MimeType=.*application/x-zel-repository;' "$desktop" || fail "MimeType line"

# The MIME database compiler rejects a malformed package and writes the glob table.
if command -v update-mime-database >/dev/null; then
  update-mime-database "$share/mime" || fail "update-mime-database rejects zel-editor.xml"
  grep -qx 'application/x-zel-repository:\*\.zel' "$share/mime/globs" || fail "*.zel is not in the glob table"
else
  fail "update-mime-database is not installed (shared-mime-info)"
fi

if [ "$failures" -ne 0 ]; then
  echo "$failures check(s) failed" >&2
  exit 1
fi
echo "desktop integration installs and validates"
