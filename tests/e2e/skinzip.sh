#!/usr/bin/env bash
# Installing a skin zip with the installed Skinzip: the zip and the skin's
# name are given in the install folder's settings file (ZF2, ZF1); the
# status window reports success with its whole caption on screen, the skin
# folder holds the skin's files, Skinn names it, the program ends by itself,
# and a record window whose database names the skin wears it.
. "$(dirname "$0")/lib.sh"
BUILD=$2
e2e_setup "$3"
e2e_private_install "$1"
install=$E2E_INSTALL
ini=$install/Morvane.INI
INICTL=$BUILD/tools/inictl/inictl

# A zip of the Graphite skin's files, to be installed as "Meadow".
mkdir -p "$E2E_HOME/zip"
cp "$install/Skins/Graphite/"* "$E2E_HOME/zip/"
(cd "$E2E_HOME/zip" && zip -q -X "$E2E_HOME/Meadow.zip" ./*)
"$INICTL" set "$ini" Settings ZF1 Meadow >/dev/null
"$INICTL" set "$ini" Settings ZF2 "$E2E_HOME/Meadow.zip" >/dev/null

e2e_start "$install/Skinzip"
zip_pid=$E2E_PID
status=$(e2e_wait_pid_window "$zip_pid")
reported() { [ "$("$INICTL" get "$ini" Settings Skinn)" = Meadow ]; }
# The program ends 5.5 s after its result, and a busy machine may leave the
# test no time to look at it while it runs: each check stops the program and
# lets it go on only while the result is not there yet; its look is taken
# while it stands still. Stopped, it keeps its window on the screen.
stopped_when() {
  kill -STOP "$zip_pid" 2>/dev/null || return 1
  "$@" && return 0
  kill -CONT "$zip_pid" 2>/dev/null
  return 1
}
e2e_wait_until 90 "Skinn names the installed skin" stopped_when reported
# The status is laid out again 0.3 s after the install began: once that time
# has passed, the program is let go until it has handled all it had (its
# timers due, its drawing), then stopped again and looked at, twice: the
# settled look is the same both times.
sleep 0.5
settled_look() {
  kill -CONT "$zip_pid" 2>/dev/null
  e2e_handled "$zip_pid" 30 || return 1
  kill -STOP "$zip_pid" 2>/dev/null || return 1
  e2e_x look "$status" "$1"
}
e2e_assert "the status window is drawn after the result" settled_look "$E2E_OUT/status-first.png"
e2e_assert "the status window is drawn once more" settled_look "$E2E_OUT/status.png"
e2e_assert "the status window's look has settled" \
  [ "$(compare -metric AE "$E2E_OUT/status-first.png" "$E2E_OUT/status.png" null: 2>&1 | cut -d' ' -f1)" = 0 ]
# What a user sees of the window is its shape: the screenshot is black
# where the shape leaves the window out. The caption is drawn in green
# (&H0000C000) on the window's colour: every green pixel lies inside the
# shape, clear of its edges, so no line of it is cut.
visible=$(convert "$E2E_OUT/status.png" -fill white +opaque black -format "%@" info:)
caption=$(convert "$E2E_OUT/status.png" -fill black +opaque "rgb(0,192,0)" -fill white -opaque "rgb(0,192,0)" \
  -format "%@" info:)
read -r vw vh vx vy <<<"$(echo "$visible" | tr 'x+' '  ')"
read -r cw ch cx cy <<<"$(echo "$caption" | tr 'x+' '  ')"
inside() {
  [ "$cw" -gt 20 ] && [ "$ch" -gt 10 ] && [ "$cx" -ge $((vx + 4)) ] && [ $((cx + cw)) -le $((vx + vw - 4)) ] &&
    [ "$cy" -ge $((vy + 4)) ] && [ $((cy + ch)) -le $((vy + vh - 4)) ]
}
e2e_check "the whole caption ($caption) lies inside the window's shape ($visible)" inside
e2e_x look root "$E2E_OUT/status-on-screen.png"
kill -CONT "$zip_pid"

e2e_wait_until 120 "Skinzip ends by itself after reporting" e2e_ended "$zip_pid"
for f in bottom_left.bmp bottom_right.bmp hsegment_bottom.bmp hsegment_top.bmp top_left.bmp top_right.bmp \
  vsegment_left.bmp vsegment_right.bmp skin.ini 0.ini; do
  e2e_assert "Skins/Meadow/$f installed whole" cmp -s "$E2E_HOME/zip/$f" "$install/Skins/Meadow/$f"
done

e2e_database "$install" "$BUILD" Meadowbase --records 1 --seed 2
"$INICTL" set "$E2E_DB/resource/Morvane.INI" Settings Skinn Meadow >/dev/null 2>&1 || true
e2e_start "$E2E_DB/Meadowbase"
main_pid=$E2E_PID
win=$(e2e_wait_window '^db: Meadowbase$')
# A first start writes the first-run set (Skinn "Default") only when ImTop is
# missing: the key set above before it is kept only when the set is there.
if [ "$("$INICTL" get "$E2E_DB/resource/Morvane.INI" Settings Skinn)" != Meadow ]; then
  e2e_stop "$main_pid"
  "$INICTL" set "$E2E_DB/resource/Morvane.INI" Settings Skinn Meadow >/dev/null
  e2e_start "$E2E_DB/Meadowbase"
  main_pid=$E2E_PID
  win=$(e2e_wait_window '^db: Meadowbase$')
fi
want=$(e2e_skin_window_size "$install" Meadow 693 496)
size=$(e2e_window_size "$win")
e2e_assert "the record window has the installed skin's size ($size, want $want)" [ "$size" = "$want" ]
e2e_settle "$win"
e2e_screenshot "$win" record-window
e2e_assert "the record window's corner is the installed skin's" e2e_corner_is_skin "$E2E_OUT/record-window.png" "$install" Meadow
e2e_stop "$main_pid"
e2e_done e2e_skinzip
