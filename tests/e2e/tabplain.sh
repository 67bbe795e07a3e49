#!/usr/bin/env bash
# The installed plain edition in a database made by mkdb: it starts, writes
# its own first-run settings, shows one framed window whose outer size (frame
# included) is the size the settings give in twips, and closes on SIGTERM
# with its place written.
. "$(dirname "$0")/lib.sh"
INSTALL=$1 BUILD=$2
e2e_setup "$3"
e2e_database "$INSTALL" "$BUILD" Plainbase --edition Tabplain --records 3 --seed 4
db=$E2E_DB
ini=$db/resource/Morvane.INI

e2e_start "$db/Plainbase"
main_pid=$E2E_PID
win=$(e2e_wait_window '^db: Plainbase$')
e2e_assert "plain edition marker written" [ "$("$INICTL" get "$ini" Settings ver)" = "zkv1s_" ]
e2e_assert "no skin key written" [ "$("$INICTL" get "$ini" Settings Skinn)" = "?" ]
e2e_assert "APP written" [ "$("$INICTL" get "$ini" Settings APP)" = "$db/Plainbase" ]
e2e_stop "$main_pid"

# Now a size of its own: 9000 x 6000 twips = 600 x 400 pixels with the frame.
"$INICTL" set "$ini" Settings FWidth 9000 >/dev/null
"$INICTL" set "$ini" Settings FHeight 6000 >/dev/null
"$INICTL" set "$ini" Settings FTop 1500 >/dev/null
"$INICTL" set "$ini" Settings FLeft 3000 >/dev/null
e2e_start "$db/Plainbase"
main_pid=$E2E_PID
win=$(e2e_wait_window '^db: Plainbase$')
e2e_wait_until 60 "the window has a frame from the window manager" e2e_has_frame "$win"
e2e_settle "$win"
extents=$(e2e_frame_extents "$win")
IFS=, read -r fl fr ft fb <<<"$extents"
client=$(e2e_window_size "$win")
cw=${client%x*} ch=${client#*x}
outer="$((cw + fl + fr))x$((ch + ft + fb))"
e2e_assert "outer size $outer (client $client, frame $extents) is 600x400" [ "$outer" = "600x400" ]
e2e_assert "the frame has a caption bar (top $ft)" [ "$ft" -gt "$fb" ]
e2e_screenshot "$win" tabplain-window
import -window root -crop "${outer}+200+100" "$E2E_OUT/tabplain-on-screen.png" || true

# Moved by the window manager, then closed: the place is kept, the size not.
placed=$(e2e_window_pos "$win")
xdotool windowmove "$win" 150 120
moved() { [ "$(e2e_window_pos "$win")" != "$placed" ]; }
e2e_wait_until 60 "the window manager moves the window" moved
e2e_stop "$main_pid"
ftop=$("$INICTL" get "$ini" Settings FTop)
fleft=$("$INICTL" get "$ini" Settings FLeft)
e2e_assert "the place is written at close ($fleft)" [ "$fleft" != "3000" ]
e2e_assert "FTop is whole twips ($ftop)" [ $((ftop % 15)) -eq 0 ]
e2e_assert "FLeft is whole twips ($fleft)" [ $((fleft % 15)) -eq 0 ]
e2e_assert "FWidth not written" [ "$("$INICTL" get "$ini" Settings FWidth)" = "9000" ]
echo "e2e_tabplain: ok (outer $outer, frame $extents, FTop=$ftop FLeft=$fleft)"
