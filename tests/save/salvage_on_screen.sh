#!/usr/bin/env bash
# A damaged save (a copy of the damaged save fixture) is salvaged when the game starts: the script checks
# what the player is told in the message over the screen and that the recovered rows are there; the
# damaged file is kept as it was. Usage: salvage_on_screen.sh FIXTURES SCRIPT KESTREL... (an emulator
# may come first).
set -uo pipefail
source "$(dirname "$0")/damaged_save.sh"
fixtures=$1
script=$2
shift 2
copy_damaged_save "$fixtures"
play_on_damaged_save "$fixtures" "$script" --headless -- "$@" || exit 1
cmp -s "$fixtures/Broken/salvageable-save.db" "$work/prefs.db.corrupt-1" || { echo "the damaged file was not kept as it was"; exit 1; }
