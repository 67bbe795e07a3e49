#!/usr/bin/env bash
# The picture browser's windows stay in front of the grid: after the viewer's
# help box (also through a minimise and restore from the taskbar), File Info
# and Save Image As (which lists the folder's JPEG files), after Minimize and
# a restore from the taskbar, after the GIF window's help box and a taskbar
# minimise, and after the link name dialog's "Not found" and refusal boxes,
# the window the user worked in is the topmost of the program and the active
# one. The GIF window's play buttons pause, step, play and stop from their
# places. Each dialog over the grid (Add, Edit, Find Link Name, Find Image,
# Settings) stays in front and takes the keys after a click on the grid, a
# minimise and restore from the taskbar and Alt+Tab; the About box stays
# above the grid. A screenshot of the screen at each step.
. "$(dirname "$0")/lib.sh"
INSTALL=$1 BUILD=$2
e2e_setup "$3"
# The first cell lies under the side panel; the JPEG is the second, the GIF
# (four frames of one colour each, half a second apart) the third.
e2e_pictavo_folder "$INSTALL" "$BUILD" Front
db=$E2E_DB pics=$E2E_PICS

shot() { e2e_x look root "$E2E_OUT/$1.png"; }
e2e_shot_at_end

e2e_start_pictavo "$db"
pid=$E2E_PID grid=$E2E_WIN

# The program's visible windows from the bottom of the stack to its top.
own_stack() { e2e_shown_stack "$pid"; }
# in_front ID: the window is the program's topmost and the active window.
in_front() { e2e_topmost_active "$pid" "$1"; }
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
hidden() { ! xwininfo -id "$1" 2>/dev/null | grep 'IsViewable' >/dev/null; }
# The viewer shows inside the main window, which then covers the screen.
viewer_window() { e2e_pictavo_viewer "$grid" && echo "$grid"; }
viewer_hidden() { ! e2e_pictavo_viewer "$grid"; }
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
e2e_double_click 384 135
viewer=$(e2e_wait_output 60 "viewer window" viewer_window)
expect_front "$viewer" "the viewer is in front when it opens"

xdotool key F1
answer_box '^Fast key:$' Return 01-viewer-help
expect_front "$viewer" "the viewer is in front after its help box"
shot 02-viewer-after-help

# Minimised from the taskbar with the help box open: the box goes with the
# viewer and comes back in front of it, still waiting for its answer.
xdotool key F1
box=$(e2e_wait_window '^Fast key:$' 60)
e2e_wait_until 30 "the help box is active" in_front "$box"
e2e_minimise "$grid"
e2e_wait_until 30 "a minimise from the taskbar hides the viewer" hidden "$grid"
e2e_wait_until 30 "a minimise from the taskbar takes the help box away" hidden "$box"
e2e_restore "$grid"
expect_front "$box" "the help box is in front after a restore from the taskbar"
shot 02a-help-box-restored
xdotool key Return
e2e_wait_until 30 "Return answers the restored help box" e2e_no_window '^Fast key:$'
expect_front "$viewer" "the viewer is in front after the restored help box"

# Its pop-up menu: Save Image As, File Info, Minimize.
viewer_menu() {
  xdotool mousemove 640 512 click 3
  e2e_wait_until 30 "the viewer's menu opens" menu_open
  xdotool key "$@"
}
# menu_open: a pop-up menu of the program is on the screen.
menu_open() { e2e_popup "$pid" >/dev/null; }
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
e2e_settle "$save" 60
# An empty name closes the name completion, which may open late (when the
# folder's files are read); one Escape then closes the dialog. The name is
# emptied after the Return in any case, and again while a completion shows.
xdotool key ctrl+a BackSpace
completion_closed() {
  if menu_open; then
    xdotool key ctrl+a BackSpace
    return 1
  fi
  # Closed through two seconds of looks.
  local end=$((SECONDS + 2))
  while [ "$SECONDS" -lt "$end" ]; do
    ! menu_open || return 1
    sleep 0.2
  done
}
e2e_wait_until 60 "the name completion closes" completion_closed
e2e_settle "$save" 60
shot 04-save-image-as
xdotool key Escape
e2e_wait_until 30 "Save Image As closes" e2e_no_window '^Save Image As$'
expect_front "$viewer" "the viewer is in front after Save Image As"

viewer_menu Down Down Down Return
e2e_wait_until 30 "Minimize hides the viewer" viewer_hidden
shot 05-minimised
e2e_wait_until 30 "Minimize minimises the main window" e2e_is_iconic "$grid"
# The taskbar restores the program: it activates its entry.
e2e_restore "$grid"
expect_front "$viewer" "the viewer is in front after a restore"
shot 06-restored

xdotool key Escape
e2e_wait_until 30 "Esc closes the viewer" viewer_hidden
expect_front "$grid" "the grid is in front after the viewer closed"
e2e_assert "Esc closed only the viewer" kill -0 "$pid"

# ---- the GIF window ----
e2e_double_click 638 135
viewer=$(e2e_wait_output 60 "GIF viewer window" viewer_window)
# The play bar at the top right: 147 pixels wide, four buttons.
bar_x=$((1280 - 147))
gif_colour() { e2e_pixel 640 512; }
# differs COLOUR: the frame shown now has another colour.
differs() { [ "$(gif_colour)" != "$1" ]; }
bar_shown() { [ "$(e2e_pixel $((bar_x + 15)) 13)" = "C0C0C0" ]; }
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

# Minimised from the taskbar (its entry is the main window's), the program
# goes as a whole: the viewer and its GIF window with the grid. The restore
# brings the viewer back in front of the grid.
e2e_minimise "$grid"
e2e_wait_until 30 "a minimise from the taskbar hides the GIF viewer" viewer_hidden
e2e_check "a minimise from the taskbar hides the grid" e2e_until 30 hidden "$grid"
shot 10a-taskbar-minimised
e2e_restore "$grid"
expect_front "$viewer" "the GIF viewer is in front after a restore from the taskbar"
shot 10b-taskbar-restored

xdotool key Escape
e2e_wait_until 30 "Esc closes the GIF viewer" viewer_hidden
expect_front "$grid" "the grid is in front after the GIF viewer closed"

# ---- the link name dialog ----
# edit_window HEIGHT: the dialog, by its size.
edit_window() { e2e_sized_window "$pid" "284x$1"; }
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
e2e_settle "$settings" 60
shot 15-settings
# The window manager's title-bar buttons (close, maximise from the right)
# take the dialog away at no time; Cancel closes it. Its minimise (openbox's,
# which takes the window the dialog stands over with it) minimises the
# program as a whole, and the program's entry brings it back with the dialog
# in front.
settings_shown() {
  xwininfo -id "$settings" 2>/dev/null | grep 'IsViewable' >/dev/null && ! xprop -id "$settings" WM_STATE | grep Iconic >/dev/null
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
for offset in 10 26; do
  xdotool mousemove $((right - offset)) "$title_y" click 1
  e2e_check "the title bar button $offset pixels from the right leaves the settings open" \
    e2e_until 10 settings_stay
done
xdotool mousemove $((right - 42)) "$title_y" click 1
e2e_wait_until 30 "the settings' minimise takes the grid with them" hidden "$grid"
e2e_wait_until 30 "the settings' minimise takes them away too" hidden "$settings"
e2e_restore "$grid"
e2e_wait_until 30 "the program's entry brings the settings back" settings_shown
expect_front "$settings" "the settings are in front and active after the restore"
shot 16-settings-after-title-buttons
xdotool mousemove --window "$settings" $(((6840 + 427) / 15)) $(((3240 + 187) / 15)) click 1
e2e_wait_until 30 "Cancel closes the settings" e2e_no_window '^Settings$'

# ---- every window over the grid stays above it and keeps the keys ----
# For each dialog: a click on the grid outside it, a minimise and restore
# from the taskbar, and a switch to another program and back with Alt+Tab;
# after each the dialog is the program's topmost window and the active one,
# and keys typed then reach it.
xdotool mousemove 1000 300 # away from the grid's menus and tooltips
e2e_other_program
other=$E2E_OTHER
xdotool windowmove "$other" 1000 40
grid_shown() { ! hidden "$grid"; }

# picture_changed WIN BEFORE: the window's picture differs from BEFORE in
# more pixels than a blinking text cursor makes.
picture_changed() {
  e2e_looks_other "$1" "$2" 40
}
# keys_reach WIN KEY...: the keys typed change the window's picture.
keys_reach() {
  local win=$1
  shift
  e2e_look "$win" "$E2E_OUT/key-before.ppm"
  xdotool key "$@"
  e2e_until 30 picture_changed "$win" "$E2E_OUT/key-before.ppm"
}
# after_click WIN NAME KEY...: a click on the grid outside the window.
after_click() {
  local win=$1 name=$2
  shift 2
  xdotool mousemove 1000 300 click 1
  expect_front "$win" "$name stays in front and active after a click on the grid"
  e2e_check "keys reach $name after a click on the grid" keys_reach "$win" "$@"
}
# after_restore WIN NAME SHOT KEY...: a minimise and restore from the taskbar.
after_restore() {
  local win=$1 name=$2 shotname=$3
  shift 3
  e2e_minimise "$grid"
  e2e_wait_until 30 "a minimise hides the grid under $name" hidden "$grid"
  e2e_wait_until 30 "a minimise hides $name" hidden "$win"
  e2e_restore "$grid"
  e2e_wait_until 30 "a restore shows the grid under $name" grid_shown
  expect_front "$win" "$name is in front and active after a restore"
  shot "$shotname"
  e2e_check "keys reach $name after a restore" keys_reach "$win" "$@"
}
# after_alt_tab WIN NAME KEY...: another program active, then Alt+Tab.
after_alt_tab() {
  local win=$1 name=$2
  shift 2
  xdotool windowactivate "$other" 2>/dev/null || true
  e2e_wait_until 30 "the other program is active over $name" e2e_is_active "$other"
  xdotool key alt+Tab
  expect_front "$win" "$name is in front and active after Alt+Tab"
  e2e_check "keys reach $name after Alt+Tab" keys_reach "$win" "$@"
}
# all_three WIN NAME SHOT KEYS: the three ways, the same keys typed after each.
all_three() {
  after_click "$1" "$2" $4
  after_restore "$1" "$2" "$3" $4
  after_alt_tab "$1" "$2" $4
}

# "Add to Link List": the name typed in three parts, one after each way.
open_menu() {
  xdotool mousemove 96 467 click 1
  e2e_wait_until 30 "the Menu opens" menu_open
  xdotool key "$@"
}
open_menu Down Return
edit=$(e2e_wait_output 30 "link name dialog" edit_window 92)
expect_front "$edit" "the link name dialog is in front for Add"
xdotool key ctrl+a BackSpace
all_three "$edit" "the link name dialog (Add)" 17-add-restored "m w"
xdotool mousemove --window "$edit" 176 68 click 1
e2e_wait_until 30 "Add closes the dialog" e2e_no_edit 92
expect_front "$grid" "the grid is in front after Add"
e2e_check "the name typed after each way is the link's name" grep -q -F "mwmwmw*%*$pics*%*" "$db/resource/list0.txt"

# "Show Link List", then "Edit Link Name" from the link list's menu.
open_menu Down Down Return
link_menu() {
  xdotool mousemove 120 120 click 3
  e2e_wait_until 30 "the link list's menu opens" menu_open
  xdotool key "$@"
}
link_menu Down Down Return
edit=$(e2e_wait_output 30 "link name dialog" edit_window 92)
expect_front "$edit" "the link name dialog is in front for Edit"
xdotool key ctrl+a BackSpace
all_three "$edit" "the link name dialog (Edit)" 18-edit-restored "w m"
xdotool mousemove --window "$edit" 176 68 click 1
e2e_wait_until 30 "Edit closes the dialog" e2e_no_edit 92
e2e_check "the name typed after each way is the new name" grep -q -F "wmwmwm*%*$pics*%*" "$db/resource/list0.txt"

# "Find Link Name" and "Find Image": what is typed finds nothing.
find_dialog() {
  local name=$1 shotname=$2
  edit=$(e2e_wait_output 30 "$name" edit_window 226)
  expect_front "$edit" "$name is in front when it opens"
  all_three "$edit" "$name" "$shotname" "q q"
  xdotool key Tab Tab space
  answer_box '^Not found$' Return "$shotname-not-found"
  expect_front "$edit" "$name is in front after Not found"
  xdotool mousemove --window "$edit" 240 196 click 1
  e2e_wait_until 30 "Cancel closes $name" e2e_no_edit 226
}
link_menu Down Down Down Down Return
find_dialog "Find Link Name" 19-find-link-restored
xdotool mousemove 389 135 click 3
e2e_wait_until 30 "the picture's menu opens" menu_open
xdotool key Down Return
find_dialog "Find Image" 20-find-image-restored

# Settings ("Show Link List" is on now): Tab moves the focus in it.
open_menu Down Down Down Return
settings=$(e2e_wait_window '^Settings$' 30)
expect_front "$settings" "the settings are in front when they open"
all_three "$settings" "the settings" 21-settings-restored Tab
xdotool mousemove --window "$settings" $(((6840 + 427) / 15)) $(((3240 + 187) / 15)) click 1
e2e_wait_until 30 "Cancel closes the settings" e2e_no_window '^Settings$'

# The About box is seen above the grid. It is no dialog: a click on the grid
# leaves it above the grid, which takes the keys, as does Alt+Tab back to the
# program; a restore brings it back in front and active. It closes itself after 20 seconds, so each
# check opens it anew and closes it with "Close".
about_window() { e2e_sized_window "$pid" 374x294; }
about_in_place() { [ "$(e2e_window_pos "$1" | cut -d, -f2)" -le 720 ]; }
# above WIN ACTIVE: WIN is the program's topmost window, ACTIVE the active one.
above() { [ "$(own_stack | tail -1)" = "$1" ] && e2e_is_active "$2"; }
open_about() {
  open_menu Down Down Down Down Down Return
  about=$(e2e_wait_output 30 "About box" about_window)
  e2e_wait_until 30 "the About box slides in" about_in_place "$about"
  e2e_check "the About box is above the grid when it opens" e2e_until 30 above "$about" "$grid"
}
close_about() {
  xdotool mousemove --window "$about" 316 256 click 1
  e2e_wait_until 60 "Close takes the About box away" hidden "$about"
}
open_about
shot 22-about
xdotool mousemove 1000 300 click 1
e2e_check "the About box stays above the grid after a click on the grid" e2e_until 30 above "$about" "$grid"
close_about
open_about
after_restore "$about" "the About box" 23-about-restored Tab
close_about
open_about
xdotool windowactivate "$other" 2>/dev/null || true
e2e_wait_until 30 "the other program is active over the About box" e2e_is_active "$other"
xdotool key alt+Tab
e2e_check "the About box stays above the grid, active after Alt+Tab" e2e_until 30 above "$about" "$grid"
shot 24-about-after-alt-tab
close_about

e2e_stop "$pid"
e2e_done e2e_pictavo_front
