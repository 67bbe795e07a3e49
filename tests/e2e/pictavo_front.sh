#!/usr/bin/env bash
# The picture browser's windows stay in front of the grid: after the viewer's
# help box, File Info and Save Image As (which lists the folder's JPEG files),
# after Minimize and a restore from the taskbar, after the GIF window's help
# box, and after the link name dialog's "Not found" and refusal boxes, the
# window the user worked in is the topmost of the program and the active
# one. The GIF window's play buttons pause, step, play and stop from their
# places. A screenshot of the screen at each step.
. "$(dirname "$0")/lib.sh"
INSTALL=$1 BUILD=$2
e2e_setup "$3"
INICTL=$BUILD/tools/inictl/inictl
db=$E2E_HOME/Front
mkdir -p "$db/resource"
cp "$INSTALL/resource/Pictavo" "$db/resource/Pictavo"
pics=$E2E_HOME/pics
mkdir -p "$pics"
# The first cell lies under the side panel; the JPEG is the second.
convert -size 800x600 xc:teal "$pics/0.png"
convert -size 800x600 gradient:navy-orange "$pics/a.jpg"
# Four frames of one colour each, half a second apart.
convert -delay 50 -size 320x240 xc:red xc:lime xc:blue xc:yellow -loop 0 "$pics/c.gif"
ini=$db/resource/Morvane.INI
for kv in "dest=$pics" rows=4 frameprop=0 gformc=8421504 slsh=1 anigifp=1 beeps=0 sautor=0 showmb=1 showll=0; do
  "$INICTL" set "$ini" Settings "${kv%%=*}" "${kv#*=}"
done

shot() { import -window root "$E2E_OUT/$1.png"; }
# The screen as the test ended, for a failed check.
trap 'shot zz-end 2>/dev/null || true; e2e_teardown' EXIT
pixel() { import -window root -crop "1x1+$1+$2" +repage -depth 8 -format '%[hex:p{0,0}]' info: 2>/dev/null; }

e2e_start "$db/resource/Pictavo"
pid=$E2E_PID
grid=$(e2e_wait_window '^Main$' 60)
third_cell_drawn() { [ "$(pixel 638 135)" != "808080" ] && [ -n "$(pixel 638 135)" ]; }
e2e_wait_until 120 "the grid is built" third_cell_drawn

# own_clients PROPERTY: the program's windows in a window list of the root
# window, in its order.
own_clients() {
  local hex id
  for hex in $(xprop -root "$1" | sed 's/.*# //; s/,/ /g'); do
    id=$((hex))
    [ "$(xdotool getwindowpid "$id" 2>/dev/null)" = "$pid" ] && echo "$id"
  done
  return 0
}
# The program's visible windows from the bottom of the stack to its top.
own_stack() {
  local id
  for id in $(own_clients _NET_CLIENT_LIST_STACKING); do
    xwininfo -id "$id" 2>/dev/null | grep -q 'Map State: IsViewable' && echo "$id"
  done
  return 0
}
# in_front ID: the window is the program's topmost and the active window
# (as the window manager and as xdotool see it).
in_front() {
  local top active
  top=$(own_stack | tail -1)
  active=$(xprop -root _NET_ACTIVE_WINDOW | sed 's/.*# //')
  [ "$top" = "$1" ] && [ "$((active))" = "$1" ] && [ "$(xdotool getactivewindow 2>/dev/null)" = "$1" ]
}
# front_report: what is in front, for a failed check.
front_report() {
  echo "stack (bottom to top):" >&2
  local id
  for id in $(own_stack); do echo "  $id $(xdotool getwindowname "$id" 2>/dev/null) $(e2e_window_size "$id")" >&2; done
  echo "active: $(xdotool getactivewindow 2>/dev/null)" >&2
}
expect_front() {
  if ! e2e_until 30 in_front "$1"; then
    front_report
    echo "e2e: FAILED: $2" >&2
    E2E_FAILED=1
  fi
}
# A new visible full-screen window of the program other than the grid.
viewer_window() {
  local id
  for id in $(xdotool search --onlyvisible --pid "$pid" 2>/dev/null); do
    [ "$id" = "$grid" ] && continue
    [ "$(e2e_window_size "$id")" = "1280x1024" ] && echo "$id" && return 0
  done
  return 1
}
# box NAME: waits for the box (a window with that title), shows it, answers
# it with the key given, and waits until it has gone.
answer_box() {
  local name=$1 key=$2 shotname=$3 box
  box=$(e2e_wait_window "$name" 60)
  e2e_wait_until 30 "the box '$name' is active" in_front "$box"
  shot "$shotname"
  xdotool key "$key"
  e2e_wait_until 30 "the box '$name' closes" e2e_no_window "$name"
}

# ---- the viewer ----
xdotool mousemove 384 135 click --repeat 2 --delay 80 1
viewer=$(e2e_wait_output 60 "viewer window" viewer_window)
expect_front "$viewer" "the viewer is in front when it opens"

xdotool key F1
answer_box '^Fast key:$' Return 01-viewer-help
expect_front "$viewer" "the viewer is in front after its help box"
shot 02-viewer-after-help

# Its pop-up menu: Save Image As, File Info, Minimize.
viewer_menu() {
  xdotool mousemove 640 512 click 3
  e2e_wait_until 30 "the viewer's menu opens" menu_open
  xdotool key "$@"
}
# menu_open: a pop-up menu of the program is on the screen (a window the
# window manager does not manage, no tooltip).
menu_open() {
  local id
  for id in $(xwininfo -root -children | sed -n 's/^ *\(0x[0-9a-f]*\) .*/\1/p'); do
    xwininfo -id "$id" -all 2>/dev/null | grep -q 'Map State: IsViewable' || continue
    xwininfo -id "$id" -all 2>/dev/null | grep -q 'Override Redirect State: yes' || continue
    xprop -id "$id" WM_CLASS _NET_WM_WINDOW_TYPE 2>/dev/null | grep -q TOOLTIP && continue
    xprop -id "$id" WM_CLASS 2>/dev/null | grep -q Pictavo && return 0
  done
  return 1
}
viewer_menu Down Down Return
answer_box '^File Information$' Return 03-file-info
expect_front "$viewer" "the viewer is in front after File Info"

viewer_menu Down Return
save=$(e2e_wait_window '^Save Image As$' 60)
e2e_wait_until 30 "Save Image As is active" in_front "$save"
# Into the pictures' folder: the dialog lists the JPEG file there, and the
# file type once (wait until it is drawn).
xdotool type "$pics/"
xdotool key Return
# An empty name closes the name completion; one Escape then the dialog.
clear_name() {
  menu_open || return 0
  xdotool key ctrl+a BackSpace
  return 1
}
e2e_wait_until 30 "the name completion closes" clear_name
e2e_settle "$save" 30 || true
shot 04-save-image-as
xdotool key Escape
e2e_wait_until 30 "Save Image As closes" e2e_no_window '^Save Image As$'
expect_front "$viewer" "the viewer is in front after Save Image As"

viewer_menu Down Down Down Return
viewer_hidden() { ! xwininfo -id "$viewer" 2>/dev/null | grep -q 'IsViewable'; }
e2e_wait_until 30 "Minimize hides the viewer" viewer_hidden
shot 05-minimised
# The owner window: the program's one-pixel window, iconic now.
iconic_owner() {
  local id
  for id in $(own_clients _NET_CLIENT_LIST); do
    xprop -id "$id" WM_STATE 2>/dev/null | grep -q 'Iconic' && echo "$id" && return 0
  done
  return 1
}
owner=$(e2e_wait_output 30 "iconic owner window" iconic_owner)
# The taskbar restores the program: it activates its entry.
xdotool windowactivate "$owner" 2>/dev/null || true
expect_front "$viewer" "the viewer is in front after a restore"
shot 06-restored

xdotool key Escape
e2e_wait_until 30 "Esc closes the viewer" viewer_hidden
expect_front "$grid" "the grid is in front after the viewer closed"
e2e_assert "Esc closed only the viewer" kill -0 "$pid"

# ---- the GIF window ----
xdotool mousemove 638 135 click --repeat 2 --delay 80 1
viewer=$(e2e_wait_output 60 "GIF viewer window" viewer_window)
# The play bar at the top right: 147 pixels wide, four buttons.
bar_x=$((1280 - 147))
gif_colour() { pixel 640 512; }
# differs COLOUR: the frame shown now has another colour.
differs() { [ "$(gif_colour)" != "$1" ]; }
bar_shown() { [ "$(pixel $((bar_x + 15)) 13)" = "C0C0C0" ]; }
e2e_wait_until 60 "the GIF window shows its play bar" bar_shown
first=$(gif_colour)
e2e_wait_until 30 "the GIF animates" differs "$first"
expect_front "$viewer" "the viewer with the GIF window is in front"
xdotool key F1
answer_box '^Fast key:$' Return 07-gif-help
expect_front "$viewer" "the GIF window is in front after its help box"
shot 08-gif-after-help

# steady: the frame keeps its colour over two seconds of looks (a playing
# GIF changes it every half second).
steady() {
  local c end=$((SECONDS + 2))
  c=$(gif_colour)
  while [ "$SECONDS" -lt "$end" ]; do
    [ "$(gif_colour)" = "$c" ] || return 1
    sleep 0.2
  done
}
# stays: the frame comes to rest (a frame change on its way when the button
# was clicked may still show).
stays() { e2e_until 10 steady; }
button() { xdotool mousemove $((bar_x + $1 + 15)) 13 click 1; }
button 38 # Pause
e2e_check "Pause (second place) holds the frame" stays
shot 09-gif-paused
button 78 # Step
e2e_check "Step (third place) holds a frame" stays
before=$(gif_colour)
button 78
e2e_check "Step again shows the next frame" e2e_until 10 differs "$before"
e2e_check "Step holds the next frame" stays
button 118 # Play
before=$(gif_colour)
e2e_check "Play (fourth place) animates" e2e_until 10 differs "$before"
button 0 # Stop
e2e_check "Stop (first place) holds the frame" stays
shot 10-gif-stopped

xdotool key Escape
e2e_wait_until 30 "Esc closes the GIF viewer" viewer_hidden
expect_front "$grid" "the grid is in front after the GIF viewer closed"

# ---- the link name dialog ----
# edit_window HEIGHT: the dialog, by its size.
edit_window() {
  local id
  for id in $(xdotool search --onlyvisible --pid "$pid" 2>/dev/null); do
    [ "$(e2e_window_size "$id")" = "284x$1" ] && echo "$id" && return 0
  done
  return 1
}
e2e_no_edit() { ! edit_window "$1" >/dev/null; }
# "Find Image" from the picture's pop-up menu; nothing matches "zzz".
xdotool mousemove 389 135 click 3
e2e_wait_until 30 "the picture's menu opens" menu_open
xdotool key Down Return
edit=$(e2e_wait_output 30 "link name dialog" edit_window 226)
expect_front "$edit" "the link name dialog is in front when it opens"
xdotool type zzz
xdotool key Tab Tab space
answer_box '^Not found$' Return 11-not-found
expect_front "$edit" "the link name dialog is in front after Not found"
shot 12-after-not-found
# Cancel: the grid is in front again and takes input.
xdotool mousemove --window "$edit" 240 196 click 1
e2e_wait_until 30 "Cancel closes the dialog" e2e_no_edit 226
expect_front "$grid" "the grid is in front after Cancel"

# "Add to Link List" from the Menu button; a name holding the separator.
xdotool mousemove 96 467 click 1
e2e_wait_until 30 "the Menu opens" menu_open
xdotool key Down Return
edit=$(e2e_wait_output 30 "link name dialog" edit_window 92)
expect_front "$edit" "the link name dialog is in front for Add"
xdotool key ctrl+a
xdotool type 'a*%*b'
xdotool mousemove --window "$edit" 176 68 click 1
answer_box '^ $' Return 13-refusal
expect_front "$edit" "the link name dialog is in front after the refusal"
shot 14-after-refusal
xdotool mousemove --window "$edit" 240 68 click 1
e2e_wait_until 30 "Cancel closes the dialog" e2e_no_edit 92
expect_front "$grid" "the grid is in front after Cancel"
e2e_check "nothing was added" [ ! -s "$db/resource/list0.txt" ]

# ---- the settings dialog: Save and Cancel close it ----
xdotool mousemove 96 467 click 1
e2e_wait_until 30 "the Menu opens" menu_open
# Settings: the second item that takes the keyboard ("Show Link List" is
# off without links).
xdotool key Down Down Return
settings=$(e2e_wait_window '^Settings$' 30)
e2e_settle "$settings" 30 || true
shot 15-settings
# The window manager's title-bar buttons (close, maximise, minimise from the
# right) take the dialog away at no time; Cancel closes it.
settings_shown() {
  xwininfo -id "$settings" 2>/dev/null | grep -q 'IsViewable' && ! xprop -id "$settings" WM_STATE | grep -q Iconic
}
settings_stay() {
  local end=$((SECONDS + 2))
  while [ "$SECONDS" -lt "$end" ]; do
    settings_shown || return 1
    sleep 0.2
  done
}
left=$(xwininfo -id "$settings" | sed -n 's/.*Absolute upper-left X: *//p')
top=$(xwininfo -id "$settings" | sed -n 's/.*Absolute upper-left Y: *//p')
title_y=$((top - 10)) right=$((left + $(e2e_window_size "$settings" | cut -dx -f1)))
for offset in 10 26 42; do
  xdotool mousemove $((right - offset)) "$title_y" click 1
  e2e_check "the title bar button $offset pixels from the right leaves the settings open" \
    e2e_until 10 settings_stay
done
shot 16-settings-after-title-buttons
xdotool mousemove --window "$settings" $(((6840 + 427) / 15)) $(((3240 + 187) / 15)) click 1
e2e_wait_until 30 "Cancel closes the settings" e2e_no_window '^Settings$'

e2e_stop "$pid"
e2e_done e2e_pictavo_front
