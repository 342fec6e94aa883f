#!/usr/bin/env bash
# A damaged save (a copy of tests/fixtures/Broken/salvageable-save.db, a save with a table page zeroed) is salvaged when
# the game starts: the script checks what the player is told in the message over the screen and that the
# recovered rows are there. Usage: salvage_on_screen.sh FIXTURES SCRIPT KESTREL... (an emulator may
# come first).
set -uo pipefail
fixtures=$1
script=$2
shift 2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cp "$fixtures/Broken/salvageable-save.db" "$work/prefs.db"
"$@" --headless --assets "$fixtures" --prefs "$work/prefs.db" --script "$script" || exit 1
cmp -s "$fixtures/Broken/salvageable-save.db" "$work/prefs.db.corrupt-1" || { echo "the damaged file was not kept as it was"; exit 1; }
