#!/usr/bin/env bash
# The game started on a copy of tests/fixtures/Broken/salvageable-save.db (a save with a table page
# zeroed) offscreen at a screen size: the salvage message over the hub, then the hub, through the
# layout check. Usage: notice_over_hub.sh FIXTURES ASSETS SCRIPT SIZE KESTREL... (an emulator may come
# first).
set -uo pipefail
fixtures=$1
assets=$2
script=$3
size=$4
shift 4
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cp "$fixtures/Broken/salvageable-save.db" "$work/prefs.db"
env --unset=DISPLAY "$@" --offscreen --seed 1 --size "$size" --assets "$assets" --prefs "$work/prefs.db" --script "$script"
