#!/usr/bin/env bash
# The game started on a copy of the damaged save fixture offscreen at a screen size: the salvage message
# over the hub, then the hub, through the layout check. Usage: notice_over_hub.sh FIXTURES ASSETS SCRIPT
# SIZE KESTREL... (an emulator may come first).
set -uo pipefail
source "$(dirname "$0")/damaged_save.sh"
fixtures=$1
assets=$2
script=$3
size=$4
shift 4
copy_damaged_save "$fixtures"
play_on_damaged_save "$assets" "$script" --offscreen --seed 1 --size "$size" -- "$@"
