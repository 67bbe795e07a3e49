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
  PROG_PID=$designer_pid OWNER=$designer_tools BOX_TITLE='^Select Font$' RETURN_CLOSES=yes
  UNDER=40,440 UNDER_WINDOW=$designer_mock
  xdotool mousemove --window "$OWNER" 105 206 click 1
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
      xprop -id "$id" _NET_WM_WINDOW_TYPE | grep -q _NET_WM_WINDOW_TYPE_DIALOG && echo "$id" && return 0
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
    xprop -id "$active" _NET_WM_WINDOW_TYPE | grep -q _NET_WM_WINDOW_TYPE_DIALOG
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

# CTest runs each case as a test of its own (TAB_E2E_CASE); without it all
# run. TAB_E2E_ACTIONS chooses some actions by hand. A case inner_NAME tries
# the file dialog of case NAME with its own box.
actions=${TAB_E2E_ACTIONS:-own-minimise program-minimise click-under alt-tab alt-tab-away away-entry-click alt-f4 escape taskbar-close return}
inner_actions=${TAB_E2E_ACTIONS:-own-minimise program-minimise click-under taskbar-close}
for case_name in ${TAB_E2E_CASE:-creator_folder creator_box zav_picture zav_delete designer_font restore_error skinzip_password skinpick_question inner_creator_folder inner_zav_picture pictavo_linkname}; do
  case $case_name in
    pictavo_linkname)
      for action in alt-tab-away away-entry-click; do
        linkname_cell "$action"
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
