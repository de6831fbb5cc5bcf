#!/usr/bin/env bash
# Builds the Debian package (scripts/build-package.sh) and checks it: its file list, lintian (no errors), the
# desktop and metainfo files, a stripped program, an install with dpkg into a throwaway root,
# and the installed program's --version.
#   bash scripts/test-package.sh
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
deb=$(bash "$root/scripts/build-package.sh")
version=$(dpkg-deb -f "$deb" Version)
app_id=$(grep -o 'set(ZEL_APP_ID "[^"]*")' "$root/CMakeLists.txt" | cut -d'"' -f2)

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0
fail() { echo "FAIL: $*" >&2; failures=$((failures + 1)); }

echo "== $(basename "$deb")"
dpkg-deb -f "$deb"
echo "== contents"
dpkg-deb -c "$deb" | tee "$work/contents" | awk '{print $1, $6}'
for f in usr/bin/zel-editor "usr/share/applications/$app_id.desktop" "usr/share/metainfo/$app_id.metainfo.xml" \
         usr/share/mime/packages/zel-editor.xml usr/share/man/man1/zel-editor.1.gz \
         "usr/share/icons/hicolor/scalable/apps/$app_id.svg" "usr/share/icons/hicolor/256x256/apps/$app_id.png" \
         usr/share/doc/zel-editor/copyright usr/share/doc/zel-editor/changelog.gz; do
  grep -q " \./$f\$" "$work/contents" || fail "the package lacks /$f"
done
depends=$(dpkg-deb -f "$deb" Depends)
for p in libqt6widgets6 libqscintilla2-qt6 libqt6svg6; do
  [[ $depends == *"$p"* ]] || fail "Depends lacks $p"
done

echo "== lintian"
# Errors fail; warnings and notes are shown.
lintian --fail-on error --display-level '>=info' "$deb" >"$work/lintian" 2>&1 || fail "lintian reports errors"
grep -v 'running with root privileges' "$work/lintian" || true

dpkg-deb -x "$deb" "$work/x"
desktop-file-validate "$work/x/usr/share/applications/$app_id.desktop" || fail "desktop-file-validate"
appstreamcli validate --no-net "$work/x/usr/share/metainfo/$app_id.metainfo.xml" || fail "appstreamcli validate"
file -b "$work/x/usr/bin/zel-editor" | grep -q ', stripped' || fail "the packaged program is not stripped"
# A Release install strips the program without cpack's help too.
DESTDIR=$work/plain cmake --install "$(dirname "$deb")" --prefix /usr/local >/dev/null
file -b "$work/plain/usr/local/bin/zel-editor" | grep -q ', stripped' || fail "cmake --install of Release does not strip"

# Installs into an empty root of its own: the dependencies are checked against this machine's
# packages (dry run), the files go into the throwaway root.
echo "== install"
dpkg --dry-run -i "$deb" >/dev/null || fail "dpkg finds the dependencies unmet on this machine"
target=$work/root
mkdir -p "$target/var/lib/dpkg/info" "$target/var/lib/dpkg/updates" "$target/var/lib/dpkg/triggers"
touch "$target/var/lib/dpkg/status" "$target/var/lib/dpkg/available"
dpkg --root="$target" --force-depends --force-script-chrootless -i "$deb" >/dev/null 2>"$work/dpkg.err" ||
  { cat "$work/dpkg.err" >&2; fail "dpkg -i into a fresh root"; }
dpkg --root="$target" -s zel-editor | grep -q '^Status: install ok installed' || fail "dpkg does not list the package as installed"
installed=$("$target/usr/bin/zel-editor" --version) || fail "the installed zel-editor --version"
[ "$installed" = "zel-editor $version" ] || fail "the installed program says '$installed', not 'zel-editor $version'"
echo "$installed"
# What the MIME, desktop and icon triggers run, on the installed files.
update-mime-database "$target/usr/share/mime" >/dev/null 2>&1 && grep -qx 'application/x-zel-repository:\*\.zel' "$target/usr/share/mime/globs" ||
  fail "update-mime-database"
update-desktop-database "$target/usr/share/applications" >/dev/null 2>&1 &&
  grep -q "application/x-zel-repository=$app_id.desktop" "$target/usr/share/applications/mimeinfo.cache" ||
  fail "update-desktop-database"
gtk-update-icon-cache --force --ignore-theme-index --quiet "$target/usr/share/icons/hicolor" || fail "gtk-update-icon-cache"

# A fresh Debian 12 made by debootstrap (about a minute with the archive reachable; skipped with
# a note when it cannot be made, ZEL_PACKAGE_CHROOT=0 skips it): apt resolves the dependencies,
# the MIME, desktop and icon caches' own triggers pick up the files, and the program runs there.
chroot_install() {
  local chroot=$work/chroot
  if ! debootstrap --variant=minbase bookworm "$chroot" "${ZEL_DEBIAN_MIRROR:-http://deb.debian.org/debian}" \
    >"$work/debootstrap.log" 2>&1; then
    echo "note: no throwaway Debian root could be made (debootstrap failed); apt install not tried"
    tail -3 "$work/debootstrap.log"
    return 0
  fi
  cp "$deb" "$chroot/tmp/"
  in_root() { chroot "$chroot" /usr/bin/env -i PATH=/usr/sbin:/usr/bin:/sbin:/bin HOME=/root \
    DEBIAN_FRONTEND=noninteractive "$@"; }
  # The archive is the one part of this that can fail by chance: everything apt needs is fetched
  # first, a dropped connection is tried again, and an archive that stays out of reach skips the
  # install with a note. The install itself then takes what is already fetched, so its failure is
  # the package's.
  local triggers="shared-mime-info desktop-file-utils hicolor-icon-theme gtk-update-icon-cache"
  local package="/tmp/$(basename "$deb")" attempt
  for attempt in 1 2 3; do
    in_root sh -c "apt-get -qq update && apt-get install -y -qq --download-only --no-install-recommends \
      $triggers && apt-get install -y -qq --download-only --no-install-recommends $package" \
      >"$work/fetch.log" 2>&1 && break
    if ! grep -qE 'Failed to fetch|Temporary failure|Could not (resolve|connect)|Connection (failed|timed out)' \
      "$work/fetch.log"; then
      tail -20 "$work/fetch.log" >&2
      fail "apt cannot resolve the package's dependencies in a fresh Debian root"
      return 0
    fi
    if [ "$attempt" -eq 3 ]; then
      echo "note: the Debian archive could not be reached from the throwaway root; apt install not tried"
      tail -3 "$work/fetch.log"
      return 0
    fi
    sleep 10
  done
  if ! in_root sh -c "apt-get install -y -qq --no-install-recommends $triggers && \
    apt-get install -y -qq --no-install-recommends $package" >"$work/apt.log" 2>&1; then
    tail -20 "$work/apt.log" >&2
    fail "apt install of the package into a fresh Debian root"
    return 0
  fi
  grep -o 'Processing triggers for [a-z-]*' "$work/apt.log" | sort -u
  grep -qx 'application/x-zel-repository:\*\.zel' "$chroot/usr/share/mime/globs" || fail "the MIME trigger did not run"
  grep -q "=$app_id.desktop" "$chroot/usr/share/applications/mimeinfo.cache" || fail "the desktop trigger did not run"
  grep -q "$app_id" "$chroot/usr/share/icons/hicolor/icon-theme.cache" || fail "the icon trigger did not run"
  in_root zel-editor --version | grep -qx "zel-editor $version" || fail "zel-editor --version in the fresh root"
  # The window starts on Qt's offscreen platform and keeps running until it is stopped.
  local status=0
  in_root QT_QPA_PLATFORM=offscreen timeout 5 zel-editor >"$work/window.log" 2>&1 || status=$?
  [ "$status" -eq 124 ] || { cat "$work/window.log" >&2; fail "the window in the fresh root ended with status $status"; }
  echo "installed with apt into a fresh Debian root; the window starts there"
}
if [ "${ZEL_PACKAGE_CHROOT:-1}" = 1 ]; then
  echo "== apt install in a fresh Debian root"
  chroot_install
fi

if [ "$failures" -ne 0 ]; then
  echo "$failures package check(s) failed" >&2
  exit 1
fi
echo "the package builds, installs and validates"
