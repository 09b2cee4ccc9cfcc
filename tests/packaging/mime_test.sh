#!/usr/bin/env bash
# The plan files' MIME type and the menu entry that opens them, installed into
# a private data directory the way the package installs them: a plan is
# recognised by its extension and, under another name, by its content; other
# JSON is not taken; the entry validates, passes the file to the program and
# is the default for the type.
#
#   mime_test.sh PACKAGING_SOURCE_DIR
set -euo pipefail

src=$(cd "$1" && pwd)
scratch=$(mktemp -d "${TMPDIR:-/tmp}/qm-mime.XXXXXX")
trap 'rm -rf "$scratch"' EXIT
failures=0
fail() { echo "FAIL: $*" >&2; failures=$((failures + 1)); }

desktop-file-validate "$src/quillmere.desktop" || fail "desktop-file-validate"
grep -qx 'Exec=quillmere %f' "$src/quillmere.desktop" || fail "the menu entry does not pass the file (%f)"

export XDG_DATA_HOME=$scratch/data XDG_DATA_DIRS=/usr/share XDG_CONFIG_HOME=$scratch/config
unset XDG_CURRENT_DESKTOP DESKTOP_SESSION KDE_FULL_SESSION GNOME_DESKTOP_SESSION_ID
mkdir -p "$XDG_DATA_HOME/mime/packages" "$XDG_DATA_HOME/applications" "$XDG_CONFIG_HOME"
cp "$src/quillmere-plan.xml" "$XDG_DATA_HOME/mime/packages/"
cp "$src/quillmere.desktop" "$XDG_DATA_HOME/applications/"
update-mime-database "$XDG_DATA_HOME/mime"
update-desktop-database "$XDG_DATA_HOME/applications"

plan='{
  "format": "quillmere-plan",
  "version": 1,
  "name": "Bonus each March",
  "loan": { "amount": "200000", "rate": "4.5", "term": 360, "first_payment": "2026-01" }
}'
files=$scratch/files
mkdir -p "$files"
printf '%s\n' "$plan" >"$files/bonus.qmplan"
printf '%s\n' "$plan" >"$files/bonus.json"
printf '%s\n' "$plan" >"$files/bonus"
tr -d ' \n' <<<"$plan" >"$files/compact"
printf 'not even JSON\n' >"$files/broken.qmplan"
printf '{"format": "something-else", "version": 1}\n' >"$files/other.json"

# file, the type expected
cases=(
  "bonus.qmplan application/x-quillmere-plan"
  "bonus.json application/x-quillmere-plan"
  "bonus application/x-quillmere-plan"
  "compact application/x-quillmere-plan"
  "broken.qmplan application/x-quillmere-plan"
  "other.json application/json"
)
for c in "${cases[@]}"; do
  read -r name want <<<"$c"
  got=$(xdg-mime query filetype "$files/$name" 2>&1) || true
  echo "$name: $got"
  [ "$got" = "$want" ] || fail "$name is $got, want $want"
done

default=$(xdg-mime query default application/x-quillmere-plan 2>&1) || true
echo "default: $default"
[ "$default" = quillmere.desktop ] || fail "the menu entry is not the default for plans: $default"

if [ "$failures" -ne 0 ]; then
  echo "$failures check(s) failed" >&2
  exit 1
fi
echo "plan file type checks passed"
