#!/usr/bin/env bash
# RESTORE's "First" repairs a plain database whose settings file cannot be
# decoded (a stray zero byte: the program refuses to start with it): the
# settings file gets the plain edition's first-run set and APP, and the
# program started again opens its window at the plain edition's size (10380 x
# 7770 twips with the frame), not at a few pixels. RESTORE finds the
# database's program without the damaged file and starts it again. Once the
# install has been rebuilt, First leaves the set to the program itself.
. "$(dirname "$0")/lib.sh"
INSTALL=$1 BUILD=$2
e2e_setup "$3"
e2e_database "$INSTALL" "$BUILD" Mended --edition Tabplain --records 2 --seed 5
db=$E2E_DB
res=$db/resource
ini=$res/Morvane.INI

# A first start writes the plain edition's settings; then the file is damaged.
e2e_start "$db/Mended"
main_pid=$E2E_PID
e2e_wait_window '^db: Mended$' >/dev/null
e2e_stop "$main_pid"
e2e_assert "the plain edition's settings were written" [ "$("$INICTL" get "$ini" Settings ver)" = zkv1s_ ]
printf '\0' >>"$ini"
e2e_assert "the damaged settings file reads as holding no key" [ "$("$INICTL" get "$ini" Settings ver)" = "?" ]

e2e_start "$res/RESTORE"
restore_pid=$E2E_PID
tool=$(e2e_wait_window '^Restore tool$')
e2e_settle "$tool"
# "First" (btn2: 6840, 1440 twips, 1095 x 375).
xdotool mousemove --window "$tool" 492 108 click 1

win=$(e2e_wait_window '^db: Mended$')
e2e_adopt "$(e2e_window_pid "$win")"
e2e_assert "the plain edition's set was written (ver $("$INICTL" get "$ini" Settings ver))" \
  [ "$("$INICTL" get "$ini" Settings ver)" = zkv1s_ ]
e2e_assert "no skin key was written" [ "$("$INICTL" get "$ini" Settings Skinn)" = "?" ]
frame_extents() { xprop -id "$win" _NET_FRAME_EXTENTS | sed -n 's/.*= *//p' | tr -d ' '; }
has_frame() { [ -n "$(frame_extents)" ]; }
e2e_wait_until 60 "the window has a frame from the window manager" has_frame
e2e_settle "$win"
IFS=, read -r fl fr ft fb <<<"$(frame_extents)"
client=$(e2e_window_size "$win")
cw=${client%x*} ch=${client#*x}
outer="$((cw + fl + fr))x$((ch + ft + fb))"
e2e_check "the repaired database's window has the plain edition's size ($outer, want 692x518)" \
  [ "$outer" = 692x518 ]
# RESTORE found the program without the damaged file: it started it again
# (with no program known it would have handed over to the fallback opener).
e2e_assert "APP names the database's program ($("$INICTL" get "$ini" Settings APP))" \
  [ "$("$INICTL" get "$ini" Settings APP)" = "$db/Mended" ]

close_tool() { kill -TERM "$restore_pid" 2>/dev/null; e2e_ended "$restore_pid"; }
e2e_wait_until 120 "the restore tool closes once done" close_tool
e2e_settle "$win"
e2e_screenshot "$win" repaired-window
e2e_stop "$(e2e_window_pid "$win")"

# The install is rebuilt after the database was made: the database's program
# is no longer a byte copy of the install's, and a damaged file without a
# save point tells no edition. First then writes no set; the program started
# again writes its own, the plain edition's, and opens at its size.
cp "$db/Mended" "$db/Mended.new"
printf 'rebuilt' >>"$db/Mended.new"
mv -f "$db/Mended.new" "$db/Mended"
printf '\0' >>"$ini"
e2e_start "$res/RESTORE"
restore_pid=$E2E_PID
tool=$(e2e_wait_window '^Restore tool$')
e2e_settle "$tool"
xdotool mousemove --window "$tool" 492 108 click 1
win=$(e2e_wait_window '^db: Mended$')
e2e_adopt "$(e2e_window_pid "$win")"
e2e_wait_until 60 "the program writes its own set" [ "$("$INICTL" get "$ini" Settings ver)" = zkv1s_ ]
e2e_assert "no skin key was written after a rebuild" [ "$("$INICTL" get "$ini" Settings Skinn)" = "?" ]
e2e_wait_until 60 "the window has a frame from the window manager" has_frame
e2e_settle "$win"
IFS=, read -r fl fr ft fb <<<"$(frame_extents)"
client=$(e2e_window_size "$win")
cw=${client%x*} ch=${client#*x}
outer="$((cw + fl + fr))x$((ch + ft + fb))"
e2e_check "after a rebuild the window has the plain edition's size ($outer, want 692x518)" \
  [ "$outer" = 692x518 ]
e2e_wait_until 120 "the restore tool closes once done" close_tool
e2e_screenshot "$win" rebuilt-window
e2e_stop "$(e2e_window_pid "$win")"
e2e_done e2e_restore_repair
