#!/usr/bin/env bash
# The installed main program in a database made by mkdb: it starts, writes
# its first-run settings, shows its skinned window with the size the skin
# gives for the wanted size of the settings,
# refuses a second instance, and closes on SIGTERM with its place written.
. "$(dirname "$0")/lib.sh"
INSTALL=$1 BUILD=$2
e2e_setup "$3"
e2e_database "$INSTALL" "$BUILD" Demo --records 3 --seed 3
db=$E2E_DB
ini=$db/resource/Morvane.INI

e2e_start "$db/Demo"
main_pid=$E2E_PID
win=$(e2e_wait_window '^db: Demo$')
want=$(e2e_skin_window_size "$INSTALL" Default 693 496)
size=$(e2e_window_size "$win")
e2e_assert "window size $size from the Default skin's tiles for FWidth/FHeight ($want)" [ "$size" = "$want" ]
e2e_settle "$win"
e2e_screenshot "$win" zav-window

e2e_assert "first-run marker written" [ "$("$INICTL" get "$ini" Settings ImTop)" = "1680" ]
e2e_assert "APP written" [ "$("$INICTL" get "$ini" Settings APP)" = "$db/Demo" ]

# A second start ends at once, without a window of its own.
before=$(md5sum <"$ini")
timeout 120 "$db/Demo"
e2e_assert "second instance ends at once with status 0" [ $? -eq 0 ]
e2e_assert "second instance changes nothing" [ "$(md5sum <"$ini")" = "$before" ]

# The window has no caption bar: it is dragged by the top band of its frame.
xdotool windowmove "$win" 200 150
pos() { e2e_window_pos "$win"; }
at() { [ "$(pos)" = "$1" ]; }
e2e_wait_until 30 "window moved to 200,150 ($(pos))" at 200,150
before_drag=$(pos)
# (Pointer moves in screen coordinates: the window moves under it.)
x0=$((${before_drag%,*} + 300)) y0=$((${before_drag#*,} + 10))
xdotool mousemove "$x0" "$y0" mousedown 1
for step in 1 2 3 4 5; do
  xdotool mousemove $((x0 + 20 * step)) $((y0 + 12 * step))
  sleep 0.05
done
xdotool mouseup 1
want="$((${before_drag%,*} + 100)),$((${before_drag#*,} + 60))"
e2e_wait_until 60 "dragging the top band moves the window with the pointer ($before_drag -> $want)" \
  at "$want"
after_drag=$(pos)
# A press lower down on the frame does not move it.
e2e_skin_border "$INSTALL"
xdotool mousemove --window "$win" 5 300 mousedown 1 mousemove --window "$win" 60 360 mouseup 1
e2e_handled "$main_pid"
e2e_settle "$win"
e2e_assert "a press on the side of the frame does not move the window" [ "$(pos)" = "$after_drag" ]
# Dragged close to the top-left corner of the screen, it snaps to it.
xdotool windowmove "$win" 30 30
e2e_wait_until 30 "window moved to 30,30 ($(pos))" at 30,30
xdotool mousemove 330 40 mousedown 1
# 20 pixels up and left: 10 from the corner, within the snap distance.
for step in 1 2 3 4 5; do
  xdotool mousemove $((330 - 4 * step)) $((40 - 4 * step))
  sleep 0.05
done
xdotool mouseup 1
e2e_wait_until 60 "snapped to the work area's top-left corner" at 0,0
import -window root -crop "$(e2e_window_size "$win")+0+0" "$E2E_OUT/zav-window-on-screen.png"

# Move the window, then close it with SIGTERM: its place is written in twips.
"$INICTL" set "$ini" Settings FTop 1 >/dev/null
xdotool windowmove "$win" 120 90
e2e_wait_until 30 "window moved to 120,90 ($(pos))" at 120,90
e2e_stop "$main_pid"
ftop=$("$INICTL" get "$ini" Settings FTop)
fleft=$("$INICTL" get "$ini" Settings FLeft)
e2e_assert "FTop written at close ($ftop)" [ "$ftop" != "1" ]
e2e_assert "FTop is whole twips ($ftop)" [ $((ftop % 15)) -eq 0 ]
e2e_assert "FLeft is whole twips ($fleft)" [ $((fleft % 15)) -eq 0 ]
echo "e2e_zav_start: ok (FTop=$ftop FLeft=$fleft)"
