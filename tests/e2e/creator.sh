#!/usr/bin/env bash
# The installed creator makes a database of each edition: the name typed,
# the parent folder chosen in the folder dialog, "Skinable" left checked or
# cleared, "create"; the new database's program starts by itself in its
# window, skinned or plain. A click on the creator's background moves
# nothing.
. "$(dirname "$0")/lib.sh"
INSTALL=$1 BUILD=$2
e2e_setup "$3"
INICTL=$BUILD/tools/inictl/inictl
parent=$E2E_HOME/Databases
mkdir -p "$parent"

# create NAME SKINNABLE(yes|no)
create() {
  local name=$1 skinnable=$2 form dialog
  e2e_start "$INSTALL/Tabulon Constructor JQ-01s"
  creator_pid=$E2E_PID
  form=$(e2e_wait_pid_window "$creator_pid")
  e2e_settle "$form"
  e2e_screenshot "$form" "creator-$name"
  # A click of zero length on the window's background (between the name box
  # and the check boxes) moves nothing.
  e2e_check "a click on the creator leaves it in its place" e2e_tap_leaves_window "$form" 200 185
  # Text1 (1320, 1920 twips), then Browse (8880, 1920).
  xdotool mousemove --window "$form" 150 136 click 1
  xdotool type --delay 30 "$name"
  # The folder shown under "2." (txtFolder: 720, 2400 twips, 9975 x 975).
  local folder_area=665x65+48+160 folder_before
  folder_before=$(e2e_region "$form" "$folder_area")
  xdotool mousemove --window "$form" 632 137 click 1
  dialog=$(e2e_wait_window '^Please select a folder\.$')
  e2e_settle "$dialog"
  e2e_wait_until 60 "the folder dialog takes the keys" e2e_is_active "$dialog"
  xdotool key ctrl+a
  xdotool type --delay 20 "$parent"
  # Return takes the folder; a first Return may only close the list of
  # completions that typing opened.
  xdotool key Return
  e2e_until 10 e2e_gone "$dialog" || { e2e_is_shown "$dialog" && xdotool key Return; }
  # Gone from the screen and let go by the window manager: until then its
  # frame still covers the creator and takes a click meant for it.
  e2e_wait_gone "$dialog" "the folder dialog closes"
  e2e_wait_until 60 "the folder is shown in the creator" e2e_region_differs "$form" "$folder_area" "$folder_before"
  # Skinable (4800, 3600) is checked at first: its box (at 320, 240) is
  # cleared by the click.
  if [ "$skinnable" = no ]; then
    local tick
    tick=$(e2e_region "$form" 16x17+320+240)
    xdotool mousemove --window "$form" 330 248 click 1
    e2e_wait_until 60 "the click clears Skinable" e2e_region_differs "$form" 16x17+320+240 "$tick"
  fi
  e2e_settle "$form"
  e2e_screenshot "$form" "creator-$name-filled"
  # No caption is cut: the light text of "Add Icon on Desktop (shortcut)"
  # ends before the right edge of its box (Check0: 4800, 3380 twips, 3015
  # wide), the last columns of which are the box's grey.
  local cut
  cut=$(convert "$E2E_OUT/creator-$name-filled.png" -crop 4x15+516+226 +repage -fuzz 15% -fill white \
    -opaque "#E0E0E0" -fill black +opaque white -format "%[fx:round(mean*60)]" info:)
  e2e_check "the caption of Check0 is whole ($cut light pixels at the box's right edge)" [ "$cut" -eq 0 ]
  # create (8760, 3480).
  xdotool mousemove --window "$form" 608 240 click 1
  win=$(e2e_wait_window "^db: $name\$")
  e2e_adopt "$(e2e_window_pid "$win")"
  e2e_assert "the database's program is $parent/$name/$name" [ -x "$parent/$name/$name" ]
  e2e_assert "the database has its record store" [ -f "$parent/$name/resource/Container.mdb" ]
  e2e_wait_until 60 "the creator ends after creating" e2e_ended "$creator_pid"
}

create Skinned yes
want=$(e2e_skin_window_size "$INSTALL" Default 693 496)
e2e_check "the skinnable database's window has its skin's size ($(e2e_window_size "$win"), want $want)" \
  [ "$(e2e_window_size "$win")" = "$want" ]
e2e_check "the skinnable edition's settings (ver $("$INICTL" get "$parent/Skinned/resource/Morvane.INI" Settings ver))" \
  [ "$("$INICTL" get "$parent/Skinned/resource/Morvane.INI" Settings ver)" = zkv1s ]
e2e_settle "$win"
e2e_screenshot "$win" skinned-window
e2e_check "the skinnable database's window has no frame of the window manager ($(e2e_frame_extents "$win"))" \
  e2e_until 60 e2e_frameless "$win"
e2e_stop "$(e2e_window_pid "$win")"

create Plain no
e2e_check "the plain edition's settings (ver $("$INICTL" get "$parent/Plain/resource/Morvane.INI" Settings ver))" \
  [ "$("$INICTL" get "$parent/Plain/resource/Morvane.INI" Settings ver)" = zkv1s_ ]
e2e_check "the plain database's window has a frame of the window manager ($(e2e_frame_extents "$win"))" \
  e2e_until 60 e2e_has_frame "$win"
e2e_settle "$win"
e2e_screenshot "$win" plain-window
e2e_stop "$(e2e_window_pid "$win")"
e2e_done e2e_creator
