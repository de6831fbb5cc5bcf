#!/usr/bin/env bash
# The Windows installer, tried as a user would under Wine (WINE, in the caller's WINEPREFIX): a
# silent install puts the program, its DLLs and plugins in place and registers the .zel type; a
# repository in a folder with non-ASCII letters opened through that type (wine start, which asks
# the shell like a double click) shows in the installed program's window, on its own virtual X
# display; an entry added there by keyboard and saved lists with this machine's zel-editor
# (HOST_EDITOR); the silent uninstall then removes the program and the type and leaves the
# repository. The installed program runs without the build's DLL search path, so a DLL or plugin
# the installer lacks fails here.
# Usage: windows_installer_smoke.sh WINE SETUP HOST_EDITOR
set -euo pipefail
wine=$1 setup=$2 host_editor=$3
if [ ! -f "$setup" ]; then
  echo "no installer at $setup: scripts/build-windows-installer.sh makes it" >&2
  exit 1
fi
unset WINEPATH
export WINEDEBUG=-all
work=$(mktemp -d)
xvfb=
cleanup() {
  [ -z "$xvfb" ] || kill "$xvfb" 2>/dev/null || true
  if [ "${WINEPREFIX:-}" = "$work/prefix" ]; then
    wineserver -k 2>/dev/null || true
    wineserver -w 2>/dev/null || true
  fi
  rm -rf "$work/prefix"
  [ -n "${ZEL_KEEP_SMOKE:-}" ] || rm -rf "$work"
}
trap cleanup EXIT
fail() {
  echo "installer smoke test: $*" >&2
  [ -z "${DISPLAY:-}" ] || import -display "$DISPLAY" -window root "$work/screen.png" 2>/dev/null &&
    echo "(screen kept in $work/screen.png)" >&2 && ZEL_KEEP_SMOKE=1
  exit 1
}

# A display of its own, the first free number from 90.
source "$(dirname "$0")/../../scripts/virtual-display.sh"
start_virtual_display 90 190 || fail "no free X display number"
xdpyinfo >/dev/null 2>&1 || fail "Xvfb did not start on $DISPLAY"

# A prefix of its own, copied from the caller's (a second, so it costs no start-up): its desktop
# process then belongs to this display, and what the installer registers stays out of the prefix
# the other tests run in. Its server and the prefix's services start here, away from this script's
# output, which they would otherwise hold open after the script has ended.
cp -a --reflink=auto "${WINEPREFIX:?no Wine prefix}" "$work/prefix"
export WINEPREFIX="$work/prefix"
wineserver -p
"$wine" wineboot >"$work/wineboot.log" 2>&1 </dev/null || { cat "$work/wineboot.log" >&2; fail "wineboot failed"; }

"$wine" "$setup" /S || fail "the silent install failed"
program=$("$wine" reg query 'HKCR\ZelEditor.Repository\shell\open\command' /ve 2>/dev/null | tr -d '\r' |
  sed -n 's/.*REG_SZ *"\([^"]*\)".*/\1/p')
[ -n "$program" ] || fail "no Open command registered for the repository type"
folder=$("$wine" winepath -u "$program" 2>/dev/null | tr -d '\r')
folder=${folder%/*}
for file in zel-editor.exe uninstall.exe Qt6Core.dll Qt6Gui.dll Qt6Widgets.dll qscintilla2_qt6.dll \
  libstdc++-6.dll platforms/qwindows.dll styles/qwindowsvistastyle.dll; do
  [ -f "$folder/$file" ] || fail "the install lacks $file"
done
"$wine" reg query 'HKCR\.zel' /ve 2>/dev/null | grep -q ZelEditor.Repository || fail ".zel is not registered"
"$wine" reg query 'HKCR\ZelEditor.Repository\DefaultIcon' /ve 2>/dev/null | grep -q 'zel-editor.exe",1' ||
  fail "the repository type has no icon"

# A repository with one entry, in a folder and under a name with non-ASCII letters.
mkdir "$work/Sammlung ü"
printf '[Properties]\r\nTitle=Grüße\r\nAuthor=Zoë\r\n' >"$work/Grüße.morvan"
repository="$work/Sammlung ü/Bücher é.zel"
"$host_editor" --add "$repository" "$work/Grüße.morvan" >/dev/null

"$wine" start /unix "$repository" >/dev/null 2>&1 || fail "wine start did not open the repository"
expected="Morvan :: ZEL :: [Z:${repository//\//\\}]"
window=
for _ in $(seq 120); do
  for id in $(xdotool search --onlyvisible --name 'Morvan :: ZEL' 2>/dev/null); do
    [ "$(xdotool getwindowname "$id")" = "$expected" ] && window=$id
  done
  [ -n "$window" ] && break
  sleep 0.5
done
[ -n "$window" ] || fail "no window titled $expected"

# Add an entry by keyboard (Alt+A, a title, Enter) and save (Ctrl+S); the list then holds both.
xdotool windowfocus --sync "$window" 2>/dev/null || true
sleep 1
xdotool key --window "$window" alt+a
sleep 2
xdotool type --delay 60 "Smoke entry"
xdotool key Return
sleep 1
xdotool windowfocus --sync "$window" 2>/dev/null || true
xdotool key --window "$window" ctrl+s
listed=
for _ in $(seq 60); do
  "$host_editor" --list "$repository" >"$work/list" 2>/dev/null || true
  if grep -q '^Smoke entry' "$work/list" && grep -q $'^Grüße\tZoë' "$work/list"; then
    listed=1
    break
  fi
  sleep 0.5
done
[ -n "$listed" ] || { cat "$work/list" >&2; fail "the entry added in the window was not saved"; }

xdotool key --window "$window" ctrl+q
for _ in $(seq 60); do
  xdotool search --name 'Morvan :: ZEL' >/dev/null 2>&1 || break
  sleep 0.5
done

# The uninstaller copies itself away and returns at once: wait for it to finish.
"$wine" "$folder/uninstall.exe" /S || fail "the silent uninstall failed"
for _ in $(seq 120); do
  [ -e "$folder" ] || break
  sleep 0.5
done
[ ! -e "$folder" ] || fail "the uninstall left $(cd "$folder" && find . | head -5 | tr '\n' ' ')"
if "$wine" reg query 'HKCR\ZelEditor.Repository' >/dev/null 2>&1; then fail "the type stayed registered"; fi
[ -f "$repository" ] || fail "the uninstall removed the user's repository"
echo "installer smoke test: installed, opened by its type, added and saved, uninstalled"
