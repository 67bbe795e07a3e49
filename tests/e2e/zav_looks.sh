#!/usr/bin/env bash
# What the installed main program shows on a real screen: its window icon,
# the own-folder button (hover picture that takes the click, image folder
# handed to the file browser), the edit panel, and the find window, which
# keeps its place over any number of uses.
. "$(dirname "$0")/lib.sh"
INSTALL=$1 BUILD=$2
e2e_setup "$3"
e2e_database "$INSTALL" "$BUILD" Looks --records 3 --seed 7
db=$E2E_DB
ini=$db/resource/Morvane.INI
e2e_skin_border "$INSTALL"

# The file browser is a recording stand-in.
mkdir -p "$E2E_HOME/bin"
cat >"$E2E_HOME/bin/xdg-open" <<EOF
#!/bin/sh
echo "\$*" >>"$E2E_HOME/opened.log"
EOF
chmod +x "$E2E_HOME/bin/xdg-open"
export PATH=$E2E_HOME/bin:$PATH

e2e_start "$db/Looks"
main_pid=$E2E_PID
win=$(e2e_wait_window '^db: Looks$' 60)
# The edit set takes the view's layout 500 ms after the load: the window is
# drawn and stays so, and the program has handled what came with its start.
e2e_settle "$win"
e2e_handled "$main_pid"

# The program's own icon, 32 x 32, on its window.
e2e_assert "window icon set ($(xprop -id "$win" _NET_WM_ICON | head -c 60))" \
  sh -c "xprop -id '$win' _NET_WM_ICON | grep -q 'Icon (32 x 32)'"

# e2e_move WIN X Y: the pointer to (X, Y) of the client area.
e2e_move() { xdotool mousemove --window "$1" $(($2 + E2E_BX)) $(($3 + E2E_BY)); }
crop() { # crop NAME X Y W H: a part of the client area as it is on the screen
  e2e_x look "$win" "$E2E_OUT/$1.png" "$4x$5+$((E2E_BX + $2))+$((E2E_BY + $3))"
}
# same A B: two crops show the same (e2e_x writes equal pictures byte for byte).
same() { cmp -s "$E2E_OUT/$1.png" "$E2E_OUT/$2.png"; }
# crop_is NAME X Y W H REF / crop_differs ...: the part, cropped anew as
# NAME, looks as the shot REF / otherwise.
crop_is() { crop "$1" "$2" "$3" "$4" "$5" && same "$1" "$6"; }
crop_differs() { crop "$1" "$2" "$3" "$4" "$5" && ! same "$1" "$6"; }
# window_changed REF: the record window differs from the shot REF in more
# pixels than a blinking text cursor makes.
window_changed() {
  e2e_looks_other "$win" "$E2E_OUT/.$1.ppm" 40
}
# click_changes X Y WHAT: a click on the record window that changes what it
# shows; waits for the change and for the window to come to rest.
click_changes() {
  e2e_look "$win" "$E2E_OUT/.before-click.ppm"
  e2e_click "$win" "$1" "$2"
  e2e_wait_until 60 "$3" window_changed before-click
  e2e_settle "$win"
}

# Own-folder button: the bar stands at 960 twips (middle side panel), the
# button at 5520 in it: 432 px, 16 px square.
e2e_move "$win" 300 60
e2e_handled "$main_pid"
crop bar-resting 400 0 80 25
for dx in 6 7 8 9 10; do
  e2e_move "$win" $((432 + dx)) 8
done
e2e_wait_until 60 "the hover picture shows under the pointer" crop_differs bar-hover 400 0 80 25 bar-resting
e2e_handled "$main_pid"
e2e_assert "the hover picture stays under the pointer" crop_differs bar-hover 400 0 80 25 bar-resting
xdotool click 1
e2e_wait_until 60 "the own folder is handed to the file browser" [ -s "$E2E_HOME/opened.log" ]
opened=$(cat "$E2E_HOME/opened.log" 2>/dev/null || true)
e2e_assert "own folder handed to the file browser ($opened)" sh -c "echo '$opened' | grep -q '$db/resource/history/'"
folder=${opened#file://}
folder=$(printf '%b' "${folder//%/\\x}") # the URL's escapes
e2e_assert "image folder made ($folder)" [ -d "$folder" ]
e2e_move "$win" 300 60
e2e_handled "$main_pid"
crop bar-left 400 0 80 25

# The search panel's X after a hover over the own-folder button: the hover
# picture stays (the pointer jumps to Find), and the X (bCancel, 5625 twips
# in the bar: 439 px, 13 px wide) stands above it and takes the click.
opened_before=$(wc -l <"$E2E_HOME/opened.log")
crop bar-resting-text 72 0 136 22
for dx in 6 8 10; do
  e2e_move "$win" $((432 + dx)) 8
done
e2e_wait_until 60 "the hover picture shows again" crop_differs bar-hover 400 0 80 25 bar-left
e2e_click "$win" 304 8 # Find
e2e_wait_until 60 "the search panel opens" crop_differs search-text 72 0 136 22 bar-resting-text
e2e_settle "$win"
crop search-open 64 0 416 25
crop search-text 72 0 136 22
e2e_click "$win" 445 7 # X
e2e_wait_until 60 "the X closes the search panel" crop_is search-text-closed 72 0 136 22 bar-resting-text
e2e_settle "$win"
crop search-closed 64 0 416 25
e2e_handled "$main_pid"
e2e_assert "the click on the X was not the own-folder button's" \
  [ "$(wc -l <"$E2E_HOME/opened.log")" = "$opened_before" ]
e2e_move "$win" 300 60

# The list toggle: the counter keeps its whole text.
click_changes 44 50 "the list toggle changes the window"
crop list-toggled 0 0 240 120
click_changes 44 107 "the list toggle changes the window back"

# Find window: Add, then Find in the edit panel's button bar; then Cancel
# and Add again, and close and open it: it stays where it was put.
place() { xdotool getwindowgeometry "$1" | sed -n 's/.*Position: \([0-9-]*,[0-9-]*\).*/\1/p'; }
keys() { echo "$("$INICTL" get "$ini" Settings fTop3),$("$INICTL" get "$ini" Settings fLeft3)"; }
start_keys=$(keys)
click_changes 336 8 "Add opens the edit panel"
e2e_screenshot "$win" edit-panel
e2e_click "$win" 418 29
fw=$(e2e_wait_window '^Find$' 60)
e2e_settle "$fw"
first=$(place "$fw")
e2e_screenshot "$fw" find-window
for round in 1 2 3; do
  click_changes 120 20 "round $round: Cancel closes the edit panel"
  click_changes 336 8 "round $round: Add opens the edit panel"
  e2e_handled "$main_pid"
  e2e_assert "round $round: find window kept its place ($(place "$fw") vs $first)" [ "$(place "$fw")" = "$first" ]
  e2e_assert "round $round: fTop3,fLeft3 kept ($(keys) vs $start_keys)" [ "$(keys)" = "$start_keys" ]
done
xdotool windowactivate --sync "$fw" key alt+F4
e2e_wait_gone "$fw" "Alt+F4 closes the find window"
e2e_handled "$main_pid"
e2e_assert "fTop3,fLeft3 kept after closing the find window ($(keys) vs $start_keys)" [ "$(keys)" = "$start_keys" ]
e2e_click "$win" 418 29
fw=$(e2e_wait_window '^Find$' 60)
e2e_settle "$fw"
e2e_assert "opened again at the same place ($(place "$fw") vs $first)" [ "$(place "$fw")" = "$first" ]
e2e_x look root "$E2E_OUT/screen.png"
e2e_click "$win" 120 20 # Cancel

# F1: the window is minimised and the help opens in a window of its own, no
# web browser needed.
xdotool windowactivate --sync "$win" key F1
hw=$(e2e_wait_window '^Tabulon Help$' 60)
e2e_adopt "$(e2e_window_pid "$hw")"
e2e_settle "$hw"
e2e_screenshot "$hw" help-window
e2e_assert "the help went to no other program ($(cat "$E2E_HOME/opened.log"))" \
  [ "$(wc -l <"$E2E_HOME/opened.log")" = "$opened_before" ]
e2e_wait_until 60 "the record window was minimised" e2e_is_iconic "$win"
xdotool windowclose "$hw"
e2e_wait_until 30 "the help window closes" e2e_no_window '^Tabulon Help$'

e2e_stop "$main_pid"
echo "e2e_zav_looks: ok (find window at $first, keys $start_keys)"
