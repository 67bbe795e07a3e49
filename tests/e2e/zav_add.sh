#!/usr/bin/env bash
# Adding a record through the installed main program: Add, type a title,
# Save; the record's folder, body and extras file appear and it is listed.
. "$(dirname "$0")/lib.sh"
INSTALL=$1 BUILD=$2
e2e_setup "$3"
e2e_database "$INSTALL" "$BUILD" Notes --records 2 --seed 5
db=$E2E_DB
e2e_skin_border "$INSTALL"

e2e_start "$db/Notes"
win=$(e2e_wait_window '^db: Notes$')
# The edit set takes the view's layout 500 ms after the load; the window is
# still for a while by then.
e2e_settle "$win"

# Add (cmdAdd: bar at 960 twips in the middle side-panel size, button at 3840).
e2e_screenshot "$win" before-add
e2e_look "$win" "$E2E_OUT/.before-add.ppm"
e2e_click "$win" 336 8
# The edit panel opens: the window changes (more than a blinking cursor).
edit_panel_open() {
  e2e_looks_other "$win" "$E2E_OUT/.before-add.ppm" 40
}
e2e_wait_until 60 "Add opens the edit panel" edit_panel_open
e2e_settle "$win"
e2e_screenshot "$win" edit-panel
# The title box of the edit set stands where the view's does (5040, 2040 twips).
e2e_click "$win" 392 144
xdotool type --delay 20 "Zebra crossing"
# Save (cmdSave at 0, 120 twips in the edit panel's button bar).
e2e_click "$win" 32 16
e2e_wait_until 90 "the record is saved" [ -f "$db/resource/folder/Zebra crossing/Zebra crossing_db.txt" ]
e2e_settle "$win"
e2e_screenshot "$win" after-save
e2e_assert "record folder with body and extras" [ -f "$db/resource/folder/Zebra crossing/Zebra crossing.txt" ]
e2e_assert "extras file of 90 entries or more" [ "$(stat -c %s "$db/resource/folder/Zebra crossing/Zebra crossing_db.txt")" -ge 180 ]
e2e_stop "$E2E_PID"
echo "e2e_zav_add: ok"
