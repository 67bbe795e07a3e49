#!/usr/bin/env bash
# RESTORE with the database's program running: "Before Last" closes the
# program, puts the save point 1.INI back as the settings file and starts the
# program again, which then has the save point's window size. A click on the
# tool's background moves nothing; its picture buttons show during the run.
. "$(dirname "$0")/lib.sh"
INSTALL=$1 BUILD=$2
e2e_setup "$3"
e2e_database "$INSTALL" "$BUILD" Rewind --records 2 --seed 6
db=$E2E_DB
res=$db/resource
ini=$res/Morvane.INI

e2e_start "$db/Rewind"
main_pid=$E2E_PID
win=$(e2e_wait_window '^db: Rewind$')
e2e_settle "$win"
# Save points of the running program's settings: "Last" (2.INI) and
# "Before Last" (1.INI) with window sizes of their own.
cp "$ini" "$res/1.INI"
"$INICTL" set "$res/1.INI" Settings FWidth 800 >/dev/null
"$INICTL" set "$res/1.INI" Settings FHeight 560 >/dev/null
cp "$ini" "$res/2.INI"
"$INICTL" set "$res/2.INI" Settings FWidth 720 >/dev/null

e2e_start "$res/RESTORE"
restore_pid=$E2E_PID
tool=$(e2e_wait_window '^Restore tool$')
e2e_settle "$tool"
e2e_screenshot "$tool" restore-tool
e2e_check "the restore tool has its size on screen ($(e2e_window_size "$tool"))" \
  [ "$(e2e_window_size "$tool")" = 603x207 ]
# "Before Last" (btn0: 3960, 1440 twips, 1095 x 375) in the middle of the
# window's oval; the picture of a button is more than its background.
e2e_check "the Before Last button has a picture" \
  [ "$(e2e_colours "$E2E_OUT/restore-tool.png" 73x25+264+96)" -gt 2 ]
# A click of zero length on the window's background (below the buttons)
# moves nothing.
e2e_check "a click on the restore tool leaves it in its place" e2e_tap_leaves_window "$tool" 300 180
xdotool mousemove --window "$tool" 300 108 click 1
# During the run the picture buttons (ImgBtn: 460, 40 and 480, 40, each
# 18 x 18) show their greyed pictures.
e2e_screenshot "$tool" restore-running
e2e_check "the picture buttons stay to be seen during the run" \
  [ "$(e2e_colours "$E2E_OUT/restore-running.png" 38x18+460+40)" -gt 4 ]

e2e_wait_until 120 "the running program is closed" e2e_ended "$main_pid"
e2e_wait_until 120 "the program is started again" e2e_window_elsewhere '^db: Rewind$' "$main_pid"
win=$(e2e_wait_window '^db: Rewind$')
e2e_adopt "$(e2e_window_pid "$win")"
e2e_assert "the settings file is the save point Before Last (FWidth $("$INICTL" get "$ini" Settings FWidth))" \
  [ "$("$INICTL" get "$ini" Settings FWidth)" = 800 ]
want=$(e2e_skin_window_size "$INSTALL" Default 800 560)
size=$(e2e_window_size "$win")
e2e_check "the program started again has the save point's size ($size, want $want)" [ "$size" = "$want" ]
e2e_settle "$win"
e2e_screenshot "$win" restarted

# The tool refuses to close while it works; once done, a close request ends it.
close_tool() { kill -TERM "$restore_pid" 2>/dev/null; e2e_until 2 e2e_ended "$restore_pid"; }
e2e_wait_until 120 "the restore tool closes once done" close_tool
e2e_stop "$(e2e_window_pid "$win")"
e2e_done e2e_restore
