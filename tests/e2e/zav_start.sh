#!/usr/bin/env bash
# The installed main program in a database made by mkdb: it starts, writes
# its first-run settings, shows its window with the size the settings give,
# refuses a second instance, and closes on SIGTERM with its place written.
. "$(dirname "$0")/lib.sh"
INSTALL=$1 BUILD=$2
e2e_setup "$3"
e2e_database "$INSTALL" "$BUILD" Demo --records 3 --seed 3
db=$E2E_DB
ini=$db/resource/Morvane.INI

e2e_start "$db/Demo"
main_pid=$E2E_PID
win=$(e2e_wait_window '^db: Demo$' 60)
e2e_assert "window size from FWidth/FHeight" [ "$(e2e_window_size "$win")" = "693x496" ]
sleep 1
e2e_screenshot "$win" zav-window

e2e_assert "first-run marker written" [ "$("$INICTL" get "$ini" Settings ImTop)" = "1680" ]
e2e_assert "APP written" [ "$("$INICTL" get "$ini" Settings APP)" = "$db/Demo" ]

# A second start ends at once, without a window of its own.
before=$(md5sum <"$ini")
timeout 20 "$db/Demo"
e2e_assert "second instance ends at once with status 0" [ $? -eq 0 ]
e2e_assert "second instance changes nothing" [ "$(md5sum <"$ini")" = "$before" ]

# Move the window, then close it with SIGTERM: its place is written in twips.
"$INICTL" set "$ini" Settings FTop 1 >/dev/null
xdotool windowmove --sync "$win" 120 90 || true
sleep 0.5
e2e_stop "$main_pid"
ftop=$("$INICTL" get "$ini" Settings FTop)
fleft=$("$INICTL" get "$ini" Settings FLeft)
e2e_assert "FTop written at close ($ftop)" [ "$ftop" != "1" ]
e2e_assert "FTop is whole twips ($ftop)" [ $((ftop % 15)) -eq 0 ]
e2e_assert "FLeft is whole twips ($fleft)" [ $((fleft % 15)) -eq 0 ]
echo "e2e_zav_start: ok (FTop=$ftop FLeft=$fleft)"
