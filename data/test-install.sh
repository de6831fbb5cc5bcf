#!/usr/bin/env bash
# Installs the build into a temporary DESTDIR and checks the desktop integration there.
# usage: test-install.sh CMAKE BUILD_DIR APP_ID VERSION
set -euo pipefail
cmake_cmd=$1
build_dir=$2
app_id=$3
version=$4
root=$(mktemp -d)
trap 'rm -rf "$root"' EXIT

DESTDIR=$root "$cmake_cmd" --install "$build_dir" --prefix /usr >/dev/null
share=$root/usr/share
failures=0
fail() { echo "FAIL: $*" >&2; failures=$((failures + 1)); }
need() { command -v "$1" >/dev/null || { fail "$1 is not installed ($2)"; return 1; }; }

[ -x "$root/usr/bin/zel-editor" ] || fail "bin/zel-editor is not installed"
for f in "applications/$app_id.desktop" "metainfo/$app_id.metainfo.xml" mime/packages/zel-editor.xml \
         "icons/hicolor/scalable/apps/$app_id.svg" \
         icons/hicolor/scalable/mimetypes/application-x-zel-repository.svg \
         man/man1/zel-editor.1.gz doc/zel-editor/copyright doc/zel-editor/changelog.gz; do
  [ -s "$share/$f" ] || fail "share/$f is missing or empty"
done
for f in "$share"/icons/hicolor/scalable/*/*.svg; do
  grep -q '<svg' "$f" || fail "$f is no SVG"
done
if need file file; then
  for size in 16 24 32 48 64 128 256; do
    for f in "apps/$app_id.png" mimetypes/application-x-zel-repository.png; do
      png=$share/icons/hicolor/${size}x$size/$f
      file -b "$png" 2>/dev/null | grep -q "^PNG image data, $size x $size," ||
        fail "${size}x$size/$f is no $size-pixel PNG"
    done
  done
fi

desktop=$share/applications/$app_id.desktop
if need desktop-file-validate desktop-file-utils; then
  desktop-file-validate "$desktop" || fail "desktop-file-validate rejects $app_id.desktop"
fi
grep -qx 'Exec=zel-editor %f' "$desktop" || fail "Exec line"
grep -qx "Icon=$app_id" "$desktop" || fail "Icon line"
grep -q '^MimeType=.*application/x-zel-repository;' "$desktop" || fail "MimeType line"

metainfo=$share/metainfo/$app_id.metainfo.xml
if need appstreamcli appstream; then
  appstreamcli validate --no-net --explain "$metainfo" >"$root/validate.log" 2>&1 ||
    { cat "$root/validate.log" >&2; fail "appstreamcli rejects $app_id.metainfo.xml"; }
fi
grep -q "<release version=\"$version\"" "$metainfo" || fail "metainfo names no release $version"

# The manual renders without a warning from groff.
if need man man-db; then
  warnings=$(LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -l "$share/man/man1/zel-editor.1.gz" 2>&1 >/dev/null)
  [ -z "$warnings" ] || fail "the manual: $warnings"
fi

# The MIME database compiler rejects a malformed package and writes the glob table.
if need update-mime-database shared-mime-info; then
  update-mime-database "$share/mime" || fail "update-mime-database rejects zel-editor.xml"
  grep -qx 'application/x-zel-repository:\*\.zel' "$share/mime/globs" || fail "*.zel is not in the glob table"
fi

if [ "$failures" -ne 0 ]; then
  echo "$failures check(s) failed" >&2
  exit 1
fi
echo "desktop integration installs and validates"
