#!/usr/bin/env bash
# A repository written by the Windows zel-editor.exe --add (run through EMULATOR) lists the same
# with this machine's zel-editor --list, byte for byte, and the same as the Windows --list.
# Usage: windows_round_trip.sh EMULATOR WINDOWS_EDITOR HOST_EDITOR
set -euo pipefail
emulator=$1 windows_editor=$2 host_editor=$3
work=$(mktemp -d)
trap '[ -n "${ZEL_KEEP_ROUND_TRIP:-}" ] || rm -rf "$work"' EXIT
# The program's own folder holds its configuration, so nothing outside $work is read or written.
cp "$windows_editor" "$work/zel-editor.exe"
printf '[ZEL]\r\nURLRoot=http://h/s/\r\nCopyToRepository=0\r\n' >"$work/Morvan.cfg"
mkdir "$work/Skripte ü"
printf '[Properties]\r\nTitle=Grüße\r\nAuthor=Zoë\r\nSubject=Text\r\nSummary=Sagt «hallo»\r\n' \
  >"$work/Skripte ü/Grüße.morvan"
printf 'packed' >"$work/Skripte ü/Paket 1.vexa"

# Windows names: the emulator maps the root of this machine to drive Z:.
windows_name() { printf 'Z:%s' "${1//\//\\}"; }
repository=$(windows_name "$work/Sammlung é.zel")
"$emulator" "$work/zel-editor.exe" --add "$repository" \
  "$(windows_name "$work/Skripte ü/Grüße.morvan")" "$(windows_name "$work/Skripte ü/Paket 1.vexa")" \
  >"$work/added" 2>"$work/errors"
"$emulator" "$work/zel-editor.exe" --list "$repository" >"$work/windows-list"
"$host_editor" --list "$work/Sammlung é.zel" >"$work/host-list"

fail() { echo "round trip: $*" >&2; for f in added windows-list host-list errors; do echo "--- $f" >&2; cat "$work/$f" >&2; done; exit 1; }
[ "$(wc -l <"$work/added")" -eq 2 ] || fail "--add did not add both scripts"
[ ! -s "$work/errors" ] || fail "--add wrote errors"
grep -q $'^Grüße\tZoë\tText\tSagt «hallo»\t' "$work/added" || fail "the texts were not read whole"
cmp -s "$work/added" "$work/host-list" || fail "the host lists other bytes than Windows added"
cmp -s "$work/windows-list" "$work/host-list" || fail "the host lists other bytes than Windows lists"
echo "round trip: $(wc -l <"$work/host-list") entries, $(wc -c <"$work/host-list") bytes alike"
