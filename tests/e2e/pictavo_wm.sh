#!/usr/bin/env bash
# The picture browser's windows against the window manager's actions, as a
# user takes them (label wm: run under openbox and again under IceWM). Each
# row of the table opens a window of the program (the grid, the viewer, the
# GIF window, Settings with its colour dialog, the link name dialog, the
# About box, File Info and Save Image As over the grid and the viewer, the F1
# box, a pop-up menu, the delete question), takes one action on it (a click
# on the window under it, its own minimise, a minimise and restore from the
# program's taskbar entry, two clicks on that entry in IceWM's taskbar, the
# show-desktop button, one Alt+Tab, Alt+Tab away and back, an activation of
# the grid, a close from the taskbar, Alt+F4 quick and with Alt held, Esc,
# Return; with another program open, a switch to it and back by a click
# before a window closes, one Alt+Tab from the viewer and the GIF window and
# one back, a close of the viewer made from the other program, a click on
# the program's entry over the viewer, its Minimize and a click back) and checks:
# the program still runs, the window in front is the active one and takes typed keys, no window
# is left blocked with nothing in front, the program has one taskbar entry
# (the main window's, with the program's icon) and comes back whole through
# it, and a key acts in one window only. The viewer and the GIF window show
# inside the main window, which covers the whole screen while they show. A
# screenshot of the screen after each row.
#
# The grid under the viewer (rows of their own): a double click on the
# playing GIF window over a thumbnail closes it and the viewer and reaches
# nothing under it; while a long build runs, clicks on the grid (the show
# button, a double click on a drawn cell, a right click on the file list)
# do nothing, and the program runs on to the build's end, on the folder's
# last file; a press on a drawn cell or on the exit image during the build,
# released after its end, does nothing either; the Menu key in
# the viewer and the GIF window opens no menu; the window manager's
# full-screen toggle leaves the viewer covering the screen.
#
# Usage: TAB_E2E_CASE=CASE pictavo_wm.sh INSTALL BUILD OUT, CASE one of the groups of rows
# at the end (settings, viewer, gif, add, grid, about, away, waiting,
# doubleclick, build, menukey, fullscreen, window_list, late): each is a test
# of its own.
. "$(dirname "$0")/lib.sh"
INSTALL=$1 BUILD=$2 CASE=$TAB_E2E_CASE
e2e_setup "$3"
# The first cell lies under the side panel; the JPEG is the second, the GIF
# the third.
e2e_pictavo_folder "$INSTALL" "$BUILD" Wm
db=$E2E_DB
# A folder whose build takes many seconds: sixteen large photos after the
# three, nineteen cells, which the grid holds on one screen (no cell moves
# while it builds). The browser decodes at most 64 million pixels at once:
# three of these photos, however many cores the machine has, so the build
# lasts many of their decoding times.
if [ "$CASE" = build ]; then
  convert -size 4800x3600 gradient:teal-maroon "$E2E_PICS/d000.png"
  for i in $(seq 1 15); do
    ln "$E2E_PICS/d000.png" "$E2E_PICS/d$(printf %03d "$i").png"
  done
fi

e2e_shot_at_end

# The program logs the button presses that reach it (Qt's input log), so
# that a double click can be told from one whose second press never came.
# The build case clicks while the grid builds: its start waits for the main
# window only.
if [ "$CASE" = build ]; then
  QT_LOGGING_RULES=$E2E_INPUT_LOG e2e_launch_pictavo "$db"
else
  QT_LOGGING_RULES=$E2E_INPUT_LOG e2e_start_pictavo "$db"
fi
pid=$E2E_PID grid=$E2E_WIN

# ---- the program's windows ----
shown() { e2e_is_shown "$1"; }
hidden() { ! shown "$1"; }
# The program's shown windows, bottom of the stack first.
own_stack() { e2e_shown_stack "$pid"; }
# The viewer shows inside the main window, which then covers the screen.
viewer_shown() { e2e_pictavo_viewer "$grid"; }
no_viewer() { ! viewer_shown; }
titled() { e2e_find_window "$1"; }
edit_window() { e2e_sized_window "$pid" "284x$1"; }
about_window() { e2e_sized_window "$pid" 374x294; }
menu_open() { e2e_popup "$pid" >/dev/null; }
no_menu() { e2e_no_popup "$pid"; }

active_is() { e2e_is_active "$1"; }
in_front() { e2e_topmost_active "$pid" "$1"; }
report() {
  local id
  echo "  stack (bottom to top):" >&2
  for id in $(e2e_client_windows "$pid" _NET_CLIENT_LIST_STACKING); do
    echo "    $id '$(xdotool getwindowname "$id" 2>/dev/null)' $(e2e_window_size "$id")" \
      "$(xprop -id "$id" WM_STATE 2>/dev/null | sed -n 's/.*window state: //p')" >&2
  done
  echo "  active: $(xdotool getactivewindow 2>/dev/null), keyboard focus: $(xdotool getwindowfocus 2>/dev/null)" >&2
}

# ---- the checks of every cell ----
CELL=""
fail() {
  echo "e2e: FAILED [$CELL]: $1" >&2
  report
  E2E_FAILED=1
}
check() {
  local what=$1
  shift
  "$@" || fail "$what"
}
# The program's one taskbar entry is the main window's, in every state.
one_entry() { [ "$(e2e_taskbar_windows "$pid")" = "$grid" ]; }
# front ID NAME: the program runs, ID is in front and active, the program
# has one taskbar entry.
front() {
  if ! e2e_running "$pid"; then
    fail "the program ended"
    exit 1
  fi
  # What follows acts on that window: a click meant for it would reach the
  # desktop (openbox's root menu, holding the keys for the next test).
  if ! e2e_until 30 in_front "$1"; then
    fail "$2 is not in front and active"
    exit 1
  fi
  one_entry || fail "the program has not one taskbar entry: $(e2e_taskbar_windows "$pid" | tr '\n' ' ')"
}
changed_from() {
  e2e_looks_other "$1" "$2" 40
}
# keys_reach ID KEY...: the keys typed change the window's picture.
keys_reach() {
  local win=$1
  shift
  e2e_look "$win" "$E2E_OUT/.before.ppm"
  xdotool key "$@"
  e2e_until 30 changed_from "$win" "$E2E_OUT/.before.ppm"
}
centre() { e2e_pixel 640 500; }
# The grid's top row of thumbnails, the selection's frame included.
thumb_band=1280x240+0+8

# ---- actions ----
minimise_restore() {
  e2e_minimise "$grid"
  e2e_until 30 e2e_is_iconic "$grid" || fail "a minimise from the taskbar leaves the main window shown"
  one_entry || fail "the minimised program has not one taskbar entry"
  e2e_restore "$grid"
  e2e_until 30 shown "$grid" || fail "a restore from the taskbar does not bring back the grid"
}
# A window minimised on its own takes the program as a whole: openbox
# minimises a window with the window it stands over; IceWM refuses to
# minimise a window without a minimise button. The window manager carries
# out the requests in the order sent.
own_minimise_restore() {
  e2e_minimise "$1"
  if [ "$(e2e_wm)" = openbox ]; then
    e2e_until 30 e2e_is_iconic "$grid" || fail "a minimise of a window of its own leaves the main window shown"
  fi
  e2e_restore "$grid"
  e2e_until 30 shown "$grid" || fail "a restore from the taskbar does not bring back the grid"
}
show_desktop() {
  wmctrl -k on
  e2e_until 30 hidden "$grid" || fail "show-desktop leaves the grid shown"
  wmctrl -k off
  e2e_restore "$grid"
  e2e_until 30 shown "$grid" || fail "a restore from the taskbar after show-desktop does not bring back the grid"
}
other=""
start_other() {
  [ -n "$other" ] && return 0
  e2e_other_program +900+40
  other=$E2E_OTHER
}
alt_tab_away_back() {
  start_other
  e2e_restore "$other"
  e2e_until 30 active_is "$other" || fail "the other program does not become active"
  xdotool key alt+Tab
}
# away_click_back X Y: the other program active, then a click on the
# program's window at (X, Y) brings the program back.
away_click_back() {
  start_other
  e2e_restore "$other"
  e2e_until 30 active_is "$other" || fail "the other program does not become active"
  xdotool mousemove "$1" "$2" click 1
}
slow_alt_f4() {
  xdotool keydown alt
  sleep 1 # Alt held as people hold it: the window must not act on its release
  xdotool key F4
  xdotool keyup alt
}

# ---- opening windows ----
# click_menu X Y BUTTON WHAT: a click that opens a pop-up menu, sent once
# the program's window under it is in front and active.
click_menu() {
  e2e_until 30 no_menu || fail "a menu is still open before $4"
  xdotool mousemove "$1" "$2" click "$3"
  e2e_wait_until 30 "$4 opens" menu_open
}
open_menu() {
  click_menu 96 467 1 "the Menu"
  xdotool key "$@"
}
picture_menu() {
  click_menu 389 135 3 "the picture's menu"
  xdotool key "$@"
}
# viewer_front WHAT: the main window in front and active, the viewer (or
# its GIF window) shown in it.
viewer_front() {
  front "$grid" "$1"
  check "the viewer shows: $1" viewer_shown
}
open_viewer() {
  # The grid takes the double click in front, as a user's: right after the
  # start the window manager may not have activated it yet. A double click
  # the program took must open the viewer.
  front "$grid" "the grid before the double click"
  check "the double click at $1,135 reaches the program" e2e_clicks_reaching "$pid" "$E2E_OUT/Pictavo.log" 2 "$1" 135
  if ! e2e_until 60 viewer_shown; then
    fail "the double click at $1,135 opens the viewer"
    echo "  main window $grid: $(e2e_window_size "$grid"), state: $(e2e_net_state "$grid")" >&2
    echo "  pointer: $(e2e_x pointer)" >&2
    echo "  the program's input log, its last lines:" >&2
    tail -n 12 "$E2E_OUT/Pictavo.log" | sed 's/^/    /' >&2
    e2e_shot viewer-not-opened
    exit 1
  fi
  viewer_front "the viewer when it opens"
}
close_viewer() {
  xdotool key Escape
  e2e_wait_until 30 "Esc closes the viewer" no_viewer
  front "$grid" "the grid after the viewer closed"
}
viewer_menu() {
  click_menu 640 512 3 "the viewer's menu"
  xdotool key "$@"
}
open_settings() {
  open_menu Down Down Return
  settings=$(e2e_wait_window '^Settings$' 30)
  front "$settings" "Settings when they open"
}
cancel_settings() {
  xdotool mousemove --window "$settings" $(((6840 + 427) / 15)) $(((3240 + 187) / 15)) click 1
  e2e_wait_until 30 "Cancel closes Settings" e2e_no_window '^Settings$'
  front "$grid" "the grid after Settings"
}
open_colour() {
  open_settings
  xdotool mousemove --window "$settings" 479 35 click 1
  colour=$(e2e_wait_window '^Select Color$' 30)
  front "$colour" "the colour dialog when it opens"
}
open_add() {
  open_menu Down Return
  edit=$(e2e_wait_output 30 "link name dialog" edit_window 92)
  front "$edit" "the link name dialog when it opens"
}
cancel_add() {
  xdotool mousemove --window "$edit" 240 68 click 1
  e2e_wait_until 30 "Cancel closes the link name dialog" hidden "$edit"
  front "$grid" "the grid after the link name dialog"
}
wait_box() {
  box=$(e2e_wait_window "$1" 60)
  front "$box" "the box '$1' when it opens"
}
answer_box() {
  xdotool key "${2:-Return}"
  e2e_wait_until 30 "the box '$1' closes" e2e_no_window "$1"
}

# ---- with another program open ----
# The program comes back from the other program by a click on the grid's
# second cell, which selects its file; the window opened then and closed
# leaves the grid in front, active and taking typed keys (Control steps the
# selection back, Alt on), not the other program.
back_by_click() {
  away_click_back 384 135
  front "$grid" "the grid after a click on it from the other program"
}
grid_takes_keys() {
  front "$grid" "the grid after $1"
  check "Control reaches the grid after $1" keys_reach "$grid" ctrl
  check "Alt reaches the grid after $1" keys_reach "$grid" alt
}
# close_viewer_by HOW: a left double click, Alt+F4, or Alt+F4 with Alt held.
close_viewer_by() {
  case $1 in
  double-click) e2e_double_click 640 512 ;;
  alt-f4) xdotool key alt+F4 ;;
  slow-alt-f4) slow_alt_f4 ;;
  esac
  e2e_wait_until 30 "$1 closes the viewer" no_viewer
}
# The settings file cannot be written while a folder stands in its place
# (a read-only folder would not stop a test run as root).
ini_read_only() {
  mv "$db/resource/Morvane.INI" "$db/resource/Morvane.INI.kept"
  mkdir -p "$db/resource/Morvane.INI/in-the-way"
}
ini_writable() {
  rm -rf "$db/resource/Morvane.INI"
  mv "$db/resource/Morvane.INI.kept" "$db/resource/Morvane.INI"
}
other_box() {
  local a
  a=$(e2e_active)
  [ -n "$a" ] && [ "$a" != "$settings" ] && [ "$a" != "$grid" ] &&
    [ "$(xdotool getwindowpid "$a" 2>/dev/null)" = "$pid" ] && echo "$a"
}

# ---- the table ----
# Each row: name, then the steps. A row starts and ends with the grid alone
# in front.
row() {
  CELL=$1
  echo "row: $CELL" >&2
}
done_row() {
  e2e_shot "$CELL"
  front "$grid" "the grid after the row"
}

case_settings() {
  # Settings' colour dialog, minimised and restored from the taskbar: it
  # comes back over Settings, which stays blocked; a click on Settings' Cancel
  # does nothing while the colour dialog waits.
  row colour-taskbar
  open_colour
  minimise_restore
  front "$colour" "the colour dialog after a restore"
  xdotool mousemove --window "$settings" $(((6840 + 427) / 15)) $(((3240 + 187) / 15)) click 1
  front "$colour" "the colour dialog after a click on Settings' Cancel"
  check "Settings stay while the colour dialog waits" shown "$settings"
  answer_box '^Select Color$' Escape
  front "$settings" "Settings after the colour dialog"
  cancel_settings
  done_row

  # Settings have no minimise of their own (openbox draws no button for it,
  # IceWM offers none); a minimise asked for all the same (a pager) leaves
  # Settings in front of the program, or takes the program as a whole and
  # brings it back whole.
  row settings-own-minimise
  open_settings
  own_minimise_restore "$settings"
  front "$settings" "Settings after a minimise of their own and a restore"
  check "Tab reaches Settings" keys_reach "$settings" Tab
  cancel_settings
  done_row

  # The colour dialog minimised on its own: the program goes as a whole and
  # comes back whole through its entry.
  row colour-own-minimise
  open_colour
  own_minimise_restore "$colour"
  front "$colour" "the colour dialog after its own minimise and a restore"
  answer_box '^Select Color$' Escape
  cancel_settings
  done_row

  # Settings, closed from the taskbar: the close goes to Settings, which has no
  # control box; the program stays, Settings in front. Alt+Tab away and back.
  row settings-close-alt-tab
  open_settings
  e2e_wm_close "$grid"
  front "$settings" "Settings after a close from the taskbar"
  alt_tab_away_back
  front "$settings" "Settings after Alt+Tab away and back"
  check "Tab reaches Settings" keys_reach "$settings" Tab
  cancel_settings
  done_row
  # With another program open: Settings closing after their box "cannot be
  # written" leave the keys with the grid. Return goes to the box once it
  # has the keys, not only once the window manager calls it active. The keys
  # pass from the box to Settings and on to the grid in steps the window
  # manager and the program take in turn: the keys typed after they are done
  # go to the grid.
  row other-settings-box
  back_by_click
  open_settings
  ini_read_only
  xdotool mousemove --window "$settings" $(((6000 + 427) / 15)) $(((3240 + 187) / 15)) click 1
  box=$(e2e_wait_output 60 "the box of Save" other_box)
  e2e_until 30 e2e_in_front "$box" || fail "the box of Save is not in front with the keys"
  xdotool key Return
  e2e_wait_until 30 "Return answers the box" hidden "$box"
  e2e_wait_until 30 "Settings close after the box" e2e_no_window '^Settings$'
  ini_writable
  check "the window manager handles the close" e2e_wm_sync "$other"
  check "the program has handled the close" e2e_handled "$pid"
  grid_takes_keys "Settings closed after their box"
  done_row

  # The taskbar's Close while the colour dialog waits answers the colour
  # dialog; Settings stay.
  row colour-taskbar-close
  open_colour
  e2e_wm_close "$grid"
  e2e_wait_until 30 "the taskbar's Close answers the colour dialog" e2e_no_window '^Select Color$'
  front "$settings" "Settings after the taskbar's Close answered the colour dialog"
  cancel_settings
  done_row
}

case_viewer() {
  # The viewer: one Alt+Tab, an activation of the grid under it (its entry in
  # the taskbar or a window list) leave the keys with the viewer; Esc then
  # closes the viewer only.
  row viewer-alt-tab
  open_viewer 384
  xdotool key alt+Tab
  viewer_front "the viewer after one Alt+Tab"
  e2e_restore "$grid"
  viewer_front "the viewer after the grid was activated"
  close_viewer
  check "Esc closed only the viewer" e2e_running "$pid"
  done_row

  # The grid minimised on its own under the viewer, then show-desktop: the
  # program's entry brings back the grid with the viewer in front.
  row viewer-grid-minimised
  open_viewer 384
  e2e_minimise "$grid"
  check "the grid's minimise minimises the program" e2e_until 30 e2e_is_iconic "$grid"
  e2e_restore "$grid"
  viewer_front "the viewer after the grid was minimised and the program restored"
  check "the grid is back under the viewer" shown "$grid"
  show_desktop
  viewer_front "the viewer after show-desktop and a restore"
  before=$(centre)
  xdotool key Right
  changed() { [ "$(centre)" != "$1" ]; }
  check "Right reaches the viewer" e2e_until 30 changed "$before"
  close_viewer
  done_row

  # The viewer's own Minimize takes the program down as a whole; its entry
  # brings it back with the viewer in front, still covering the screen.
  row viewer-own-minimise
  open_viewer 384
  viewer_menu Down Down Down Return
  check "the viewer's Minimize minimises the program" e2e_until 30 e2e_is_iconic "$grid"
  check "the minimised program has one taskbar entry" one_entry
  e2e_restore "$grid"
  viewer_front "the viewer after its Minimize and a restore"
  close_viewer
  done_row

  # The F1 box over the viewer: Esc answers it and does not close the viewer;
  # a slow Alt+F4 answers it and does not step the viewer; its own minimise
  # takes the program, whose entry brings back box and viewer.
  row viewer-help-keys
  open_viewer 384
  xdotool key F1
  wait_box '^Fast key:$'
  answer_box '^Fast key:$' Escape
  viewer_front "the viewer after Esc on its help box"
  check "the viewer stays after Esc on its help box" viewer_shown
  before=$(centre)
  xdotool key F1
  wait_box '^Fast key:$'
  slow_alt_f4
  e2e_wait_until 30 "a slow Alt+F4 answers the help box" e2e_no_window '^Fast key:$'
  viewer_front "the viewer after a slow Alt+F4 on its help box"
  check "a slow Alt+F4 on the box does not step the viewer" [ "$(centre)" = "$before" ]
  xdotool key F1
  wait_box '^Fast key:$'
  own_minimise_restore "$box"
  front "$box" "the help box after its own minimise and a restore"
  check "the viewer is back under its help box" viewer_shown
  answer_box '^Fast key:$' Return
  viewer_front "the viewer after Return on its help box"
  close_viewer
  done_row

  # File Info and Save Image As over the viewer: minimised on their own or
  # from the taskbar, they come back in front of the viewer; Esc closes the
  # dialog only.
  row viewer-file-info
  open_viewer 384
  viewer_menu Down Down Return
  wait_box '^File Information$'
  own_minimise_restore "$box"
  front "$box" "File Info after its own minimise and a restore"
  check "the viewer is back under File Info" viewer_shown
  answer_box '^File Information$' Return
  viewer_front "the viewer after File Info"
  viewer_menu Down Return
  wait_box '^Save Image As$'
  minimise_restore
  front "$box" "Save Image As after a restore"
  answer_box '^Save Image As$' Escape
  viewer_front "the viewer after Esc on Save Image As"
  check "Esc on Save Image As leaves the viewer" viewer_shown
  close_viewer
  done_row

  # The viewer's pop-up menu: Esc closes the menu only.
  row viewer-menu-esc
  open_viewer 384
  click_menu 640 512 3 "the viewer's menu"
  xdotool key Escape
  e2e_wait_until 30 "Esc closes the menu" no_menu
  viewer_front "the viewer after Esc on its menu"
  close_viewer
  done_row
  # With another program open: each way of closing the viewer leaves the
  # keys with the grid.
  for how in double-click alt-f4 slow-alt-f4; do
    row "other-viewer-$how"
    back_by_click
    open_viewer 384
    close_viewer_by "$how"
    grid_takes_keys "the viewer closed by $how"
    done_row
  done
}

case_gif() {
  # The GIF window: Alt+Tab away and back, a minimise and restore from the
  # taskbar; Esc closes the viewer only.
  row gif-alt-tab
  open_viewer 638
  alt_tab_away_back
  viewer_front "the GIF window after Alt+Tab away and back"
  minimise_restore
  viewer_front "the GIF window after a restore"
  close_viewer
  check "Esc closed only the GIF window's viewer" e2e_running "$pid"
  done_row
  # With another program open: each way of closing the GIF window's viewer
  # leaves the keys with the grid.
  for how in double-click alt-f4 slow-alt-f4; do
    row "other-gif-$how"
    back_by_click
    open_viewer 638
    close_viewer_by "$how"
    grid_takes_keys "the GIF window closed by $how"
    done_row
  done
}

case_add() {
  # The link name dialog: the main window activated (its entry, the window
  # list) hands the keys to it; a click on the grid leaves them with it.
  row add-activate
  open_add
  xdotool key ctrl+a BackSpace
  e2e_restore "$grid"
  front "$edit" "the link name dialog after the main window was activated"
  check "letters reach the link name dialog after the main window was activated" keys_reach "$edit" q
  xdotool mousemove 1000 300 click 1
  front "$edit" "the link name dialog after a click on the grid"
  check "letters reach the link name dialog after a click on the grid" keys_reach "$edit" w
  cancel_add
  done_row

  # Files marked, the link name dialog open: a close from the taskbar raises
  # no question behind the dialog; without the dialog it asks in front, and
  # Esc answers Cancel without closing the program.
  row delete-question
  picture_menu Down Down Down Return
  e2e_wait_until 30 "the menu closes" no_menu
  open_add
  e2e_wm_close "$grid"
  front "$edit" "the link name dialog after a close from the taskbar"
  check "no question is asked behind the dialog" e2e_no_window '^ $'
  cancel_add
  e2e_wm_close "$grid"
  wait_box '^ $'
  minimise_restore
  front "$box" "the delete question after a restore"
  answer_box '^ $' Escape
  front "$grid" "the grid after the question"
  picture_menu Down Down Down Return # the mark undone
  e2e_wait_until 30 "the menu closes" no_menu
  done_row
  # With another program open: the link name dialog's Cancel leaves the keys
  # with the grid.
  row other-add-close
  back_by_click
  open_add
  cancel_add
  grid_takes_keys "the link name dialog"
  done_row
}

case_grid() {
  # File Info over the grid: Alt+F4 answers it; Save Image As over the grid:
  # Esc. The About box: a click on the grid keeps it above the grid, which
  # takes the keys; a minimise and restore brings it back.
  row grid-boxes
  picture_menu Down Down Down Down Return
  wait_box '^File Information$'
  xdotool key alt+F4
  e2e_wait_until 30 "Alt+F4 answers File Info" e2e_no_window '^File Information$'
  front "$grid" "the grid after File Info"
  picture_menu Down Down Return
  wait_box '^Save Image As$'
  alt_tab_away_back
  front "$box" "Save Image As after Alt+Tab away and back"
  answer_box '^Save Image As$' Escape
  front "$grid" "the grid after Save Image As"
  open_menu Down Down Down Down Return
  about=$(e2e_wait_output 30 "About box" about_window)
  xdotool mousemove 1000 300 click 1
  check "the grid takes the keys under the About box" e2e_until 30 active_is "$grid"
  check "the About box stays above the grid" e2e_until 30 eval '[ "$(own_stack | tail -1)" = "$about" ]'
  minimise_restore
  check "the About box comes back" e2e_until 30 shown "$about"
  xdotool mousemove --window "$about" 316 256 click 1
  e2e_wait_until 60 "Close takes the About box away" hidden "$about"
  e2e_restore "$grid"
  done_row
  # The grid's own minimise button takes the program down; its entry brings
  # the grid back in front, taking the keys.
  row grid-own-minimise
  width=$(e2e_window_size "$grid" | cut -dx -f1)
  xdotool mousemove --window "$grid" $((width - 8)) 6 click 1
  check "the grid's minimise button minimises the program" e2e_until 30 e2e_is_iconic "$grid"
  check "the minimised program has one taskbar entry" one_entry
  e2e_restore "$grid"
  grid_takes_keys "its own minimise and a restore"
  done_row
  # One Alt+Tab from the program reaches the other program; one more comes
  # back to the grid.
  row alt-tab-once
  start_other
  e2e_restore "$grid"
  front "$grid" "the grid before Alt+Tab"
  xdotool key alt+Tab
  check "one Alt+Tab reaches the other program" e2e_until 30 active_is "$other"
  xdotool key alt+Tab
  grid_takes_keys "Alt+Tab back"
  done_row

  # A slow Alt+F4 on File Info after an Alt+Tab away and back leaves the
  # grid's selection where it was: Control then steps it back from the
  # clicked second file, as it did before.
  row stale-alt
  xdotool mousemove 384 135 click 1
  e2e_settle "$grid" 30
  e2e_look "$grid" "$E2E_OUT/.second.ppm"
  check "Control reaches the grid" keys_reach "$grid" ctrl
  e2e_look "$grid" "$E2E_OUT/.first.ppm"
  xdotool mousemove 384 135 click 1
  is_picture() { e2e_looks_as "$grid" "$1" 40; }
  check "a click selects the second file again" e2e_until 30 is_picture "$E2E_OUT/.second.ppm"
  alt_tab_away_back
  front "$grid" "the grid after Alt+Tab away and back"
  picture_menu Down Down Down Down Return
  wait_box '^File Information$'
  slow_alt_f4
  e2e_wait_until 30 "a slow Alt+F4 answers File Info" e2e_no_window '^File Information$'
  front "$grid" "the grid after a slow Alt+F4 on File Info"
  xdotool key ctrl
  check "the slow Alt+F4 moved nothing" e2e_until 30 is_picture "$E2E_OUT/.first.ppm"
  done_row

  # The taskbar's Close while File Info waits answers File Info; the
  # program stays.
  row file-info-taskbar-close
  picture_menu Down Down Down Down Return
  wait_box '^File Information$'
  e2e_wm_close "$grid"
  e2e_wait_until 30 "the taskbar's Close answers File Info" e2e_no_window '^File Information$'
  front "$grid" "the grid after the taskbar's Close answered File Info"
  done_row

  # The program's entry in the taskbar, the other program open: a click on it
  # while the program is active minimises the program, every window of it
  # with it, and leaves the other program; a second click brings it back
  # whole: the grid shown, its thumbnails drawn, in front and taking the
  # keys, one entry. Twice in a row. openbox draws no taskbar: the row runs
  # under IceWM, whose task buttons are windows of their own.
  if [ "$(e2e_wm)" = icewm ]; then
    row taskbar-button
    start_other
    button=$(e2e_icewm_button_beside "$other") || {
      fail "the program's task button is not found"
      exit 1
    }
    xdotool mousemove 384 135 click 1 # the second file: Control steps back, Alt on
    front "$grid" "the grid before a click on its entry"
    e2e_settle "$grid" 30
    thumbs=$(e2e_region "$grid" "$thumb_band")
    nothing_shown() { [ -z "$(own_stack)" ] && [ -z "$(e2e_pid_window "$pid")" ]; }
    for n in 1 2; do
      front "$grid" "the grid before click $n on its entry"
      e2e_click_along "$button" 1 3
      check "click $n on the entry minimises the grid" e2e_until 30 e2e_is_iconic "$grid"
      check "click $n on the entry leaves no window of the program shown" e2e_until 30 nothing_shown
      check "the other program stays shown after click $n" shown "$other"
      one_entry || fail "the program minimised by click $n has not one taskbar entry"
      e2e_shot "$CELL-minimised-$n"
      e2e_click_along "$button" 2 3
      e2e_until 30 e2e_in_front "$grid" || fail "the grid is not in front with the keys after a restore by click $n"
      check "the grid is not minimised after a restore by click $n" eval '! e2e_is_iconic "$grid"'
      check "the grid's thumbnails are drawn after a restore by click $n" \
        e2e_until 30 e2e_region_is "$grid" "$thumb_band" "$thumbs"
      e2e_shot "$CELL-restored-$n"
      grid_takes_keys "a restore by click $n on the entry"
    done
    done_row
  fi
}

case_about() {
  # With another program open: the About box closed by its button or by its
  # timer leaves the keys with the grid.
  for how in button timer; do
    row "other-about-$how"
    back_by_click
    open_menu Down Down Down Down Return
    about=$(e2e_wait_output 30 "About box" about_window)
    [ "$how" = button ] && xdotool mousemove --window "$about" 316 256 click 1
    e2e_wait_until 60 "the About box closes by its $how" hidden "$about"
    grid_takes_keys "the About box closed by its $how"
    done_row
  done
}

# ---- the viewer and the GIF window with another program open ----
# The viewer shows inside the main window, which covers the whole screen, the
# taskbar included: its corners and edges show the grid's grey.
covers_screen() {
  local xy
  for xy in 2,2 640,2 2,1021 640,1021 1277,1021 1277,512; do
    [ "$(e2e_pixel "${xy%,*}" "${xy#*,}")" = 808080 ] || return 1
  done
}
# zoom_reaches: Down reaches the viewer or the GIF window (the picture grows
# over the grey left of it), Up takes it back.
grey_left() { [ "$(e2e_pixel 230 512)" = 808080 ]; }
not_grey_left() { ! grey_left; }
zoom_reaches() {
  e2e_until 30 grey_left || return 1
  xdotool key Down
  e2e_until 30 not_grey_left || return 1
  xdotool key Up
  e2e_until 30 grey_left
}
other_active() {
  e2e_restore "$other"
  e2e_until 30 active_is "$other" || fail "the other program does not become active"
}
has_icon() { xprop -id "$grid" _NET_WM_ICON 2>/dev/null | grep '^_NET_WM_ICON(CARDINAL) =' >/dev/null; }
# IceWM shows its taskbar over a full-screen window once the pointer enters
# the screen's bottom edge, and gives the taskbar the focus while it shows.
button_centre() {
  xwininfo -id "$button" | awk '/Absolute upper-left X/ { x = $NF } /Absolute upper-left Y/ { y = $NF }
    /Width:/ { w = $NF } /Height:/ { h = $NF } END { print x + int(w / 2), y + int(h / 2) }'
}
button_drawn() {
  local xy
  xy=$(button_centre)
  [ "$(e2e_pixel ${xy% *} ${xy#* })" != 808080 ]
}
taskbar_over_viewer() {
  local xy
  xy=$(button_centre)
  xdotool mousemove "${xy% *}" 960
  xdotool mousemove "${xy% *}" "$(($(e2e_screen_size | cut -dx -f2) - 1))"
  e2e_until 30 button_drawn || fail "the taskbar does not show when the pointer touches the bottom edge"
}
icewm_menu_shown() {
  local id
  for id in $(xwininfo -root -children | sed -n 's/^ *\(0x[0-9a-f]*\) "IceMenu".*/\1/p'); do
    e2e_is_shown "$id" && return 0
  done
  return 1
}

case_away() {
  check "the main window carries the program's icon" has_icon
  start_other
  e2e_restore "$grid"
  front "$grid" "the grid before the viewer"
  local at what how button
  for at in 384 638; do
    what=viewer
    [ "$at" = 638 ] && what=gif
    # The viewer covers the whole screen, the taskbar included.
    row "away-$what-covers"
    open_viewer "$at"
    check "the $what covers the whole screen" e2e_until 30 covers_screen
    e2e_shot "$CELL-open"
    close_viewer
    done_row

    # One Alt+Tab reaches the other program, one more comes back with the
    # viewer in front, taking the keys.
    row "away-$what-alt-tab"
    open_viewer "$at"
    xdotool key alt+Tab
    check "one Alt+Tab from the $what reaches the other program" e2e_until 30 active_is "$other"
    xdotool key alt+Tab
    viewer_front "the $what after one Alt+Tab more"
    check "the keys reach the $what after Alt+Tab back" zoom_reaches
    close_viewer
    done_row

    # From the other program, a double click on the viewer (a click on the
    # GIF window's picture) closes it and the grid has the keys.
    row "away-$what-close-from-other"
    open_viewer "$at"
    other_active
    if [ "$what" = viewer ]; then
      e2e_double_click 640 512
    else
      xdotool mousemove 640 512 click 1
    fi
    e2e_wait_until 30 "the $what closes from the other program" no_viewer
    grid_takes_keys "the $what closed from the other program"
    done_row

    # The program's entry in IceWM's taskbar with the viewer in front. The
    # taskbar holds the focus while it shows over the viewer, so a click on
    # the entry activates the program, as for any full-screen window: the
    # viewer covers the screen again and keeps the keys. The entry's menu
    # minimises the program; a click on the entry brings it back with the
    # viewer (the GIF window) in front, taking the keys.
    if [ "$(e2e_wm)" = icewm ]; then
      row "away-$what-entry"
      button=$(e2e_icewm_button_beside "$other") || {
        fail "the program's task button is not found"
        exit 1
      }
      open_viewer "$at"
      taskbar_over_viewer
      e2e_click_along "$button" 1 3
      viewer_front "the $what after a click on the entry over it"
      check "the $what covers the screen again after a click on the entry" e2e_until 30 covers_screen
      check "the keys reach the $what after a click on the entry" zoom_reaches
      taskbar_over_viewer
      xdotool mousemove $(button_centre) click 3
      e2e_wait_until 30 "the entry's menu opens" icewm_menu_shown
      xdotool key n
      check "Minimize in the entry's menu minimises the program with the $what" e2e_until 30 e2e_is_iconic "$grid"
      check "the other program stays shown" shown "$other"
      one_entry || fail "the minimised program has not one taskbar entry"
      e2e_click_along "$button" 2 3
      e2e_until 30 e2e_in_front "$grid" || fail "the $what is not in front with the keys after a restore by the entry"
      viewer_front "the $what after a restore by a click on the entry"
      check "the $what covers the screen after a restore by the entry" e2e_until 30 covers_screen
      check "the keys reach the $what after a restore by the entry" zoom_reaches
      close_viewer
      done_row
    fi
  done

  # The viewer open before a visit to the other program, back by a click on
  # the viewer, then closed: the grid has the keys.
  for how in alt-f4 double-click esc; do
    row "away-viewer-back-by-click-$how"
    open_viewer 384
    other_active
    xdotool mousemove 100 100 click 1
    viewer_front "the viewer after a click on it from the other program"
    if [ "$how" = esc ]; then
      xdotool key Escape
      e2e_wait_until 30 "Esc closes the viewer" no_viewer
    else
      close_viewer_by "$how"
    fi
    grid_takes_keys "the viewer closed by $how after a visit to the other program"
    done_row
  done
}

# bring_back HOW: the program, left for the other program while a dialog
# waits, brought back by a click on its taskbar entry (IceWM's task button;
# openbox has no taskbar, there an activation as a pager asks it), a click on
# the grid beside the dialog, or a pick in the window list.
bring_back() {
  case $1 in
  entry)
    if [ "$(e2e_wm)" = icewm ]; then
      local button
      button=$(e2e_icewm_button_beside "$other") || {
        fail "the program's task button is not found"
        exit 1
      }
      e2e_restore "$other"
      e2e_until 30 active_is "$other" || fail "the other program does not become active"
      e2e_click_along "$button" 1 3
    else
      e2e_restore "$other"
      e2e_until 30 active_is "$other" || fail "the other program does not become active"
      e2e_restore "$grid"
    fi
    ;;
  click) away_click_back 1000 300 ;;
  window-list)
    e2e_restore "$other"
    e2e_until 30 active_is "$other" || fail "the other program does not become active"
    e2e_restore "$grid"
    ;;
  wm-list)
    e2e_restore "$other"
    e2e_until 30 active_is "$other" || fail "the other program does not become active"
    pick_in_wm_list
    ;;
  esac
}
# The window manager's own list of windows, the program's line picked by
# keys: IceWM's window list (Ctrl+Alt+Esc; a letter moves to the next line
# that begins with it, the program's line "pics", and Return picks it);
# openbox, whose list of windows opens from the desktop the program covers,
# its window switcher (Alt held, Tab to the program's window, Alt let go).
wm_list=""
wm_list_open() {
  wm_list=$(e2e_active)
  [ -n "$wm_list" ] && [ "$wm_list" != "$other" ] && [ "$(xdotool getwindowname "$wm_list" 2>/dev/null)" = WindowList ]
}
pick_in_wm_list() {
  if [ "$(e2e_wm)" = icewm ]; then
    xdotool key ctrl+alt+Escape
    e2e_wait_until 30 "IceWM's window list opens with the keys" wm_list_open
    xdotool key p Return
    e2e_wait_until 30 "IceWM's window list closes" hidden "$wm_list"
  else
    xdotool key alt+Tab
  fi
}

case_waiting() {
  # With another program open: Settings or the link name dialog waiting, the
  # program left for the other program and brought back (its entry, a click
  # on the grid, an activation as a pager asks it): the dialog is in front and
  # takes the keys.
  for how in entry click window-list; do
    waiting_rows "$how"
  done
}
case_window_list() {
  # The same, the program brought back by a pick in the window manager's
  # own list of windows.
  waiting_rows wm-list
}
waiting_rows() {
  local how=$1
  start_other
  row "settings-back-by-$how"
  open_settings
  bring_back "$how"
  front "$settings" "Settings after the program was brought back by $how"
  check "Tab reaches Settings after the program was brought back by $how" keys_reach "$settings" Tab
  cancel_settings
  done_row

  row "add-back-by-$how"
  open_add
  xdotool key ctrl+a BackSpace
  bring_back "$how"
  front "$edit" "the link name dialog after the program was brought back by $how"
  check "letters reach the link name dialog after the program was brought back by $how" keys_reach "$edit" q
  cancel_add
  done_row
}

# ---- the grid under the viewer ----
# The GIF window plays: the screen's centre shows one of the GIF's colours.
gif_playing() {
  case $(centre) in
  FF0000 | 00FF00 | 0000FF | FFFF00) return 0 ;;
  esac
  return 1
}
# double_click_closes X OPEN: a double click at (X, 135), over a thumbnail of
# the grid, closes the viewer that OPEN opened, which stays closed once the
# program has handled the click. The row asks for both presses in the
# program, as one double click: a press the X server never handed it, or
# presses it spaced beyond the double-click time (see e2e_clicks_reaching),
# leave the second press untried, so the viewer is closed (if still open),
# opened again by OPEN and the double click given again, noted in the output
# (at most three times; then the row fails).
double_click_closes() {
  local x=$1 open=$2 before taken gap what tries=1
  "$open"
  while :; do
    before=$(e2e_presses "$E2E_OUT/Pictavo.log")
    e2e_double_click "$x" 135
    check "the program has handled the double click" e2e_handled "$pid"
    taken=$(($(e2e_presses "$E2E_OUT/Pictavo.log") - before))
    what="the program took $taken of the 2 presses of the double click at $x,135"
    if [ "$taken" -ge 2 ]; then
      gap=$(e2e_press_gap "$E2E_OUT/Pictavo.log")
      [ -n "$gap" ] && [ "$gap" -le "$E2E_DOUBLE_CLICK_MS" ] && break
      what="the X server spaced the presses of the double click at $x,135 ${gap:-?} ms apart"
    fi
    if [ "$tries" -ge 3 ]; then
      fail "$what, $tries times"
      exit 1
    fi
    echo "e2e: $what; the viewer is opened and the double click given once more" >&2
    tries=$((tries + 1))
    viewer_shown && close_viewer
    front "$grid" "the grid before the viewer opens again"
    "$open"
  done
  e2e_wait_until 30 "the double click closes the viewer" no_viewer
  check "the double click did not open the viewer again" no_viewer
  front "$grid" "the grid after the double click"
}
gif_viewer_playing() {
  open_viewer 638
  e2e_wait_until 60 "the GIF window plays" gif_playing
}
jpeg_viewer() { open_viewer 384; }

case_doubleclick() {
  # The GIF window playing over the third cell's thumbnail: its first click
  # closes it and the viewer, the second press reaches nothing.
  row gif-double-click
  double_click_closes 384 gif_viewer_playing
  done_row

  # The viewer of the JPEG: the release of its double click reaches nothing.
  row viewer-double-click
  double_click_closes 638 jpeg_viewer
  done_row

  # With no grid built, the show button takes a click whose pointer moves
  # two pixels between the press and the release: the grid, emptied by the
  # button with eight pictures added meanwhile, is built again, its
  # eleventh cell under the wide panel's "<". A double click on "<" narrows
  # the panel, and its second press, on that cell, opens no viewer.
  row moved-click-and-panel-edge
  local log=$E2E_OUT/Pictavo.log names i before taken gap tries=1
  names=$(e2e_x region "$grid" 200x90+4+50)
  for i in 1 2 3 4 5 6 7 8; do convert -size 80x60 xc:olive "$E2E_PICS/m$i.png"; done
  relisted() { ! e2e_pictavo_third_cell && [ "$(e2e_x region "$grid" 200x90+4+50)" != "$names" ]; }
  wide() { [ "$(e2e_pixel 200 300)" = FFFFFF ]; }
  narrow() { local p; p=$(e2e_pixel 200 300) && [ -n "$p" ] && [ "$p" != FFFFFF ]; }
  check "the panel is wide" wide
  check "the click on the show button reaches the program" e2e_clicks_reaching "$pid" "$log" 1 32 482
  e2e_wait_until 60 "the emptied grid lists the pictures added" relisted
  check "the press on the show button reaches the program" e2e_press_reaching "$pid" "$log" 32 482
  xdotool mousemove 33 482 mousemove 34 483 mouseup 1
  e2e_wait_until 120 "the click moved by two pixels builds the grid" e2e_pictavo_built "$grid" pics
  while :; do
    before=$(e2e_presses "$log")
    e2e_double_click 253 523
    check "the program has handled the double click on \"<\"" e2e_handled "$pid"
    taken=$(($(e2e_presses "$log") - before)) gap=$(e2e_press_gap "$log")
    [ "$taken" -ge 2 ] && [ -n "$gap" ] && [ "$gap" -le "$E2E_DOUBLE_CLICK_MS" ] && break
    if [ "$tries" -ge 3 ]; then
      fail "the program took $taken presses of the double click on \"<\", ${gap:-?} ms apart, $tries times"
      exit 1
    fi
    echo "e2e: the program took $taken presses of the double click on \"<\", ${gap:-?} ms apart; once more" >&2
    tries=$((tries + 1))
    wide || check "the click on \">\" reaches the program" e2e_clicks_reaching "$pid" "$log" 1 120 523
    e2e_wait_until 30 "the panel is wide again" wide
  done
  check "the double click's first click narrows the panel" e2e_until 30 narrow
  check "the window manager has handled the program's requests" e2e_wm_sync "$grid"
  check "the second press of the double click on \"<\" opens no viewer" no_viewer
  done_row
}

build_done() { e2e_pictavo_build_ended "$grid" pics; }
# The grid's second cell shows the JPEG's thumbnail (navy to orange: more red
# than green; not the grid's grey, nor a window not painted yet).
second_cell() {
  local p
  p=$(e2e_pixel 384 135)
  [ ${#p} -eq 6 ] && [ $((16#${p:0:2})) -gt $((16#${p:2:2} + 16)) ]
}
second_cell_or_end() { second_cell || build_done; }
# The folder's last cell, the nineteenth (the fourth of the fourth row), is
# drawn: the grid holds the whole folder on one screen, and no cell moves
# while it builds.
last_cell() {
  local p
  p=$(e2e_pixel 891 888)
  [ -n "$p" ] && [ "$p" != 808080 ]
}
# key_changes KEY LOOK: KEY typed in the grid changes what it shows (the look
# LOOK taken before).
key_changes() {
  xdotool key "$1"
  e2e_handled "$pid" && e2e_looks_other "$grid" "$2"
}
# The build has ended as it should, on the folder's last file: the folder's
# name in the caption, the last cell drawn, and the last file selected (the
# build selects each file in turn for its cell, so a file selected on the
# way would have given the cells after it other files): Alt, the next file,
# changes nothing the grid shows, where Ctrl, the file before, does. Leaves
# the file before the last one selected.
ended_on_last_file() {
  local look=$E2E_OUT/.built.ppm
  build_done && e2e_handled "$pid" || return 1
  if ! e2e_until 30 last_cell; then
    echo "e2e: the build ended without the folder's last cell" >&2
    return 1
  fi
  front "$grid" "the grid after its build"
  e2e_look "$grid" "$look"
  if key_changes alt "$look"; then
    echo "e2e: Alt stepped the grid's selection on: the build did not end on the folder's last file" >&2
    return 1
  fi
  if ! key_changes ctrl "$look"; then
    echo "e2e: Ctrl changed nothing the grid shows: the keys do not reach it" >&2
    return 1
  fi
}
# build_ended_first WHEN: the build ended before what the row tries could be
# done while it ran. A build that ended as it should (a machine that decoded
# the photos faster than the program handled the clicks) leaves nothing to
# try on this run, and the test ends as skipped, saying so; one that ended
# otherwise (early, or not on the last file) fails it.
build_ended_first() {
  check "the build that ended $1 ended on the folder's last file" ended_on_last_file
  e2e_skip "the build ended $1, as it should (on its last file, every cell drawn): this run could try nothing while it ran"
}
# held_past_the_end X Y WHAT: a press of the left button on WHAT at (X, Y)
# while the grid builds, held until the build has ended and released there.
# WHAT was disabled when it was pressed: the release does nothing, the grid
# shows what it showed before it, the program runs on, and the build ended
# on the folder's last file.
held_past_the_end() {
  local x=$1 y=$2 what=$3 look=$E2E_OUT/.held.ppm released
  check "the press on $what reaches the program" e2e_press_reaching "$pid" "$E2E_OUT/Pictavo.log" "$x" "$y"
  if build_done; then
    xdotool mouseup 1
    build_ended_first "before the program had handled the press on $what"
  fi
  e2e_shot "$CELL-pressed"
  e2e_wait_until 600 "the build ends" build_done
  check "the program has handled the build's end" e2e_handled "$pid"
  check "the build draws the folder's last cell" e2e_until 30 last_cell
  e2e_look "$grid" "$look"
  released=$(e2e_releases "$E2E_OUT/Pictavo.log")
  xdotool mouseup 1
  check "the program has handled the release on $what" e2e_handled "$pid"
  check "the release on $what reaches the program" [ "$(e2e_releases "$E2E_OUT/Pictavo.log")" -gt "$released" ]
  check "the program runs on after the release on $what" e2e_running "$pid"
  check "the release on $what after the build changes nothing the grid shows" e2e_looks_as "$grid" "$look"
  check "no viewer after the release on $what" no_viewer
  check "no menu after the release on $what" no_menu
  check "the build ended on the folder's last file" ended_on_last_file
}
case_build() {
  # While the build runs, the grid takes no click: a click on the show button
  # (which started a second build, a crash), a double click on a drawn cell
  # (which opened the viewer) and a right click on the file list (which
  # opened its menu) do nothing.
  row clicks-during-build
  e2e_wait_until 120 "the build draws the second cell" second_cell_or_end
  build_done && build_ended_first "before its cells could be clicked"
  check "the show button's click reaches the program" \
    e2e_clicks_reaching "$pid" "$E2E_OUT/Pictavo.log" 1 32 481
  check "a double click on the second cell reaches the program" \
    e2e_clicks_reaching "$pid" "$E2E_OUT/Pictavo.log" 2 384 135
  check "a right click on the file list reaches the program" \
    e2e_clicks_reaching "$pid" "$E2E_OUT/Pictavo.log" 1 60 300 3
  # The program has handled the clicks: when the build still runs, it had
  # them while it ran.
  build_done && build_ended_first "before the program had handled the clicks"
  e2e_shot during-build
  check "the double click during the build opens no viewer" no_viewer
  check "the right click during the build opens no menu" no_menu

  # A press on a drawn cell during the build, released after its end, selects
  # nothing (it selected the cell and brought the grid back to it).
  row cell-pressed-past-the-build
  held_past_the_end 638 135 "the third cell"
  check "the grid shows" e2e_pictavo_third_cell
  # Built, the grid takes clicks: a double click opens the viewer.
  open_viewer 384
  close_viewer
  done_row

  # The start's build of the program started again: a press on the exit
  # image during it, released after its end, does not end the program.
  row exit-pressed-past-the-build
  e2e_stop "$pid"
  "$INICTL" set "$db/resource/Morvane.INI" Settings dest "$E2E_PICS"
  QT_LOGGING_RULES=$E2E_INPUT_LOG e2e_launch_pictavo "$db"
  pid=$E2E_PID grid=$E2E_WIN
  e2e_wait_until 120 "the build draws the second cell" second_cell_or_end
  build_done && build_ended_first "before its exit image could be pressed"
  held_past_the_end 88 515 "the exit image"
  done_row
}

case_menukey() {
  # The Menu key in the viewer and in the GIF window opens no menu; the next
  # Esc closes the viewer.
  for at in 384 638; do
    row "menu-key-$at"
    open_viewer "$at"
    xdotool key Menu
    check "the program has handled the Menu key" e2e_handled "$pid"
    check "the Menu key opens no menu" no_menu
    close_viewer
    done_row
  done
}

screen_covered() { viewer_shown && [ "$(e2e_window_size "$grid")" = "$(e2e_screen_size)" ]; }
case_fullscreen() {
  # The window manager takes full screen away from the viewer (IceWM's
  # Alt+F11; openbox binds no key to it: a pager's request): the program asks
  # for it again, and the viewer covers the screen.
  row viewer-full-screen-toggle
  open_viewer 384
  if [ "$(e2e_wm)" = icewm ]; then
    xdotool key alt+F11
  else
    wmctrl -i -r "$grid" -b remove,fullscreen
  fi
  check "the window manager handles the toggle" e2e_wm_sync "$grid"
  check "the program has handled the toggle" e2e_handled "$pid"
  check "the viewer covers the screen after the toggle" e2e_until 30 screen_covered
  viewer_front "the viewer after the full-screen toggle"
  e2e_shot full-screen-toggled
  close_viewer
  done_row
}

# ---- the program held up while the user turns to another program ----
# The program held up (as a very busy machine holds it) from just before the
# user's action in it until the user has turned to another program (a plain
# Qt window over the grid, the window the user had before the program): by
# one Alt+Tab under openbox, and under IceWM by a click on its task button,
# or by Alt+Tab where the program covers the taskbar (IceWM's switcher
# offers the grid before it from a dialog). What the program does for that
# action once it runs again leaves the other program in front with the keys
# and the letters typed, and raises none of its windows over it: the link
# name dialog's Cancel closes it; Settings made full screen by the window
# manager take their own size back; Esc closes the viewer and the GIF
# window; the program minimised and brought back by the window manager's
# list of windows or its taskbar entry (IceWM) comes back whole; the Menu's
# Add opens the link name dialog.
late_other='' late_file=''
late_start() {
  e2e_typist "$E2E_HOME/typed.txt" "Typing program"
  late_other=$E2E_TYPIST_WIN late_file=$E2E_HOME/typed.txt
  # Clear of what the rows click: the Menu, the cells, the link name
  # dialog's Cancel, Settings' buttons; across Settings' bottom edge.
  xdotool windowmove "$late_other" 200 600
  e2e_wait_until 30 "the other program stands where it was moved" e2e_stands_near "$late_other" 200 600
}
# The user had the other program, then comes to the grid.
late_from_other() {
  e2e_focus "$late_other" || fail "the other program does not come in front"
  e2e_focus "$grid" || fail "the grid does not come in front from the other program"
  front "$grid" "the grid after the other program"
  check "the program has handled its activation" e2e_handled "$pid"
}
# late_against_floor TURN FAULTS: the row's faults (e2e_left_faults), each
# accepted where a plain Qt program opening a dialog for a key on the same
# steps (TURN) goes wrong the same way, else failed.
late_against_floor() {
  local turn=$1 faults=$2 floor_file=$E2E_HOME/floor.txt floor_pid floor_win floor_dialog plain='' kind left=''
  [ -n "$faults" ] || return 0
  "${BUILD:?}/tests/e2e/e2e_typist" "$floor_file" --title "Qt dialog program" --dialog-on-return \
    >"$E2E_OUT/typist-floor.log" 2>&1 &
  floor_pid=$!
  E2E_PIDS+=("$floor_pid")
  if floor_win=$(e2e_wait_window '^Qt dialog program$' 60); then
    # Across the other program's top edge, as the program's windows stand;
    # the other program was the last the user had before the plain one.
    xdotool windowmove "$floor_win" 230 560
    if e2e_until 30 e2e_stands_near "$floor_win" 230 560 && e2e_focus "$late_other" && e2e_focus "$floor_win" &&
      e2e_until 30 e2e_in_front "$floor_win" && e2e_handled "$floor_pid" &&
      e2e_late "$floor_pid" "$late_other" "$turn" xdotool key Return &&
      floor_dialog=$(e2e_wait_output 30 "the plain Qt program's dialog" e2e_find_window '^Qt dialog$'); then
      plain=$(e2e_left_faults "$late_other" "$late_file" "$floor_pid" "$floor_win" "$floor_dialog")
    else
      plain="steps: the plain Qt program's row could not be taken as meant"
    fi
  else
    plain="steps: the plain Qt program does not start"
  fi
  e2e_shot "$CELL-floor"
  kill -KILL "$floor_pid" 2>/dev/null || true
  for kind in $(printf '%s\n' "$faults" | sed -n 's/^\([a-z]*\): .*/\1/p' | sort -u); do
    printf '%s\n' "$plain" | grep "^$kind: " >/dev/null || left+=" $kind"
  done
  if [ -z "$left" ]; then
    e2e_row ACCEPTED "$CELL under $(e2e_wm): the plain Qt program does the same on these steps:"
  else
    echo "e2e: FAILED: $CELL under $(e2e_wm): not so for the plain Qt program:$left" >&2
    E2E_FAILED=1
  fi
  printf '%s\n' "$faults" | sed 's/^/    /' >&2
  [ -z "$plain" ] || printf '%s\n' "$plain" | sed 's/^/    plain Qt program: /' >&2
  # The user back with the other program, as the row left it.
  e2e_focus "$late_other" || true
}
# late TURN ACTION...: the row's steps (e2e_late).
late() {
  local turn=$1
  shift
  check "the row is taken as meant" e2e_late "$pid" "$late_other" "$turn" "$@"
}
# left_with WINDOW...: the other program keeps the keys and the letters, no
# WINDOW stands over it (e2e_left_with).
left_with() { e2e_left_with "$CELL" "$late_other" "$late_file" "$pid" "$@"; }
# The window manager and the program have handled what came before, and
# what each did in answer to the other.
late_settled() {
  e2e_wm_sync "$late_other" && e2e_handled "$pid" && e2e_wm_sync "$late_other" && e2e_handled "$pid"
}
# late_back WINDOW: the user comes back to the program's WINDOW.
late_back() {
  e2e_focus "$1" || fail "the program's window does not come in front after the other program"
  front "$1" "the program's window after the other program"
}
# late_cancel DIALOG X Y: the dialog's Cancel (at X,Y in it) closes it, and
# the user comes back to the grid (the window manager may give the keys to
# the other program as the dialog goes).
late_cancel() {
  xdotool mousemove --window "$1" "$2" "$3" click 1
  e2e_wait_until 30 "Cancel closes the dialog" hidden "$1"
  late_back "$grid"
}
# The program minimised and brought back while it is held up (HOW: window,
# entry), looked at a moment.
late_restore() {
  if [ "$1" = window ]; then
    e2e_list_restore "$grid" "$late_other" || fail "the window manager's list of windows does not bring the program back"
  else
    # shellcheck disable=SC2046 # X and Y
    xdotool mousemove $(e2e_centre "$late_button") click 1
  fi
  e2e_until 30 shown "$grid" || fail "the window manager does not show the held-up program again"
  e2e_nap 1.5 # the user looks at the program
}
case_late() {
  local dialog_turn=alt-tab1 settings_turn=alt-tab1 how
  if [ "$(e2e_wm)" = icewm ]; then
    dialog_turn=entry settings_turn=alt-tab2
  fi
  late_start

  row late-add-cancel
  late_from_other
  open_add
  late "$dialog_turn" xdotool mousemove --window "$edit" 240 68 click 1
  check "the held-up Cancel closes the link name dialog" e2e_until 30 hidden "$edit"
  left_with "$grid"
  late_back "$grid"
  done_row

  # IceWM makes the window with the keys full screen by Alt+F11; openbox
  # binds no key to it: a pager's request.
  row late-settings-full-screen
  late_from_other
  open_settings
  if [ "$(e2e_wm)" = icewm ]; then
    late "$settings_turn" xdotool key alt+F11
  else
    late "$settings_turn" wmctrl -i -r "$settings" -b add,fullscreen
  fi
  check "Settings take their own size back" e2e_until 30 e2e_net_state_lacks "$settings" _NET_WM_STATE_FULLSCREEN
  check "the program and the window manager have handled it" late_settled
  # Settings stay on top of other windows, across the other program's top
  # edge as before the row; the grid stays under it.
  left_with "$grid"
  late_back "$settings"
  late_cancel "$settings" $(((6840 + 427) / 15)) $(((3240 + 187) / 15))
  done_row

  for at in 384 638; do
    row "late-esc-$at"
    late_from_other
    open_viewer "$at"
    late alt-tab1 xdotool key Escape
    check "the held-up Esc closes the viewer" e2e_until 30 no_viewer
    left_with "$grid"
    late_back "$grid"
    done_row
  done

  for how in window entry; do
    [ "$how" = entry ] && [ "$(e2e_wm)" != icewm ] && continue # openbox has no taskbar
    row "late-restore-$how"
    late_from_other
    if [ "$how" = entry ]; then
      late_button=$(e2e_icewm_button_beside "$late_other") || {
        fail "the program's task button is not found"
        exit 1
      }
    fi
    e2e_minimise "$grid"
    check "the program is minimised" e2e_until 30 e2e_is_iconic "$grid"
    check "the program has handled its minimise" e2e_handled "$pid"
    late alt-tab1 late_restore "$how"
    left_with "$grid"
    late_back "$grid"
    done_row
  done

  # The Menu clicked and Add picked by its keys, typed ahead: the program
  # reads them once it runs, before its Menu shows or after (then they go to
  # the grid, and the row could not be tried). Last, as the keys may have
  # acted in the grid.
  # A dialog opening is Qt's own to activate (as every modal window it
  # shows): what the plain Qt program does on the same steps is accepted,
  # and said.
  row late-add-open
  late_from_other
  late "$dialog_turn" xdotool mousemove 96 467 click 1 key Down Return
  if edit=$(e2e_wait_output 30 "link name dialog" edit_window 92); then
    e2e_shot late-add-open-left
    late_against_floor "$dialog_turn" "$(e2e_left_faults "$late_other" "$late_file" "$pid" "$grid" "$edit")"
    late_back "$edit"
    late_cancel "$edit" 240 68
    done_row
  else
    e2e_row SKIPPED "late-add-open under $(e2e_wm): the program read the keys typed ahead before its Menu showed"
  fi
}

case "$CASE" in
settings | viewer | gif | add | grid | about | away | waiting | doubleclick | build | menukey | fullscreen | window_list | late)
  "case_$CASE"
  ;;
*)
  echo "e2e: unknown case '$CASE'" >&2
  exit 2
  ;;
esac

e2e_stop "$pid"
e2e_done "e2e_pictavo_wm_$CASE"
