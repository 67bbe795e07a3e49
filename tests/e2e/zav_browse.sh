#!/usr/bin/env bash
# Browsing in the installed main program: a database with pictures shows its
# first record at start with the picture in its box; a click on Next shows
# the next record.
. "$(dirname "$0")/lib.sh"
INSTALL=$1 BUILD=$2
e2e_setup "$3"
e2e_database "$INSTALL" "$BUILD" Pictures --records 3 --pictures --seed 11
db=$E2E_DB
e2e_skin_border "$INSTALL"

e2e_start "$db/Pictures"
win=$(e2e_wait_window '^db: Pictures$')
box=137x137+$((23 + E2E_BX))+$((112 + E2E_BY))

# The picture box (ImLeft 345, ImTop 1680, 2055 x 2055 twips) is not empty.
picture_shown() {
  e2e_screenshot "$win" "$1"
  [ "$(e2e_colours "$E2E_OUT/$1.png" "$box")" -gt 1 ]
}
e2e_wait_until 90 "picture shown in its box" picture_shown first-record
e2e_settle "$win"
e2e_screenshot "$win" first-record

# Next (cmdNext of the middle-size side panel: 3880, 360 twips, 375 wide).
e2e_click "$win" 271 36
another_record() {
  e2e_screenshot "$win" after-next
  ! cmp -s "$E2E_OUT/first-record.png" "$E2E_OUT/after-next.png"
}
e2e_wait_until 60 "Next shows another record" another_record
e2e_settle "$win"
e2e_screenshot "$win" after-next
colours=$(e2e_colours "$E2E_OUT/after-next.png" "$box")
e2e_assert "second picture shown ($colours colours)" [ "$colours" -gt 1 ]
e2e_stop "$E2E_PID"
echo "e2e_zav_browse: ok"
