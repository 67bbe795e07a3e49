#!/usr/bin/env bash
# Choosing a skin with the installed skin chooser: the record window wears
# the Default skin; Skinpick is started from the install folder, another skin
# is chosen from its list (the chooser itself wears it at once) and kept in
# the install folder's Skinn when the chooser closes; the chooser started
# again wears it, and so does a record window whose database names it: its
# size comes from the new skin's tiles and its corner is the new skin's.
. "$(dirname "$0")/lib.sh"
BUILD=$2
e2e_setup "$3"
e2e_private_install "$1"
install=$E2E_INSTALL
e2e_database "$install" "$BUILD" Dressed --records 2 --seed 8
db=$E2E_DB

e2e_start "$db/Dressed"
win=$(e2e_wait_window '^db: Dressed$')
want=$(e2e_skin_window_size "$install" Default 693 496)
e2e_assert "the record window has the Default skin's size ($want)" [ "$(e2e_window_size "$win")" = "$want" ]
e2e_settle "$win"
e2e_screenshot "$win" before
e2e_assert "the record window's corner is the Default skin's" e2e_corner_is_skin "$E2E_OUT/before.png" "$install" Default
e2e_stop "$E2E_PID"

# The chooser, in the Default skin; its list of skins at (8, 28) of its
# client area, which starts inside the skin's frame.
e2e_start "$install/Skinpick"
pick_pid=$E2E_PID
pick=$(e2e_wait_window '^Delete skin$')
e2e_settle "$pick"
e2e_screenshot "$pick" chooser-default
e2e_skin_border "$install" Default
e2e_click "$pick" 88 38
# The list opens; a key chooses Ocean (the last of Default, Graphite,
# Ocean) and Return takes it.
e2e_menu "$pick_pid" End Return
worn() {
  e2e_screenshot "$pick" chooser-ocean
  e2e_corner_is_skin "$E2E_OUT/chooser-ocean.png" "$install" Ocean
}
e2e_wait_until 60 "the chooser wears the chosen skin at once" worn
e2e_stop "$pick_pid"
skinn=$("$INICTL" get "$install/Morvane.INI" Settings Skinn)
e2e_assert "the choice is kept in Skinn ($skinn)" [ "$skinn" = Ocean ]

# The chooser, started again, wears the skin chosen last.
e2e_start "$install/Skinpick"
pick_pid=$E2E_PID
pick=$(e2e_wait_window '^Delete skin$')
e2e_settle "$pick"
e2e_screenshot "$pick" chooser-again
e2e_assert "the chooser started again wears Ocean" e2e_corner_is_skin "$E2E_OUT/chooser-again.png" "$install" Ocean
e2e_stop "$pick_pid"

# A record window wears the skin its own database's settings name: the
# chooser's key is the install folder's, so the database is told to use it.
"$INICTL" set "$db/resource/Morvane.INI" Settings Skinn "$skinn" >/dev/null
e2e_start "$db/Dressed"
win=$(e2e_wait_window '^db: Dressed$')
want=$(e2e_skin_window_size "$install" Ocean 693 496)
size=$(e2e_window_size "$win")
e2e_assert "the record window has the Ocean skin's size ($size, want $want)" [ "$size" = "$want" ]
e2e_settle "$win"
e2e_screenshot "$win" after
e2e_assert "the record window's corner is the Ocean skin's" e2e_corner_is_skin "$E2E_OUT/after.png" "$install" Ocean
e2e_stop "$E2E_PID"

# A skin that cannot be shown: the chooser says so, hands over to the repair
# tool Skinmend and ends at once; it leaves no lock behind, and started again
# (the skin mended) it opens its window.
rm "$install/Skins/Ocean/top_left.bmp"
e2e_start "$install/Skinpick"
pick_pid=$E2E_PID
box=$(e2e_wait_pid_window "$pick_pid")
e2e_settle "$box"
e2e_screenshot "$box" chooser-broken-skin
# Return, typed as a user types it once the box has the keyboard (a key
# sent to the box's window itself would leave the key held down in the X
# server when the box goes on the press, before the release).
e2e_wait_until 60 "the box takes the keys" e2e_is_active "$box"
xdotool key Return
e2e_wait_until 60 "the chooser ends after handing over" e2e_ended "$pick_pid"
own_mend() {
  local p
  for p in $(pgrep -x Skinmend); do
    [ "$(readlink "/proc/$p/exe")" = "$(readlink -f "$install/Skinmend")" ] && echo "$p"
  done
  true
}
mend_pid=$(e2e_wait_output 60 "repair tool started by the chooser" own_mend)
e2e_adopt "$mend_pid"
lock=$XDG_RUNTIME_DIR/tabulon-$(printf %s Skinpick | sha256sum | cut -d' ' -f1).lock
e2e_assert "the chooser left no lock file behind" [ ! -e "$lock" ]
e2e_stop "$mend_pid"
cp "$1/Skins/Ocean/top_left.bmp" "$install/Skins/Ocean/top_left.bmp"
e2e_start "$install/Skinpick"
pick_pid=$E2E_PID
pick=$(e2e_wait_window '^Delete skin$')
e2e_settle "$pick"
e2e_screenshot "$pick" chooser-after-repair
e2e_stop "$pick_pid"
echo "e2e_skinpick: ok"
