#!/usr/bin/env bash
# Boxes and dialogs against the window manager, as users try them: for each
# program a box or dialog it shows, and each action a user takes while it
# waits (its own minimise, a minimise and restore of the program from its
# taskbar entry, a click on the window under it, one Alt+Tab, Alt+Tab away to
# another program and back, away and back through the program's taskbar
# entry and a click on the box, Alt+F4, Esc, Return, the Close of the
# program's taskbar entry; for a file dialog also the box it shows of its own
# for a name that names nothing; the picture browser's link name dialog away
# and back). In every cell the program still runs and has one taskbar entry,
# no window is blocked with nothing in front of it, the box comes back in
# front, active, and takes typed keys (Esc closes it), and then the window it
# belonged to is active again; no window of the program demands attention,
# and IceWM's taskbar shows no button beside the two programs' entries.
#
# Departures (cases depart_*): with a box waiting, the user turns to another
# program (Alt+Tab, a click, its taskbar entry; also with the program held
# up meanwhile; and after bringing back the minimised program while it was
# held up): the keys and the letters typed stay with that program, the box
# waits unanswered. And the link name dialog's Cancel after a visit to
# another program leaves the keys with the window in front
# (linkname_cancel).
. "$(dirname "$0")/lib.sh"
INSTALL=$1 BUILD=$2
e2e_setup "$3"
e2e_skin_border "$INSTALL"
INICTL=$BUILD/tools/inictl/inictl
zip_ready=''

# Another program to switch to with Alt+Tab.
xmessage -name other -title "Another program" "Another program" &
other_pid=$!
E2E_PIDS+=("$other_pid")
other=$(e2e_wait_window '^Another program$')

# The cases. Each has an opener that leaves the box open and sets PROG_PID
# (the program), OWNER (the window the box blocks) and BOX_TITLE (a regular
# expression), says what Return does to the box (RETURN_CLOSES) and where
# the window under it can be clicked beside the box (UNDER, X,Y in the
# window).

# The creator's folder dialog (Browse).
creator_pid=''
open_creator_folder() {
  if [ -z "$creator_pid" ] || e2e_ended "$creator_pid"; then
    e2e_start "$INSTALL/Tabulon Constructor JQ-01s"
    creator_pid=$E2E_PID
    creator_form=$(e2e_wait_pid_window "$creator_pid")
    e2e_settle "$creator_form"
  fi
  PROG_PID=$creator_pid OWNER=$creator_form BOX_TITLE='^Please select a folder\.$' RETURN_CLOSES=yes UNDER=850,150
  xdotool mousemove --window "$OWNER" 632 137 click 1
}

# The creator's box for a name too long for a folder: the name typed and
# the folder chosen once, then create.
creator_named=''
open_creator_box() {
  if [ -z "$creator_pid" ] || e2e_ended "$creator_pid" || [ "$creator_named" != "$creator_pid" ]; then
    open_creator_folder
    BOX=$(e2e_wait_output 90 "folder dialog" box_window)
    e2e_wait_until 60 "the folder dialog is in front" e2e_in_front "$BOX"
    xdotool key Return
    e2e_wait_until 60 "the folder dialog closes" e2e_no_window "$BOX_TITLE"
    e2e_wait_until 60 "the creator is active again" e2e_is_active "$creator_form"
    xdotool mousemove --window "$creator_form" 150 136 click 1
    xdotool type --delay 5 "$(printf 'n%.0s' $(seq 260))"
    creator_named=$creator_pid
  fi
  PROG_PID=$creator_pid OWNER=$creator_form BOX_TITLE='^Info$' RETURN_CLOSES=yes UNDER=850,150
  xdotool mousemove --window "$OWNER" 608 240 click 1
}

# The main program's Open dialog for a picture (Add, then Load Picture).
zav_pid=''
open_zav_picture() {
  if [ -z "$zav_pid" ] || e2e_ended "$zav_pid"; then
    e2e_database "$INSTALL" "$BUILD" Boxes --records 2 --pictures --seed 5
    e2e_start "$E2E_DB/Boxes"
    zav_pid=$E2E_PID
    zav_win=$(e2e_wait_window '^db: Boxes$')
    e2e_settle "$zav_win"
    e2e_skin_border "$INSTALL"
    e2e_click "$zav_win" 336 8
    e2e_settle "$zav_win"
  fi
  e2e_skin_border "$INSTALL"
  PROG_PID=$zav_pid OWNER=$zav_win BOX_TITLE='^Open$' RETURN_CLOSES=no UNDER=20,470
  e2e_click "$OWNER" 208 16
}

# The main program's question before a record is deleted (Delete on the
# button bar); Return answers Yes and deletes the shown record.
ask_pid=''
open_zav_delete() {
  if [ -z "$ask_pid" ] || e2e_ended "$ask_pid"; then
    e2e_database "$INSTALL" "$BUILD" Asks --records 4 --seed 6
    e2e_start "$E2E_DB/Asks"
    ask_pid=$E2E_PID
    ask_win=$(e2e_wait_window '^db: Asks$')
    e2e_settle "$ask_win"
  fi
  e2e_skin_border "$INSTALL"
  PROG_PID=$ask_pid OWNER=$ask_win BOX_TITLE='^Delete Record$' RETURN_CLOSES=yes UNDER=20,470
  e2e_click "$OWNER" 400 8
}

# The designer's font dialog: the "style" page of "Lists of objects", then
# Labels. It covers the tool window, so the click under it goes to the
# mock-up, which it blocks as well. Return takes the font shown.
designer_pid=''
open_designer_font() {
  designer_style_page
  PROG_PID=$designer_pid OWNER=$designer_tools BOX_TITLE='^Select Font$' RETURN_CLOSES=yes
  UNDER=40,440 UNDER_WINDOW=$designer_mock
  xdotool mousemove --window "$OWNER" 105 206 click 1
}
# The designer running, its style page shown.
designer_style_page() {
  if [ -z "$designer_pid" ] || e2e_ended "$designer_pid"; then
    e2e_database "$INSTALL" "$BUILD" Fonts --records 2 --seed 7
    e2e_first_run "$E2E_DB"
    e2e_standin "$E2E_DB"
    e2e_start_designer "$E2E_DB"
    designer_pid=$E2E_PID designer_mock=$E2E_MOCK designer_tools=$E2E_TOOLS
    e2e_settle "$designer_tools"
    xdotool mousemove --window "$designer_tools" 85 12 click 1
    e2e_settle "$designer_tools"
  fi
}

# RESTORE's error box: "Before Last" cannot replace the settings file (a
# folder stands in its place). The tool is started for each cell, as its
# run goes on after the box; the run then starts the stand-in program.
restore_db=''
open_restore_error() {
  if [ -z "$restore_db" ]; then
    e2e_database "$INSTALL" "$BUILD" Rewind --records 2 --seed 8
    restore_db=$E2E_DB
    e2e_standin "$restore_db"
    cp "$restore_db/resource/Morvane.INI" "$restore_db/resource/1.INI"
    rm "$restore_db/resource/Morvane.INI"
    mkdir "$restore_db/resource/Morvane.INI"
  fi
  if [ -n "${restore_pid:-}" ] && ! e2e_ended "$restore_pid"; then
    kill -KILL "$restore_pid"
    e2e_wait_until 60 "RESTORE ends" e2e_ended "$restore_pid"
  fi
  e2e_start "$restore_db/resource/RESTORE"
  restore_pid=$E2E_PID
  restore_win=$(e2e_wait_window '^Restore tool$')
  e2e_settle "$restore_win"
  PROG_PID=$restore_pid OWNER=$restore_win BOX_TITLE='^Tabulon Constructor JQ$' RETURN_CLOSES=yes UNDER=60,108
  xdotool mousemove --window "$OWNER" 300 108 click 1
}

# Skinzip's password box for a zip whose files are locked with one; the
# tool is started for each cell, as it ends once the install is refused.
open_skinzip_password() {
  if [ -z "$zip_ready" ]; then
    e2e_private_install "$INSTALL"
    mkdir -p "$E2E_HOME/zip"
    cp "$E2E_INSTALL/Skins/Graphite/"* "$E2E_HOME/zip/"
    (cd "$E2E_HOME/zip" && zip -q -X -P secret "$E2E_HOME/Locked.zip" ./*)
    "$INICTL" set "$E2E_INSTALL/Morvane.INI" Settings ZF1 Locked >/dev/null
    "$INICTL" set "$E2E_INSTALL/Morvane.INI" Settings ZF2 "$E2E_HOME/Locked.zip" >/dev/null
    zip_ready=yes
  fi
  # The tool of the cell before may still report the refused install.
  if [ -n "${zip_pid:-}" ] && ! e2e_ended "$zip_pid"; then
    kill -KILL "$zip_pid"
    e2e_wait_until 60 "Skinzip ends" e2e_ended "$zip_pid"
  fi
  e2e_start "$E2E_INSTALL/Skinzip"
  zip_pid=$E2E_PID
  # The box's owner is the status window, found once the box is there.
  PROG_PID=$zip_pid OWNER='' BOX_TITLE='^Skinzip$' RETURN_CLOSES=yes UNDER=40,60
}

# Skinpick's question before the skin it shows is deleted (Delete), with a
# fourth skin worn; Return answers Yes and deletes it, Skinpick then ends.
pick_pid=''
open_skinpick_question() {
  if [ -z "$zip_ready" ]; then
    e2e_private_install "$INSTALL"
    zip_ready=yes
  fi
  # No deletion while the creator or the designer runs.
  if [ -n "$creator_pid" ] && ! e2e_ended "$creator_pid"; then
    kill -KILL "$creator_pid"
    e2e_wait_until 60 "the creator ends" e2e_ended "$creator_pid"
  fi
  if [ -n "$designer_pid" ] && ! e2e_ended "$designer_pid"; then
    kill -KILL "$designer_pid"
    e2e_wait_until 60 "the designer ends" e2e_ended "$designer_pid"
  fi
  if [ -z "$pick_pid" ] || e2e_ended "$pick_pid"; then
    [ -d "$E2E_INSTALL/Skins/Spare" ] || cp -a "$E2E_INSTALL/Skins/Graphite" "$E2E_INSTALL/Skins/Spare"
    "$INICTL" set "$E2E_INSTALL/Morvane.INI" Settings Skinn Spare >/dev/null
    e2e_start "$E2E_INSTALL/Skinpick"
    pick_pid=$E2E_PID
    pick_win=$(e2e_wait_window '^Delete skin$')
    e2e_settle "$pick_win"
    e2e_skin_border "$E2E_INSTALL" Spare
  fi
  PROG_PID=$pick_pid OWNER=$pick_win BOX_TITLE='^Add Confirm$' RETURN_CLOSES=yes UNDER=100,20
  # Skinpick refuses while a ZAV or a Vuduzor of the user runs anywhere (one
  # of another test, or one still ending): it is asked once none runs.
  if ! e2e_until 100 no_blocking_program; then
    echo "e2e: Skinpick's Delete is refused while these run: $(blocking_programs | tr '\n' ' ')" >&2
  fi
  e2e_click "$OWNER" 50 80
}
blocking_programs() { # pid and program of each ZAV and Vuduzor running
  local exe
  for exe in $(find /proc -mindepth 2 -maxdepth 2 -name exe \( -ilname '*/zav' -o -ilname '*/vuduzor' \) 2>/dev/null); do
    echo "$(basename "$(dirname "$exe")") $(readlink "$exe" 2>/dev/null)"
  done
}
no_blocking_program() { [ -z "$(blocking_programs)" ]; }

# The box's window, once it is shown.
box_window() {
  local id
  for id in $(xdotool search --onlyvisible --name "$BOX_TITLE" 2>/dev/null); do
    [ "$id" != "$OWNER" ] && [ "$(e2e_window_pid "$id")" = "$PROG_PID" ] &&
      xprop -id "$id" _NET_WM_WINDOW_TYPE | grep _NET_WM_WINDOW_TYPE_DIALOG >/dev/null && echo "$id" && return 0
  done
  return 1
}

# True when the box is gone (closed, not only minimised).
box_gone() {
  ! e2e_is_shown "$BOX" && ! e2e_is_iconic "$BOX"
}

# Nothing is blocked with nothing in front: the box is shown, or every
# window of the program is out of sight (minimised with it).
nothing_blocked_alone() {
  local id
  e2e_is_shown "$BOX" && return 0
  for id in $(e2e_client_windows "$PROG_PID"); do
    e2e_is_shown "$id" && return 1
  done
  return 0
}

# The active window is the box or another program's.
not_blocked_active() {
  local active
  active=$(e2e_active)
  [ -n "$active" ] && { [ "$active" = "$BOX" ] || [ "$(e2e_window_pid "$active")" != "$PROG_PID" ]; }
}

# After the box: the window it belonged to is active again, or the box the
# program shows next (Skinzip reports a refused install).
owner_back() {
  local active
  active=$(e2e_active)
  [ "$active" = "$OWNER" ] && return 0
  [ -n "$active" ] && [ "$active" != "$BOX" ] && [ "$(e2e_window_pid "$active")" = "$PROG_PID" ] &&
    xprop -id "$active" _NET_WM_WINDOW_TYPE | grep _NET_WM_WINDOW_TYPE_DIALOG >/dev/null
}

# cell CASE ACTION
cell() {
  local name=$1 action=$2 what="$1/$2 under $(e2e_wm)" entry
  UNDER_WINDOW=''
  "open_$name"
  if ! BOX=$(e2e_wait_output 90 "box of $name" box_window); then
    e2e_x look root "$E2E_OUT/failed-$name-$action-open.png" || true
    exit 1
  fi
  [ -n "$OWNER" ] || OWNER=$(($(xprop -id "$BOX" WM_TRANSIENT_FOR | sed -n 's/.*# //p')))
  e2e_check "$what: the box is in front before the action" e2e_until 60 e2e_in_front "$BOX"
  e2e_check "$what: the program has one taskbar entry while the box waits" e2e_one_entry "$PROG_PID"
  entry=$(e2e_taskbar_windows "$PROG_PID" | grep -vx "$BOX" | head -1 || true)
  [ -n "$entry" ] || entry=$OWNER
  case $action in
    own-minimise)
      e2e_minimise "$BOX"
      # Either the minimise is refused or the program went with the box:
      # the window manager has handled it before the program's answer is
      # awaited.
      e2e_check "$what: the window manager handles the minimise" e2e_wm_sync "$other"
      e2e_check "$what: no window is blocked with nothing in front" e2e_until 30 nothing_blocked_alone
      e2e_restore "$entry"
      ;;
    program-minimise)
      e2e_minimise "$entry"
      e2e_check "$what: the program is minimised" e2e_until 30 e2e_is_iconic "$entry"
      e2e_check "$what: no window is blocked with nothing in front" e2e_until 30 nothing_blocked_alone
      e2e_restore "$entry"
      ;;
    click-under)
      xdotool mousemove --window "${UNDER_WINDOW:-$OWNER}" "${UNDER%,*}" "${UNDER#*,}" click 1
      ;;
    alt-tab)
      # With another program open, one Alt+Tab may go to it; never to a
      # window the box blocks.
      xdotool key alt+Tab
      e2e_check "$what: Alt+Tab leaves no blocked window active" e2e_until 30 not_blocked_active
      e2e_restore "$entry"
      ;;
    alt-tab-away)
      e2e_check "$what: the other program comes in front" e2e_focus "$other"
      xdotool key alt+Tab
      ;;
    away-entry-click)
      # Away to the other program, back through the program's taskbar
      # entry, then a click on the box as it shows.
      e2e_check "$what: the other program comes in front" e2e_focus "$other"
      e2e_restore "$entry"
      e2e_check "$what: the box shows after the entry" e2e_until 30 e2e_is_shown "$BOX"
      e2e_check "$what: the window manager has handled the entry" e2e_wm_sync "$other"
      xdotool mousemove --window "$BOX" 4 4 click 1
      ;;
    alt-f4 | escape | return | taskbar-close)
      case $action in
        alt-f4) xdotool key alt+F4 ;;
        escape) xdotool key Escape ;;
        return) xdotool key Return ;;
        # The Close of the program's entry: the box's cancel.
        taskbar-close) e2e_wm_close "$entry" ;;
      esac
      if [ "$action" != return ] || [ "$RETURN_CLOSES" = yes ]; then
        if ! e2e_until 30 box_gone; then
          echo "e2e: FAILED: $what: the box closes (box $BOX, shown: $(xdotool search --onlyvisible --name "$BOX_TITLE" | tr '\n' ' '))" >&2
          E2E_FAILED=1
          e2e_x look root "$E2E_OUT/failed-$name-$action.png" || true
          xdotool key Escape
        fi
        e2e_check "$what: the window it belonged to is active again" e2e_until 30 owner_back
        e2e_check "$what: the program still runs" kill -0 "$PROG_PID"
        e2e_check "$what: the program has one taskbar entry" e2e_one_entry "$PROG_PID"
        return 0
      fi
      ;;
  esac
  if ! e2e_until 60 e2e_in_front "$BOX"; then
    echo "e2e: FAILED: $what: the box is not in front and active (active $(e2e_active), box $BOX)" >&2
    E2E_FAILED=1
    e2e_x look root "$E2E_OUT/failed-$name-$action.png" || true
    # The cell has failed; the box is brought back to go on with the next.
    e2e_focus "$BOX" || true
  fi
  e2e_check "$what: the program still runs" kill -0 "$PROG_PID"
  e2e_check "$what: the program has one taskbar entry" e2e_one_entry "$PROG_PID"
  calm "$what"
  e2e_screenshot root "$name-$action"
  # The box takes typed keys: Escape closes it.
  xdotool key Escape
  e2e_check "$what: Escape closes the box" e2e_until 30 box_gone
  e2e_check "$what: the window it belonged to is active again" e2e_until 30 owner_back
  calm "$what, the box answered"
}

# calm WHAT: once the window manager has handled what came before, no
# window of the program demands attention, and IceWM's taskbar shows the
# program's entry and the other program's only (a window demanding
# attention would have a flashing button of its own).
calm() {
  e2e_check "$1: the window manager has handled what came before" e2e_wm_sync "$other"
  e2e_check "$1: no window of the program demands attention" e2e_no_attention "$PROG_PID"
  e2e_check "$1: the taskbar shows two entries, the program's and the other program's" e2e_task_buttons 2
}

# ---- the picture browser's link name dialog ----
# With the dialog waiting (Menu, Add), away to the other program and back by
# Alt+Tab, or by the program's taskbar entry and a click on the dialog: the
# dialog is in front with the keys (a typed letter lands in it), and nothing
# demands attention. Whether the grid comes in front with it is the window
# manager's choice, as for a plain program (openbox brings it, IceWM leaves
# it where it stood).
linkname_cell() {
  local action=$1 what="pictavo_linkname/$1 under $(e2e_wm)" grid
  if [ -z "${pictavo_pid:-}" ] || e2e_ended "$pictavo_pid"; then
    e2e_pictavo_folder "$INSTALL" "$BUILD" Links
    e2e_start_pictavo "$E2E_DB"
    pictavo_pid=$E2E_PID pictavo_grid=$E2E_WIN
  fi
  PROG_PID=$pictavo_pid grid=$pictavo_grid
  e2e_check "$what: the grid is in front for the Menu" e2e_focus "$grid"
  e2e_wait_until 30 "the browser has handled its activation" e2e_handled "$PROG_PID"
  xdotool mousemove 96 467 click 1
  e2e_wait_until 30 "the Menu opens" e2e_popup "$PROG_PID"
  xdotool key Down Return
  BOX=$(e2e_wait_output 30 "link name dialog" e2e_sized_window "$PROG_PID" 284x92) || exit 1
  e2e_check "$what: the dialog is in front when it opens" e2e_until 30 e2e_in_front "$BOX"
  e2e_check "$what: the other program comes in front" e2e_focus "$other"
  e2e_check "$what: the other program stands over the grid" e2e_until 30 e2e_not_below "$other" "$grid"
  case $action in
    alt-tab-away) xdotool key alt+Tab ;;
    away-entry-click)
      e2e_restore "$grid"
      e2e_check "$what: the dialog shows after the entry" e2e_until 30 e2e_is_shown "$BOX"
      e2e_check "$what: the window manager has handled the entry" e2e_wm_sync "$other"
      xdotool mousemove --window "$BOX" 4 4 click 1
      ;;
  esac
  e2e_check "$what: the dialog is in front with the keys" e2e_until 60 e2e_in_front "$BOX"
  calm "$what"
  e2e_look "$BOX" "$E2E_OUT/linkname-before.ppm"
  xdotool type q
  e2e_check "$what: a letter typed lands in the dialog" \
    e2e_until 30 e2e_looks_other "$BOX" "$E2E_OUT/linkname-before.ppm" 40
  e2e_screenshot root "pictavo_linkname-$action"
  # Cancel (what the grid does after it is the browser's own tests').
  xdotool mousemove --window "$BOX" 240 68 click 1
  e2e_check "$what: Cancel closes the dialog" e2e_until 30 box_gone
}

# ---- the boxes a file dialog shows of its own ----
# A name typed in the file dialog that names nothing: the dialog's own box
# ("File not found", "Directory not found") waits over it like every box.
# The dialog is opened by the case's opener (BOX is then the dialog).

# The box the file dialog shows of its own, once it is shown.
inner_window() {
  local id
  for id in $(xdotool search --onlyvisible --name "$BOX_TITLE" 2>/dev/null); do
    [ "$id" != "$BOX" ] && [ "$(e2e_window_pid "$id")" = "$PROG_PID" ] &&
      [ "$(($(xprop -id "$id" WM_TRANSIENT_FOR | sed -n 's/.*# //p')))" = "$BOX" ] && echo "$id" && return 0
  done
  return 1
}
inner_gone() {
  ! e2e_is_shown "$INNER" && ! e2e_is_iconic "$INNER"
}
# Nothing is blocked with nothing in front: the box is shown, or every
# window of the program is out of sight.
inner_not_alone() {
  local id
  e2e_is_shown "$INNER" && return 0
  for id in $(e2e_client_windows "$PROG_PID"); do
    e2e_is_shown "$id" && return 1
  done
  return 0
}

# inner_cell CASE ACTION: the file dialog of CASE, a missing name typed, and
# ACTION taken while the dialog's box waits: its own minimise (no entry of
# its own offers one: a pager's request), the program minimised from its
# entry and restored, a click on the dialog under it, the Close of the
# program's entry. Then the box is in front, takes the keys (Esc answers it),
# the dialog takes them after it, and Esc closes the dialog.
inner_cell() {
  local name=$1 action=$2 what="$1/$2 (the file dialog's own box) under $(e2e_wm)" entry
  UNDER_WINDOW=''
  "open_$name"
  if ! BOX=$(e2e_wait_output 90 "file dialog of $name" box_window); then
    e2e_x look root "$E2E_OUT/failed-inner-$name-$action-open.png" || true
    exit 1
  fi
  e2e_check "$what: the file dialog is in front" e2e_until 60 e2e_in_front "$BOX"
  entry=$(e2e_taskbar_windows "$PROG_PID" | grep -vx "$BOX" | head -1 || true)
  [ -n "$entry" ] || entry=$OWNER
  xdotool type --delay 20 "no-such-name"
  xdotool key Return
  if ! INNER=$(e2e_wait_output 60 "the file dialog's own box" inner_window); then
    e2e_x look root "$E2E_OUT/failed-inner-$name-$action-box.png" || true
    exit 1
  fi
  e2e_check "$what: the box is in front before the action" e2e_until 60 e2e_in_front "$INNER"
  e2e_check "$what: the box has no taskbar entry of its own" e2e_one_entry "$PROG_PID"
  e2e_check "$what: the box is modal to the window manager" e2e_net_state_has "$INNER" _NET_WM_STATE_MODAL
  case $action in
    own-minimise)
      e2e_minimise "$INNER"
      e2e_check "$what: the window manager handles the minimise" e2e_wm_sync "$other"
      e2e_check "$what: no window is blocked with nothing in front" e2e_until 30 inner_not_alone
      e2e_restore "$entry"
      ;;
    program-minimise)
      e2e_minimise "$entry"
      e2e_check "$what: the program is minimised" e2e_until 30 e2e_is_iconic "$entry"
      e2e_check "$what: no window is blocked with nothing in front" e2e_until 30 inner_not_alone
      e2e_restore "$entry"
      ;;
    click-under)
      xdotool mousemove --window "$BOX" 20 20 click 1
      ;;
    taskbar-close)
      e2e_wm_close "$entry"
      e2e_check "$what: the taskbar's Close answers the box" e2e_until 30 inner_gone
      ;;
  esac
  if [ "$action" != taskbar-close ]; then
    if ! e2e_until 60 e2e_in_front "$INNER"; then
      echo "e2e: FAILED: $what: the box is not in front and active (active $(e2e_active), keys $(xdotool getwindowfocus 2>/dev/null), box $INNER)" >&2
      E2E_FAILED=1
      e2e_x look root "$E2E_OUT/failed-inner-$name-$action.png" || true
      e2e_focus "$INNER" || true
    fi
    e2e_check "$what: the program has one taskbar entry" e2e_one_entry "$PROG_PID"
    e2e_screenshot root "inner-$name-$action"
    xdotool key Escape
    e2e_check "$what: Escape answers the box" e2e_until 30 inner_gone
  fi
  e2e_check "$what: the file dialog takes the keys after its box" e2e_until 30 e2e_in_front "$BOX"
  e2e_check "$what: the program still runs" kill -0 "$PROG_PID"
  xdotool key Escape
  e2e_check "$what: Escape closes the file dialog" e2e_until 30 box_gone
  e2e_check "$what: the window it belonged to is active again" e2e_until 30 owner_back
}

# ---- departures: from a waiting box to another program ----
# With a box waiting and another program's window over the window the box
# blocks (a plain Qt program, e2e_typist, that writes down the letters it
# gets), the user turns to the other program: by Alt+Tab after a pause on
# the box, Alt held until the window manager's switcher shows
# (alt-tab-pause), by a quick double Alt+Tab from the other program to the
# box and straight back (alt-tab-double), by a click on the other
# program (click) or on its taskbar entry (entry; IceWM: openbox has no
# taskbar, the row says it is skipped); each also with the program stopped
# (SIGSTOP) before the switch and continued a moment after the other
# program is active (stopped-*), as a busy machine holds a program up; and
# with the program minimised and held up, the user brings it back (by the
# window manager's list of windows or its taskbar entry) and then clicks the
# other program before it runs again (late-restore-*, see late_restore). Once
# the window manager and the program have handled the switch, the other
# program is in front with the keys and stands over the window the box
# blocks, and the letters typed reach it; the box still waits, unanswered,
# no record is deleted and the program runs.
#
# A plain Qt program is the floor: where the other program loses the keys
# or the letters, the same steps are taken with a plain Qt program's question
# box (e2e_typist --box, case plainqt), and what the plain program does too
# is accepted, and said so in the output. Case plainqt's own rows fail only
# where they could not be taken as meant; what the plain program does is
# said.
TYPIST=$BUILD/tests/e2e/e2e_typist
LETTERS=hey

# typist_start FILE TITLE [--box]: a typing program; sets T_PID and T_WIN.
typist_start() {
  local file=$1 title=$2
  shift 2
  "$TYPIST" "$file" --title "$title" "$@" >"$E2E_OUT/typist-${title// /-}.log" 2>&1 &
  T_PID=$!
  E2E_PIDS+=("$T_PID")
  T_WIN=$(e2e_wait_window "^$title\$" 60) || exit 1
}

# The other program the user turns to, started once.
typing_pid='' typing_win='' typing_file=$E2E_HOME/typed.txt
typing_start() {
  if [ -n "$typing_pid" ] && ! e2e_ended "$typing_pid"; then return 0; fi
  typist_start "$typing_file" "Typing program"
  typing_pid=$T_PID typing_win=$T_WIN
  e2e_settle "$typing_win"
}
typed() { cat "$typing_file" 2>/dev/null || true; }
typed_is() { [ "$(typed)" = "$1" ]; }

# geometry ID: "X Y WIDTH HEIGHT" of the window on the screen.
geometry() { e2e_geometry "$1"; }
# inside X Y ID: the point lies in the window.
inside() {
  local x y w h
  read -r x y w h < <(geometry "$3")
  [ "$w" -gt 0 ] && [ "$1" -ge "$x" ] && [ "$1" -lt $((x + w)) ] && [ "$2" -ge "$y" ] && [ "$2" -lt $((y + h)) ]
}
# The point where the user clicks the other program: its line edit.
typing_point() {
  local x y w h
  read -r x y w h < <(geometry "$typing_win")
  echo "$((x + w / 2)) $((y + h / 2))"
}
# overlaps A B: the two windows overlap on the screen.
overlaps() {
  local ax ay aw ah bx by bw bh
  read -r ax ay aw ah < <(geometry "$1")
  read -r bx by bw bh < <(geometry "$2")
  [ "$ax" -lt $((bx + bw)) ] && [ "$bx" -lt $((ax + aw)) ] && [ "$ay" -lt $((by + bh)) ] && [ "$by" -lt $((ay + ah)) ]
}
# The other program's window overlaps the window the box blocks, its line
# edit clear of the box.
typing_placed() {
  local px py
  read -r px py < <(typing_point)
  overlaps "$typing_win" "$OVER" && ! inside "$px" "$py" "$BOX"
}
# typing_over_owner: the other program moved over the bottom edge of the
# window the box blocks, its line edit below that window where the screen
# leaves room (for a click on it while the program's windows are in front).
typing_over_owner() {
  local x y w h
  read -r x y w h < <(geometry "$OVER")
  x=$((x + 30)) y=$((y + h - 30))
  [ "$y" -le 900 ] || y=900
  xdotool windowmove "$typing_win" "$x" "$y"
  e2e_until 30 typing_near "$x" "$y" && typing_placed
}
# typing_near X Y: the other program's window stands at X,Y (its frame or
# its client area, as the window manager takes a move).
typing_near() {
  local x y w h
  read -r x y w h < <(geometry "$typing_win")
  [ $((x - $1)) -ge -40 ] && [ $((x - $1)) -le 40 ] && [ $((y - $2)) -ge -40 ] && [ $((y - $2)) -le 40 ]
}
# shown_at X Y: the managed window the screen shows at the point.
shown_at() { e2e_x at "$1" "$2" 2>/dev/null; }
# typing_over_owner_shown: where the other program's window overlaps the
# window the box blocks, the screen shows the other program.
typing_over_owner_shown() {
  local x y
  read -r x y < <(e2e_overlap "$typing_win" "$OVER") || return 1
  [ "$(shown_at "$x" "$y")" = "$typing_win" ]
}

# IceWM's task button of the other program (e2e_icewm_button_of).
typing_button=''
# button_point ID: the centre of a task button on the screen.
button_point() { e2e_centre "$1"; }

# The window manager's window switcher (Alt held after Tab) is on the
# screen: openbox's focus cycle pop-up, IceWM's switch window.
switcher_shown() {
  [ -n "$(xdotool search --onlyvisible --classname '^(OPENBOX_FOCUS_CYCLE_POPUP|switch)$' 2>/dev/null)" ]
}

# active_at_once ID: waits, looking again at once rather than after a
# pause, until the window is the active one; status 1 when it is not after
# the usual limit.
active_at_once() {
  local end=$((SECONDS + 30 * E2E_WAIT_SCALE))
  until e2e_is_active "$1"; do
    [ "$SECONDS" -lt "$end" ] || return 1
  done
}

# settled: the window manager and the program have handled what came
# before: the switch, the program's answer to it, the window manager's to
# that.
settled() {
  e2e_wm_sync "$typing_win" && e2e_handled "$PROG_PID" && e2e_wm_sync "$typing_win" && e2e_handled "$PROG_PID"
}

# Records in a database: the record folders holding their extras file.
record_count() {
  find "$1/resource/folder" -mindepth 2 -maxdepth 2 -name '*_db.txt' 2>/dev/null | wc -l
}

# The boxes left waiting, one per case: the program, the window it
# blocks, the box, the database whose records count (if any).
declare -A D_PID D_OWNER D_OVER D_BOX D_DB
# depart_open CASE: the case's box waiting (opened when it is not) and in
# front; sets PROG_PID, OWNER, OVER (the window the other program overlaps:
# the one the box blocks, or the one the user sees of the program where the
# box covers that), BOX and DB.
depart_open() {
  local name=$1
  PROG_PID=${D_PID[$name]:-} OWNER=${D_OWNER[$name]:-} OVER=${D_OVER[$name]:-} BOX=${D_BOX[$name]:-}
  DB=${D_DB[$name]:-}
  if [ -z "$BOX" ] || e2e_ended "$PROG_PID" || box_gone; then
    UNDER_WINDOW='' DB=''
    "dopen_$name"
    if ! BOX=$(e2e_wait_output 90 "box of $name" "${BOX_FINDER:-box_window}"); then
      e2e_x look root "$E2E_OUT/failed-$name-open.png" || true
      exit 1
    fi
    [ -n "$OWNER" ] || OWNER=$(($(xprop -id "$BOX" WM_TRANSIENT_FOR | sed -n 's/.*# //p')))
    OVER=${UNDER_WINDOW:-$OWNER}
    D_PID[$name]=$PROG_PID D_OWNER[$name]=$OWNER D_OVER[$name]=$OVER D_BOX[$name]=$BOX D_DB[$name]=$DB
  fi
  BOX_FINDER=''
  e2e_check "$name: the box comes in front" e2e_focus "$BOX"
  e2e_check "$name: the box is in front with the keys" e2e_until 60 e2e_in_front "$BOX"
  e2e_check "$name: the program has handled its box" settled
}

# The delete question of either edition (Delete on the button bar, at the
# same place of the client area), in a database with records enough for a
# row to delete one each.
delete_pid=''
delete_open() { # NAME EDITION
  if [ -z "$delete_pid" ] || e2e_ended "$delete_pid"; then
    e2e_database "$INSTALL" "$BUILD" "$1" --edition "$2" --records 12 --seed 9
    e2e_start "$E2E_DB/$1"
    delete_pid=$E2E_PID
    delete_win=$(e2e_wait_window "^db: $1\$")
    e2e_settle "$delete_win"
  fi
  PROG_PID=$delete_pid OWNER=$delete_win BOX_TITLE='^Delete Record$' DB=$E2E_HOME/$1
  if [ "$2" = ZAV ]; then
    e2e_skin_border "$INSTALL"
    e2e_click "$OWNER" 400 8
  else
    xdotool mousemove --window "$OWNER" 400 8 click 1
  fi
}
dopen_zav_delete() { delete_open Departs ZAV; }
dopen_plain_delete() { delete_open Plaindeparts Tabplain; }
# The main program's box for a title that another record holds: Add, the
# title of the first record typed in Name, Save.
title_pid=''
dopen_zav_title() {
  if [ -z "$title_pid" ] || e2e_ended "$title_pid"; then
    e2e_database "$INSTALL" "$BUILD" Titles --records 3 --seed 10
    e2e_start "$E2E_DB/Titles"
    title_pid=$E2E_PID
    title_win=$(e2e_wait_window '^db: Titles$')
    e2e_settle "$title_win"
    e2e_skin_border "$INSTALL"
    e2e_click "$title_win" 336 8
    e2e_settle "$title_win"
  fi
  e2e_skin_border "$INSTALL"
  taken_title=$(find "$E2E_HOME/Titles/resource/folder" -mindepth 1 -maxdepth 1 -type d -printf '%f\n' |
    LC_ALL=C grep -x '[A-Za-z0-9 ]*' | sed -n 1p)
  PROG_PID=$title_pid OWNER=$title_win BOX_TITLE='^HMS$' DB=$E2E_HOME/Titles
  e2e_click "$OWNER" 392 144
  xdotool key ctrl+a
  xdotool type --delay 20 "$taken_title"
  e2e_click "$OWNER" 32 20
}
# The designer's colour and font dialogs of its style page (the colour of
# the form's back).
dopen_designer_color() {
  designer_style_page
  PROG_PID=$designer_pid OWNER=$designer_tools BOX_TITLE='^Select Color$' UNDER_WINDOW=$designer_mock
  xdotool mousemove --window "$OWNER" 155 65 click 1
}
dopen_designer_font() { open_designer_font; }
# The picture browser's link name dialog (Menu, Add) and its Settings.
pictavo_open_menu() {
  if [ -z "${pictavo_pid:-}" ] || e2e_ended "$pictavo_pid"; then
    e2e_pictavo_folder "$INSTALL" "$BUILD" Links
    e2e_start_pictavo "$E2E_DB"
    pictavo_pid=$E2E_PID pictavo_grid=$E2E_WIN
  fi
  PROG_PID=$pictavo_pid OWNER=$pictavo_grid
  e2e_check "the grid is in front for the Menu" e2e_focus "$OWNER"
  e2e_wait_until 30 "the browser has handled its activation" e2e_handled "$PROG_PID"
  xdotool mousemove 96 467 click 1
  e2e_wait_until 30 "the Menu opens" e2e_popup "$PROG_PID" >/dev/null
  xdotool key "$@"
}
linkname_box() { e2e_sized_window "$PROG_PID" 284x92; }
dopen_pictavo_linkname() {
  pictavo_open_menu Down Return
  BOX_FINDER=linkname_box
}
dopen_pictavo_settings() {
  pictavo_open_menu Down Down Return
  BOX_TITLE='^Settings$'
}
# The floor: a plain Qt program's question box over its window; started
# again once its box is answered.
floor_pid='' floor_file=$E2E_HOME/floor.txt
floor_box() {
  local id
  id=$(e2e_find_window '^Qt question$') || return 1
  [ "$(e2e_window_pid "$id")" = "$floor_pid" ] && echo "$id"
}
dopen_plainqt() {
  if [ -n "$floor_pid" ]; then
    kill -KILL "$floor_pid" 2>/dev/null || true
    e2e_wait_until 60 "the plain program ends" e2e_ended "$floor_pid"
  fi
  rm -f "$floor_file.answer"
  typist_start "$floor_file" "Qt program" --box
  floor_pid=$T_PID
  xdotool windowsize "$T_WIN" 700 500
  e2e_wait_until 30 "the plain program takes its size" sized "$T_WIN" 700x500
  PROG_PID=$floor_pid OWNER=$T_WIN BOX_FINDER=floor_box
}
sized() { [ "$(e2e_window_size "$1")" = "$2" ]; }
floor_unanswered() { [ "$PROG_PID" != "$floor_pid" ] || [ ! -e "$floor_file.answer" ]; }

# depart_try CASE ACTION: the row's steps and checks; sets DEPART_FAULTS,
# what failed, one line each, as "KIND: text": steps (the row could not be
# taken as meant), front (the other program is not in front with the keys),
# stack (the window the box blocks stands over it), letters (the letters
# typed missed it), answered (the box), deleted (a record), ended (the
# program).
DEPART_FAULTS=''
fault() { DEPART_FAULTS+="$1: $2"$'\n'; }
fault_kinds() { printf '%s' "$1" | sed -n 's/^\([a-z]*\): .*/\1/p' | sort -u; }
depart_try() {
  local name=$1 action=$2 how=${2#stopped-} stopped='' before count='' px py
  DEPART_FAULTS='' DEPART_SKIPPED=''
  [ "$how" != "$action" ] && stopped=yes
  typing_start
  depart_open "$name"
  typing_over_owner || fault steps "the other program cannot be put over the window the box blocks"
  [ -n "$DB" ] && count=$(record_count "$DB")
  before=$(typed)
  # Where the row starts: the other program in front for the Alt+Tabs, the
  # box for the click and the entry.
  case $how in
    alt-tab-pause | alt-tab-double)
      if ! e2e_focus "$typing_win" || ! e2e_until 30 e2e_in_front "$typing_win"; then
        fault steps "the other program is not in front before the switch"
      fi
      ;;
    click)
      read -r px py < <(typing_point)
      if [ "$(shown_at "$px" "$py")" != "$typing_win" ]; then
        DEPART_SKIPPED="the program's windows cover the other program"
        return 0
      fi
      ;;
    entry)
      [ -n "$typing_button" ] || typing_button=$(e2e_icewm_button_of "$typing_win") ||
        fault steps "the other program's task button is not found"
      read -r px py < <(button_point "$typing_button")
      if shown_at "$px" "$py" >/dev/null; then
        DEPART_SKIPPED="the program's windows cover the taskbar"
        return 0
      fi
      ;;
    late-*)
      late_prepare "$how" || return 0
      ;;
  esac
  settled || fault steps "the program does not answer before the switch"
  [ -n "$stopped" ] && kill -STOP "$PROG_PID"
  case $how in
    alt-tab-pause)
      xdotool key alt+Tab
      if [ -n "$stopped" ]; then
        e2e_until 30 e2e_is_active "$BOX" || fault steps "Alt+Tab does not reach the stopped program's box"
      else
        e2e_until 30 e2e_in_front "$BOX" || fault steps "Alt+Tab does not bring the box in front"
      fi
      e2e_nap 2 # the user looks at the box
      # Alt held until the switcher shows the other program, a moment more.
      xdotool keydown alt key Tab
      e2e_until 30 switcher_shown || fault steps "the window manager's switcher does not show"
      e2e_nap 0.5
      xdotool keyup alt
      ;;
    alt-tab-double)
      # Straight back once the window manager has made the box the active
      # window (a second Alt+Tab it took before that would go by its old
      # order, back to the box), as soon as it has, before the program can
      # answer.
      xdotool key alt+Tab
      active_at_once "$BOX" || fault steps "Alt+Tab does not reach the box"
      xdotool key alt+Tab
      ;;
    click | entry) xdotool mousemove "$px" "$py" click 1 ;;
    late-*) late_restore "$how" || return 0 ;;
  esac
  if [ -n "$stopped" ]; then
    # Nothing of the program's can act meanwhile.
    e2e_until 30 e2e_is_active "$typing_win" || fault steps "the window manager does not activate the other program"
    e2e_nap 1.5 # the program held up a while longer
    kill -CONT "$PROG_PID"
  fi
  settled || fault steps "the program does not answer after the switch"
  e2e_in_front "$typing_win" ||
    fault front "the other program is not in front with the keys (active $(e2e_active), keys $(xdotool getwindowfocus 2>/dev/null))"
  typing_over_owner_shown || fault stack "the window the box blocks stands over the other program"
  e2e_shot "depart-$name-$action"
  xdotool type --delay 40 "$LETTERS"
  e2e_handled "$typing_pid" || true
  e2e_handled "$PROG_PID" || true
  e2e_until 2 typed_is "$before$LETTERS" ||
    fault letters "the letters typed miss the other program (it has '$(typed)', had '$before')"
  e2e_running "$PROG_PID" || fault ended "the program ended"
  ! box_gone || fault answered "the box was answered"
  floor_unanswered || fault answered "the plain program's box was answered"
  if [ -n "$count" ] && [ "$(record_count "$DB")" != "$count" ]; then
    fault deleted "a record was deleted ($count before, $(record_count "$DB") after)"
  fi
}

# The late restore (late-restore-window, late-restore-entry): the program
# minimised while its box waits (its windows go with it), held up (SIGSTOP)
# and brought back by the user meanwhile: by the window manager's own list
# of windows (late-restore-window: openbox's list from a middle click on
# the desktop, IceWM's window list; see e2e_list_restore), or by a click on
# its taskbar entry (late-restore-entry, IceWM: openbox has no taskbar). The
# window manager shows the program again and activates it; the user looks
# at it a moment and clicks the other program (where the program's windows
# cover it, as the browser's grid does, one Alt+Tab: the user came to the
# box from the other program), which the window manager makes active while
# the program is still held up; a moment later the program runs again, and
# has all of it to answer at once.
late_entry='' late_button=''
# late_prepare HOW: the program's taskbar window, and its task button for
# a click.
late_prepare() {
  late_entry=$(e2e_taskbar_windows "$PROG_PID" | grep -vx "$BOX" | head -1 || true)
  [ -n "$late_entry" ] || late_entry=$OWNER
  # IceWM's window list picks by a title's first letter: the plain Qt
  # program's box begins as the browser's window. It is started again when
  # its row comes.
  if [ "$1" = late-restore-window ] && [ -n "$floor_pid" ] && [ "$PROG_PID" != "$floor_pid" ] &&
    ! e2e_ended "$floor_pid"; then
    kill -KILL "$floor_pid"
    e2e_wait_until 60 "the plain program ends" e2e_ended "$floor_pid"
  fi
  late_button=''
  if [ "$1" = late-restore-entry ]; then
    late_button=$(e2e_icewm_button_of "$late_entry") || fault steps "the program's task button is not found"
  fi
  # The user comes to the box from the other program.
  e2e_focus "$typing_win" || fault steps "the other program does not come in front"
  e2e_focus "$BOX" || fault steps "the box does not come in front again"
}
# late_out_of_sight: every window of the program has gone with its
# minimise.
late_out_of_sight() { e2e_out_of_sight "$PROG_PID"; }
# late_restore HOW: the steps of the row up to the program running again;
# status 1 with DEPART_SKIPPED set (the program running again) when the
# row cannot be taken as meant.
late_restore() {
  local how=$1 px py rc=0
  e2e_minimise "$late_entry"
  e2e_until 30 e2e_is_iconic "$late_entry" || fault steps "the program is not minimised"
  e2e_until 30 late_out_of_sight || fault steps "the program's windows do not all go with its minimise"
  settled || fault steps "the program does not answer its minimise"
  kill -STOP "$PROG_PID"
  case $how in
    late-restore-window) e2e_list_restore "$late_entry" "$typing_win" || rc=$? ;;
    late-restore-entry)
      if [ -n "$late_button" ]; then
        read -r px py < <(button_point "$late_button")
        xdotool mousemove "$px" "$py" click 1
      fi
      ;;
  esac
  if [ "$rc" -eq 2 ]; then
    kill -CONT "$PROG_PID"
    DEPART_SKIPPED="the window manager's list of windows cannot pick the program"
    return 1
  fi
  [ "$rc" -eq 0 ] || fault steps "the window manager's list of windows does not take the pick"
  e2e_until 30 e2e_is_shown "$late_entry" || fault steps "the window manager does not show the held-up program again"
  e2e_until 30 e2e_active_is_own "$PROG_PID" || fault steps "the window manager does not activate the held-up program"
  e2e_shot "depart-$name-$how-restored"
  e2e_nap 1.5 # the user looks at the program
  read -r px py < <(typing_point)
  if [ "$(shown_at "$px" "$py")" = "$typing_win" ]; then
    xdotool mousemove "$px" "$py" click 1
  else
    xdotool key alt+Tab
  fi
  e2e_until 30 e2e_is_active "$typing_win" || fault steps "the window manager does not activate the other program"
  e2e_nap 1 # the program held up a while longer
  kill -CONT "$PROG_PID"
}

# depart_cell CASE ACTION: one row. Where the other program lost the keys or
# the letters, the row is tried on the plain Qt program (the floor): what
# went so there too is accepted, and said.
depart_cell() {
  local name=$1 action=$2 what="$1/$2 under $(e2e_wm)" faults floor floor_steps='' kind accepted='' left=''
  local started=$SECONDS
  if { [ "${action#stopped-}" = entry ] || [ "$action" = late-restore-entry ]; } && [ "$(e2e_wm)" != icewm ]; then
    e2e_row SKIPPED "$what: openbox has no taskbar"
    return 0
  fi
  depart_try "$name" "$action"
  if [ -n "$DEPART_SKIPPED" ]; then
    e2e_row SKIPPED "$what: $DEPART_SKIPPED"
    return 0
  fi
  if [ -z "$DEPART_FAULTS" ]; then
    echo "e2e: ok: $what: the letters reached the other program ($((SECONDS - started)) s)"
    return 0
  fi
  faults=$DEPART_FAULTS
  e2e_x look root "$E2E_OUT/failed-depart-$name-$action.png" || true
  # The plain Qt program's own row: what it does is the floor, said as such;
  # only a row that could not be taken as meant fails.
  if [ "$name" = plainqt ] && ! fault_kinds "$faults" | grep -x steps >/dev/null; then
    e2e_row FLOOR "$what: the plain Qt program itself on these steps ($((SECONDS - started)) s):"
    printf '%s' "$faults" | sed 's/^/    /' >&2
    return 0
  fi
  if [ "$name" != plainqt ] && fault_kinds "$faults" | grep -x 'front\|stack\|letters\|answered\|deleted' >/dev/null; then
    depart_try plainqt "$action"
    # A floor row not taken as meant (or not taken at all) accepts nothing.
    floor='' floor_steps=''
    [ -z "$DEPART_SKIPPED" ] || fault steps "$DEPART_SKIPPED"
    if fault_kinds "$DEPART_FAULTS" | grep -x steps >/dev/null; then
      floor_steps=yes
    else
      floor=$(fault_kinds "$DEPART_FAULTS" | grep -x 'front\|stack\|letters' || true)
    fi
    # The plain program's box answered by the letters it lost: so is ours.
    if echo "$floor" | grep -x letters >/dev/null; then floor+=$'\n'answered$'\n'deleted; fi
    for kind in $(fault_kinds "$faults"); do
      if echo "$floor" | grep -x "$kind" >/dev/null; then accepted+=" $kind"; else left+=" $kind"; fi
    done
    if [ -z "$left" ]; then
      e2e_row ACCEPTED "$what: the plain Qt program does the same on these steps ($((SECONDS - started)) s):"
      printf '%s' "$faults" | sed 's/^/    /' >&2
      printf '%s' "$DEPART_FAULTS" | sed 's/^/    plain Qt program: /' >&2
      return 0
    fi
  fi
  echo "e2e: FAILED: $what ($((SECONDS - started)) s):" >&2
  printf '%s' "$faults" | sed 's/^/    /' >&2
  if [ -n "$left" ]; then
    if [ -z "$DEPART_FAULTS" ]; then
      echo "    the plain Qt program on the same steps: the keys and the letters stay with the other program" >&2
    elif [ -n "$floor_steps" ]; then
      echo "    the plain Qt program's row could not be taken as meant:" >&2
    else
      echo "    the plain Qt program on the same steps:${accepted:+ the same for$accepted;} not for$left:" >&2
    fi
    printf '%s' "$DEPART_FAULTS" | sed 's/^/    plain Qt program: /' >&2
  fi
  E2E_FAILED=1
}
# ---- the link name dialog's Cancel after a visit to another program ----
# The picture browser's link name dialog waiting (Menu, Add); Alt+Tab to the
# other program (under IceWM Tab twice with Alt held: its switcher offers the
# grid first), once back to the dialog, which takes a letter; Cancel. Then the window in front has the
# keys: the grid in front and active, or the other program in front and
# active, never the grid over the other program while the other program has
# the keys; a letter typed reaches the other program exactly when it is in
# front. Tried several times in a row, as it went wrong only now and then.
cancel_round() {
  local round=$1 what="linkname_cancel/round $1 under $(e2e_wm)" grid tabs=1 before shown
  typing_start
  # The other program was the last the user had before the browser.
  e2e_check "$what: the other program comes in front" e2e_focus "$typing_win"
  pictavo_open_menu Down Return
  grid=$OWNER
  BOX=$(e2e_wait_output 30 "link name dialog" linkname_box) || exit 1
  e2e_check "$what: the dialog is in front when it opens" e2e_until 30 e2e_in_front "$BOX"
  e2e_check "$what: the program has handled its dialog" settled
  # Away with Alt held: IceWM's switcher offers the grid first, the other
  # program after it; openbox's the other program.
  [ "$(e2e_wm)" = icewm ] && tabs=2
  xdotool keydown alt
  for _ in $(seq "$tabs"); do xdotool key Tab; done
  xdotool keyup alt
  settled || true
  if e2e_in_front "$typing_win"; then
    xdotool key alt+Tab
    e2e_check "$what: one Alt+Tab back brings the dialog in front" e2e_until 30 e2e_in_front "$BOX"
  else
    echo "e2e: FAILED: $what: Alt+Tab away leaves the other program without the keys (active $(e2e_active), keys $(xdotool getwindowfocus 2>/dev/null), the dialog $BOX, the other program $typing_win)" >&2
    E2E_FAILED=1
    e2e_check "$what: the dialog comes in front" e2e_focus "$BOX"
  fi
  e2e_look "$BOX" "$E2E_OUT/cancel-before.ppm"
  xdotool type q
  e2e_check "$what: a letter typed lands in the dialog" \
    e2e_until 30 e2e_looks_other "$BOX" "$E2E_OUT/cancel-before.ppm" 40
  xdotool mousemove --window "$BOX" 240 68 click 1
  e2e_check "$what: Cancel closes the dialog" e2e_until 30 box_gone
  e2e_check "$what: the program has handled the Cancel" settled
  # Who is in front: the grid covers the whole screen where it stands over
  # the other program.
  read -r px py < <(typing_point)
  shown=$(shown_at "$px" "$py" || true)
  before=$(typed)
  if [ "$shown" = "$grid" ]; then
    if ! e2e_in_front "$grid"; then
      echo "e2e: FAILED: $what: the grid stands in front without the keys (active $(e2e_active), keys $(xdotool getwindowfocus 2>/dev/null), the other program $typing_win)" >&2
      E2E_FAILED=1
      e2e_x look root "$E2E_OUT/failed-linkname-cancel-$round.png" || true
    fi
  elif [ "$shown" = "$typing_win" ]; then
    e2e_check "$what: the other program in front has the keys" e2e_in_front "$typing_win"
  else
    echo "e2e: FAILED: $what: neither the grid nor the other program in front (shown: '$shown')" >&2
    E2E_FAILED=1
  fi
  xdotool type w
  e2e_handled "$typing_pid" || true
  e2e_handled "$PROG_PID" || true
  if [ "$shown" = "$typing_win" ]; then
    e2e_check "$what: the letter reaches the other program in front" e2e_until 2 typed_is "${before}w"
  else
    e2e_check "$what: the letter does not reach the other program behind the grid" typed_is "$before"
  fi
  case $shown in
    "$grid") shown="the grid" ;;
    "$typing_win") shown="the other program" ;;
  esac
  echo "e2e: $what: in front after Cancel: $shown"
}

depart_actions=${TAB_E2E_ACTIONS:-alt-tab-pause alt-tab-double click entry stopped-alt-tab-pause stopped-alt-tab-double stopped-click stopped-entry late-restore-window late-restore-entry}

# CTest runs each case as a test of its own (TAB_E2E_CASE); without it all
# run. TAB_E2E_ACTIONS chooses some actions by hand. A case depart_NAME takes
# the departures from the box of NAME (depart_plainqt: from a plain Qt
# program's box, the floor). A case inner_NAME tries
# the file dialog of case NAME with its own box.
actions=${TAB_E2E_ACTIONS:-own-minimise program-minimise click-under alt-tab alt-tab-away away-entry-click alt-f4 escape taskbar-close return}
inner_actions=${TAB_E2E_ACTIONS:-own-minimise program-minimise click-under taskbar-close}
for case_name in ${TAB_E2E_CASE:-creator_folder creator_box zav_picture zav_delete designer_font restore_error skinzip_password skinpick_question inner_creator_folder inner_zav_picture pictavo_linkname depart_zav_delete depart_plain_delete depart_zav_title depart_designer_color depart_designer_font depart_pictavo_linkname depart_pictavo_settings depart_plainqt linkname_cancel}; do
  case $case_name in
    pictavo_linkname)
      for action in alt-tab-away away-entry-click; do
        linkname_cell "$action"
      done
      ;;
    linkname_cancel)
      for round in 1 2 3 4 5; do
        cancel_round "$round"
      done
      ;;
    depart_*)
      for action in $depart_actions; do
        depart_cell "${case_name#depart_}" "$action"
      done
      ;;
    inner_*)
      for action in $inner_actions; do
        inner_cell "${case_name#inner_}" "$action"
      done
      ;;
    *)
      for action in $actions; do
        cell "$case_name" "$action"
      done
      ;;
  esac
done
e2e_done e2e_boxes_wm
