# shellcheck shell=bash
# Sourced by the save tests that start the game on a damaged save. `copy_damaged_save FIXTURES` copies
# tests/fixtures/Broken/salvageable-save.db (a save with a table page zeroed) to $work/prefs.db, in a
# scratch folder removed when the test ends; `play_on_damaged_save ASSETS SCRIPT OPTION... -- KESTREL...`
# then starts the game (an emulator may come first) on that copy with the options and the script, with
# no display.
copy_damaged_save() {
    work=$(mktemp -d)
    trap 'rm -rf "$work"' EXIT
    cp "$1/Broken/salvageable-save.db" "$work/prefs.db"
}

play_on_damaged_save() {
    local assets=$1 script=$2
    shift 2
    local options=()
    while [ $# -gt 0 ] && [ "$1" != "--" ]; do
        options+=("$1")
        shift
    done
    shift
    env --unset=DISPLAY "$@" "${options[@]}" --assets "$assets" --prefs "$work/prefs.db" --script "$script"
}
