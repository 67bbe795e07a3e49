#!/usr/bin/env bash
# The installed layout designer on a database made by mkdb: its mock-up,
# moved and sized through the window manager, stays where it was put when the
# tool window is clicked, and "Stand up" writes that place and size
# (FTop/FLeft in twips, FWidth/FHeight in pixels in the skinnable edition).
. "$(dirname "$0")/lib.sh"
INSTALL=$1 BUILD=$2

# The client area's place and size, without the window's id.
geometry() { xdotool getwindowgeometry "$1" | sed -n '2,3p' | tr -s ' \n' ' '; }
e2e_setup "$3"
e2e_database "$INSTALL" "$BUILD" Placebase --records 2 --seed 3
db=$E2E_DB
ini=$db/resource/Morvane.INI

# The database program writes its first-run settings, then ends.
e2e_first_run "$db"
# From here a stand-in takes the database program's place: closing the
# designer starts it, and it only leaves a mark.
e2e_standin "$db" "echo started >> \"$db/started\""
"$INICTL" set "$ini" Settings FTop 1500 >/dev/null
"$INICTL" set "$ini" Settings FLeft 1500 >/dev/null

e2e_start_designer "$db"
designer_pid=$E2E_PID mock=$E2E_MOCK tools=$E2E_TOOLS
e2e_settle "$mock"
e2e_x look root "$E2E_OUT/vuduzor-start.png" || true

# Moved by the window manager and sized.
placed=$(e2e_window_pos "$mock")
xdotool windowmove "$mock" 260 140
xdotool windowsize "$mock" 620 520
moved() { [ "$(e2e_window_pos "$mock")" != "$placed" ]; }
sized() { [ "$(e2e_window_size "$mock")" = 620x520 ]; }
e2e_wait_until 60 "the mock-up goes where the window manager puts it" moved
e2e_wait_until 60 "the mock-up takes the size the window manager gives it" sized
# The designer has handled the move and the size it was given.
e2e_handled "$designer_pid"
before=$(geometry "$mock")
# A click on the tool window's empty area activates it: the window manager
# has handled the click, then the designer what came of it.
xdotool mousemove --window "$tools" 200 300 click 1
e2e_wm_sync "$tools"
e2e_handled "$designer_pid"
e2e_settle "$mock"
after=$(geometry "$mock")
e2e_assert "the mock-up stays where it was put ($before / $after)" [ "$before" = "$after" ]
e2e_x look root "$E2E_OUT/vuduzor-moved.png" || true

extents=$(xprop -id "$mock" _NET_FRAME_EXTENTS | sed -n 's/.*= *//p' | tr -d ' ')
IFS=, read -r fl fr ft fb <<<"$extents"
eval "$(xdotool getwindowgeometry --shell "$mock")"
want_width=$((WIDTH + fl + fr)) want_height=$((HEIGHT + ft + fb))

# "Stand up" (the second button of the tool window's bottom strip).
xdotool mousemove --window "$tools" 96 278 click 1
e2e_wait_until 120 "the designer ended after Stand up" e2e_ended "$designer_pid"
e2e_wait_until 60 "the database program was started again" [ -f "$db/started" ]
fleft=$("$INICTL" get "$ini" Settings FLeft)
ftop=$("$INICTL" get "$ini" Settings FTop)
got="$("$INICTL" get "$ini" Settings FWidth)x$("$INICTL" get "$ini" Settings FHeight)"
e2e_assert "FWidth x FHeight = $got, the outer size in pixels ${want_width}x${want_height} (frame $extents)" \
  [ "$got" = "${want_width}x${want_height}" ]
e2e_assert "the new place is written ($fleft, $ftop)" [ "$fleft,$ftop" != "1500,1500" ]
e2e_assert "FLeft is whole pixels ($fleft)" [ $((fleft % 15)) -eq 0 ]
e2e_assert "FTop is whole pixels ($ftop)" [ $((ftop % 15)) -eq 0 ]

# Started again, the mock-up comes up where it was left, with that size.
e2e_start_designer "$db"
designer_pid=$E2E_PID mock=$E2E_MOCK
# The window manager places it, then it takes its place and size.
e2e_settle "$mock"
left_place() { [ "$(geometry "$mock")" = "$after" ]; }
e2e_until 60 left_place || true
again=$(geometry "$mock")
e2e_assert "the mock-up reopens where it was left ($after / $again)" [ "$after" = "$again" ]
e2e_x look root "$E2E_OUT/vuduzor-again.png" || true
e2e_stop "$designer_pid"
echo "e2e_vuduzor_place: ok (FLeft=$fleft FTop=$ftop size $got)"
