#!/usr/bin/env bash
# The main program's windows against what users do with a window manager,
# in both editions (the skinned ZAV and the plain Tabplain): the record
# window with its Find window open, the pop-up menu, and the help window.
# Each row of the table is one window and one action: a click on the window
# under it, its own minimise, a minimise and restore from the taskbar entry,
# one Alt+Tab, Alt+Tab away to another program and back, Alt+F4 and Esc.
# After each: the program still runs (Alt+F4 on the record window ends it),
# the window in front is the active one and takes typed keys in that window
# only, the program comes back whole through its taskbar entry (the Find
# window with it, not minimised), and it has one taskbar entry.
. "$(dirname "$0")/lib.sh"
INSTALL=$1 BUILD=$2
e2e_setup "$3"

e2e_shot_at_end

xdotool mousemove 1200 1000
e2e_other_program +900+700
other=$E2E_OTHER

# --- the program under test ---
pid= pad= find= name=
own_window() { # TITLE: the program's managed window with that title
  local id
  for id in $(e2e_client_windows "$pid"); do
    [ "$(xdotool getwindowname "$id" 2>/dev/null)" = "$1" ] && { echo "$id"; return 0; }
  done
  return 1
}
start_program() { # NAME DB
  name=$1
  e2e_start_database "$2"
  pid=$E2E_PID pad=$E2E_WIN
  e2e_settle "$pad"
  find=
}
# The body's pop-up menu (right click on the body), its first item "Find":
# one click, once the record window is shown and the window manager has
# handled what came before (its activation among it).
open_menu() {
  local size w h
  size=$(e2e_window_size "$pad")
  w=${size%x*} h=${size#*x}
  e2e_until 60 e2e_is_shown "$pad" || { echo "e2e: the record window is not shown for the menu" >&2; return 1; }
  e2e_wm_sync "$other" || return 1
  xdotool mousemove --window "$pad" $((w / 2)) $((h * 86 / 100)) click 3
  e2e_until 30 menu_shown
}
# The body's menu on the screen.
menu_shown() { e2e_popup "$pid" >/dev/null; }
menu_gone() { e2e_no_popup "$pid"; }
open_find() {
  e2e_assert "$name: the body menu opens" open_menu
  xdotool key Down Return
  find=$(e2e_wait_output 30 "Find window" own_window Find)
  e2e_wait_until 30 "Find is shown" e2e_is_shown "$find"
  e2e_settle "$find"
}
# The help program's window (F1).
help_window() {
  local id p
  for id in $(xprop -root _NET_CLIENT_LIST | sed -n 's/.*# //p' | tr -d ','); do
    p=$(xdotool getwindowpid "$id" 2>/dev/null) || continue
    [ "$(basename "$(readlink "/proc/$p/exe" 2>/dev/null)")" = Helpview ] && e2e_is_shown "$id" && echo $((id)) && return 0
  done
  return 0
}
find_open() { [ -n "$find" ] && e2e_is_shown "$find"; }

# --- checks ---
whole() { # the record window shown, and Find shown and not minimised
  e2e_is_shown "$pad" && ! e2e_is_iconic "$pad" || return 1
  [ -z "$find" ] || { e2e_is_shown "$find" && ! e2e_is_iconic "$find"; }
}
# The window's look differs from / is the picture taken before, a blinking
# text cursor aside (at most 40 pixels).
picture_changed() { # WIN BEFORE
  e2e_looks_other "$1" "$2" 40
}
picture_back() { # WIN BEFORE
  e2e_looks_as "$1" "$2" 40
}
# keys_in_find: keys typed into Find's find box change Find and not the
# record window. Four capital letters change far more of the box than its
# blinking cursor does; BackSpace takes them back, and once the box looks as
# before the program has handled every key: the record window is looked at
# then.
keys_in_find() {
  xdotool mousemove --window "$find" 60 30 click 1
  e2e_until 60 e2e_is_active "$find" || { echo "e2e: Find is not active for the keys" >&2; return 1; }
  e2e_look "$find" "$E2E_OUT/key-before.ppm"
  e2e_look "$pad" "$E2E_OUT/pad-before.ppm"
  xdotool type --delay 20 XXXX
  e2e_until 60 picture_changed "$find" "$E2E_OUT/key-before.ppm" || { echo "e2e: the keys did not reach Find" >&2; return 1; }
  xdotool key BackSpace BackSpace BackSpace BackSpace
  e2e_until 60 picture_back "$find" "$E2E_OUT/key-before.ppm" || { echo "e2e: BackSpace did not take the keys back in Find" >&2; return 1; }
  e2e_looks_as "$pad" "$E2E_OUT/pad-before.ppm" 40 ||
    { echo "e2e: the keys also acted in the record window" >&2; return 1; }
}
back_through_taskbar() {
  e2e_minimise "$pad"
  e2e_until 60 e2e_is_iconic "$pad" || return 1
  e2e_restore "$pad"
  e2e_until 60 whole
}
check_cell() { # LABEL [ended]
  local label=$1
  e2e_shot "$name-$label"
  if [ "${2:-}" = ended ]; then
    e2e_check "$name $label: the program ends" e2e_until 60 e2e_ended "$pid"
    return 0
  fi
  e2e_check "$name $label: the program runs" e2e_running "$pid"
  # One Alt+Tab may rightly go to another program.
  case $label in *alttab*) ;; *) e2e_check "$name $label: the window in front is active" e2e_until 60 e2e_active_is_own "$pid" ;; esac
  e2e_check "$name $label: the program is whole" e2e_until 60 whole
  e2e_check "$name $label: back whole through its taskbar entry" back_through_taskbar
  e2e_check "$name $label: one taskbar entry" e2e_one_entry "$pid"
  e2e_shot "$name-$label-after"
}

# --- actions ---
do_action() { # WINDOW ACTION
  local win=$1
  case $2 in
    click_under) xdotool mousemove --window "$pad" 30 200 click 1 ;;
    own_minimise)
      e2e_minimise "$win"
      # The record window minimised: back through its entry. Find's
      # minimise takes the record window with it under openbox, which
      # carries it out; IceWM refuses it, and nothing is minimised.
      e2e_check "$name: the window manager handles the minimise" e2e_wm_sync "$other"
      if [ "$win" = "$pad" ] || [ "$(e2e_wm)" = openbox ]; then
        e2e_check "$name: the record window is minimised" e2e_until 60 e2e_is_iconic "$pad"
        e2e_restore "$pad"
      fi
      ;;
    taskbar)
      e2e_minimise "$pad"
      e2e_check "$name: the record window is minimised" e2e_until 30 e2e_is_iconic "$pad"
      e2e_restore "$pad"
      ;;
    alttab) xdotool key alt+Tab ;;
    away_back)
      e2e_check "$name: the other program comes in front" e2e_focus "$other"
      xdotool key alt+Tab
      ;;
    esc) xdotool key Escape ;;
    altf4) xdotool key alt+F4 ;;
  esac
}

run_edition() { # NAME DB
  start_program "$1" "$2"
  e2e_check "$name: one taskbar entry at start" e2e_one_entry "$pid"
  open_find
  e2e_check "$name: Find has no taskbar entry of its own" e2e_one_entry "$pid"
  e2e_check "$name: keys typed in Find act there only" keys_in_find
  # Find in front.
  for action in click_under own_minimise taskbar alttab away_back esc; do
    find_open || open_find
    e2e_check "$name: Find comes in front" e2e_focus "$find"
    do_action "$find" "$action"
    check_cell "find-$action"
    e2e_check "$name find-$action: keys typed in Find act there only" keys_in_find
  done
  # The record window in front (Find open beside it).
  for action in own_minimise taskbar alttab away_back esc; do
    find_open || open_find
    e2e_check "$name: the record window comes in front" e2e_focus "$pad"
    do_action "$pad" "$action"
    check_cell "record-$action"
  done
  # The pop-up menu over the record window.
  for action in click_under esc taskbar; do
    e2e_check "$name: the record window comes in front" e2e_focus "$pad"
    e2e_check "$name: the menu opens" open_menu
    do_action "$pad" "$action"
    # A minimise and restore sent while the menu holds the pointer (a user
    # cannot reach the taskbar without a click that closes it) leaves it
    # open over the record window: Esc closes it.
    [ "$action" = taskbar ] && xdotool key Escape
    e2e_check "$name menu-$action: the menu is gone" e2e_until 30 menu_gone
    check_cell "menu-$action"
  done
  # Alt+F4 on Find closes it only.
  e2e_check "$name: Find is active before its Alt+F4" e2e_focus "$find"
  do_action "$find" altf4
  e2e_check "$name: Alt+F4 closes Find" e2e_until 30 bash -c "! xwininfo -id $find | grep -q IsViewable"
  find=
  check_cell find-altf4
  # The help window (Menu, "Help"), another program: closed with Alt+F4,
  # the record window stays and comes back through its entry.
  open_find
  e2e_check "$name: the record window comes in front" e2e_focus "$pad"
  xdotool key F1
  help=$(e2e_wait_output 60 "help window" help_window) || help=
  if [ -n "$help" ]; then
    e2e_adopt "$(e2e_window_pid "$help")"
    e2e_shot "$name-help"
    e2e_check "$name: the help window comes in front" e2e_focus "$help"
    xdotool key alt+F4
    e2e_check "$name: Alt+F4 closes the help window" e2e_until 30 bash -c "! xwininfo -id $help 2>/dev/null | grep -q IsViewable"
  else
    E2E_FAILED=1
  fi
  e2e_restore "$pad"
  check_cell help-altf4
  # Alt+F4 on the record window ends the program.
  e2e_check "$name: the record window comes in front" e2e_focus "$pad"
  do_action "$pad" altf4
  check_cell record-altf4 ended
}

# CTest runs each edition as a test of its own (TAB_E2E_CASE); without it both run.
for edition in ${TAB_E2E_CASE:-skin plain}; do
  case $edition in
    skin)
      e2e_database "$INSTALL" "$BUILD" Skinbase --records 3 --seed 3
      run_edition Skinbase "$E2E_DB"
      ;;
    plain)
      e2e_database "$INSTALL" "$BUILD" Plainbase --edition Tabplain --records 3 --seed 4
      run_edition Plainbase "$E2E_DB"
      ;;
    find_keys)
      # Find opened from the body's menu takes the keys: typed at once,
      # they go into its find box.
      e2e_database "$INSTALL" "$BUILD" Findbase --records 3 --seed 5
      start_program Findbase "$E2E_DB"
      open_find
      e2e_check "Find opened from the body's menu is in front with the keys" e2e_until 30 e2e_in_front "$find"
      e2e_look "$find" "$E2E_OUT/key-before.ppm"
      xdotool type --delay 20 XXXX
      e2e_check "the keys typed reach Find" e2e_until 60 picture_changed "$find" "$E2E_OUT/key-before.ppm"
      e2e_shot find-keys
      e2e_stop "$pid"
      ;;
    find_restore_keys)
      # Typing in the record window's edit set with Find open: a minimise
      # and restore through the program's taskbar entry (IceWM: two clicks
      # on its task button) leaves the keys in the record window, and so
      # does a restore after F1, which takes the window down as its own
      # minimise button does.
      e2e_database "$INSTALL" "$BUILD" Typebase --records 3 --seed 6
      start_program Typebase "$E2E_DB"
      e2e_skin_border "$INSTALL"
      open_find
      e2e_check "the record window comes in front" e2e_focus "$pad"
      e2e_look "$pad" "$E2E_OUT/before-add.ppm"
      e2e_click "$pad" 336 8
      e2e_check "Add opens the edit set" e2e_until 60 picture_changed "$pad" "$E2E_OUT/before-add.ppm"
      e2e_settle "$pad"
      e2e_click "$pad" 392 144
      e2e_check "the record window has the keys for typing" e2e_until 30 e2e_in_front "$pad"
      typed_in_pad() { # LABEL: a letter typed changes the record window and not Find
        e2e_look "$find" "$E2E_OUT/find-before.ppm"
        e2e_look "$pad" "$E2E_OUT/type-before.ppm"
        xdotool type --delay 20 WW
        e2e_check "$1: the letters typed reach the record window" \
          e2e_until 60 picture_changed "$pad" "$E2E_OUT/type-before.ppm"
        e2e_check "$1: Find's look stays" picture_back "$find" "$E2E_OUT/find-before.ppm"
      }
      typed_in_pad "before the minimise"
      button=
      if [ "$(e2e_wm)" = icewm ]; then
        button=$(e2e_icewm_button_beside "$other") || E2E_FAILED=1
      fi
      for n in 1 2; do
        if [ -n "$button" ]; then e2e_click_along "$button" 1 3; else e2e_minimise "$pad"; fi
        e2e_check "minimise $n: the record window is minimised" e2e_until 30 e2e_is_iconic "$pad"
        if [ -n "$button" ]; then e2e_click_along "$button" 2 3; else e2e_restore "$pad"; fi
        e2e_check "restore $n: the program is whole" e2e_until 60 whole
        e2e_check "restore $n: the window manager has handled the restore" e2e_wm_sync "$other"
        e2e_check "restore $n: the record window keeps the keys" e2e_in_front "$pad"
        typed_in_pad "restore $n"
        e2e_shot "find-restore-keys-$n"
      done
      # F1 takes the skinned window down as its own minimise button does
      # (Find hidden with it) and opens the help; the restore through the
      # program's entry brings Find back beside it without the keys.
      xdotool key F1
      e2e_check "F1: the record window is minimised" e2e_until 30 e2e_is_iconic "$pad"
      help=$(e2e_wait_output 60 "help window" help_window) || help=
      [ -n "$help" ] && e2e_adopt "$(e2e_window_pid "$help")"
      [ -n "$help" ] || E2E_FAILED=1
      e2e_restore "$pad"
      e2e_check "restore after F1: the program is whole" e2e_until 60 whole
      e2e_check "restore after F1: the window manager has handled the restore" e2e_wm_sync "$other"
      e2e_check "restore after F1: the record window has the keys" e2e_until 30 e2e_in_front "$pad"
      e2e_check "restore after F1: Find demands no attention" e2e_net_state_lacks "$find" _NET_WM_STATE_DEMANDS_ATTENTION
      typed_in_pad "restore after F1"
      e2e_shot find-restore-keys-f1
      # A close while a record is added only cancels the adding.
      e2e_look "$pad" "$E2E_OUT/adding.ppm"
      xdotool key alt+F4
      e2e_check "Alt+F4 cancels the adding" e2e_until 60 picture_changed "$pad" "$E2E_OUT/adding.ppm"
      e2e_stop "$pid"
      ;;
    find_restore_box)
      # Find open and the delete question waiting: a minimise and restore
      # through the program's taskbar entry brings both back without a
      # demand for attention or a taskbar entry of their own, and the
      # answered question leaves Find so too.
      e2e_database "$INSTALL" "$BUILD" Boxbase --records 4 --seed 7
      start_program Boxbase "$E2E_DB"
      e2e_skin_border "$INSTALL"
      open_find
      e2e_check "the record window comes in front" e2e_focus "$pad"
      e2e_click "$pad" 400 8
      box=$(e2e_wait_output 60 "delete question" own_window "Delete Record") || E2E_FAILED=1
      calm() { # WIN: no demand for attention
        e2e_net_state_lacks "$1" _NET_WM_STATE_DEMANDS_ATTENTION
      }
      for n in 1 2; do
        e2e_check "round $n: the question is active" e2e_until 30 e2e_is_active "$box"
        # The user minimises once the question is up: the program has
        # handled its showing (on a busy machine, what it does for a box
        # being shown can come after the window manager's own activation).
        e2e_check "round $n: the program has handled the question" e2e_handled "$pid"
        e2e_minimise "$pad"
        e2e_check "round $n: the record window is minimised" e2e_until 30 e2e_is_iconic "$pad"
        e2e_restore "$pad"
        e2e_check "round $n: the program is whole" e2e_until 60 whole
        e2e_check "round $n: the question is shown" e2e_until 60 e2e_is_shown "$box"
        e2e_check "round $n: the window manager has handled the restore" e2e_wm_sync "$other"
        e2e_check "round $n: Find demands no attention" calm "$find"
        e2e_check "round $n: the question demands no attention" calm "$box"
        e2e_check "round $n: one taskbar entry" e2e_one_entry "$pid"
        e2e_shot "find-restore-box-$n"
      done
      e2e_check "the question is active for its answer" e2e_until 30 e2e_is_active "$box"
      xdotool key Escape
      e2e_check "Esc answers the question" e2e_until 30 e2e_gone "$box"
      e2e_check "the window manager has handled the answer" e2e_wm_sync "$other"
      e2e_check "answered: Find demands no attention" calm "$find"
      e2e_check "answered: one taskbar entry" e2e_one_entry "$pid"
      e2e_shot find-restore-box-answered
      e2e_stop "$pid"
      ;;
    find_title_keys)
      # Find open beside a record being edited (Edit, End in Name, two
      # letters typed); the record window minimised by its own button and
      # restored from its entry: a click on Find's title bar (the window
      # manager's frame) gives Find the keys, and letters typed then land in
      # Find, not in Name. (The program is left editing: a close would only
      # cancel that; the test's end ends it.)
      e2e_database "$INSTALL" "$BUILD" Titlebar --records 3 --seed 8
      start_program Titlebar "$E2E_DB"
      e2e_skin_border "$INSTALL"
      open_find
      e2e_check "the record window comes in front" e2e_focus "$pad"
      e2e_look "$pad" "$E2E_OUT/before-edit.ppm"
      e2e_click "$pad" 368 8
      e2e_check "Edit opens the edit set" e2e_until 60 picture_changed "$pad" "$E2E_OUT/before-edit.ppm"
      e2e_settle "$pad"
      e2e_click "$pad" 392 144
      e2e_check "the record window has the keys for Name" e2e_until 30 e2e_in_front "$pad"
      e2e_look "$pad" "$E2E_OUT/name-before.ppm"
      xdotool key End
      xdotool type --delay 20 ab
      e2e_check "the letters typed reach Name" e2e_until 60 picture_changed "$pad" "$E2E_OUT/name-before.ppm"
      e2e_check "the program has handled the letters" e2e_handled "$pid"
      # The skinned window's own minimise button, beside its close button at
      # the top right of the client area.
      size=$(e2e_window_size "$pad")
      xdotool mousemove --window "$pad" $((${size%x*} - 2 * E2E_BX + 5)) $((E2E_BY + 6)) click 1
      e2e_check "the record window's own minimise minimises it" e2e_until 30 e2e_is_iconic "$pad"
      e2e_restore "$pad"
      e2e_check "restore: the program is whole" e2e_until 60 whole
      e2e_check "restore: the window manager has handled the restore" e2e_wm_sync "$other"
      e2e_check "restore: the program has handled the restore" e2e_handled "$pid"
      e2e_check "restore: the record window is in front" e2e_until 30 e2e_in_front "$pad"
      e2e_settle "$pad"
      # The middle of Find's title bar: above its client area, inside the
      # frame's top.
      IFS=, read -r _ _ ftop _ <<<"$(e2e_frame_extents "$find")"
      read -r fx fy < <(xwininfo -id "$find" | awk -F: '/Absolute upper-left X/ { x = $2 } /Absolute upper-left Y/ { y = $2 }
        END { print x + 0, y + 0 }')
      fw=$(e2e_window_size "$find")
      fw=${fw%x*}
      e2e_check "Find has a title bar" [ "${ftop:-0}" -gt 4 ]
      xdotool mousemove $((fx + fw / 2)) $((fy - ftop / 2)) click 1
      e2e_check "the window manager has handled the click" e2e_wm_sync "$other"
      e2e_check "the program has handled the click" e2e_handled "$pid"
      e2e_check "the window manager has handled the program's answer" e2e_wm_sync "$other"
      e2e_check "a click on Find's title bar gives Find the keys" e2e_until 5 e2e_in_front "$find"
      # Name's field (its text, no label), as it shows once Find has the keys.
      name_field=140x26+$((E2E_BX + 322))+$((E2E_BY + 132))
      name_look=$(e2e_region "$pad" "$name_field")
      e2e_look "$find" "$E2E_OUT/find-clicked.ppm"
      xdotool type --delay 20 ZZZZ
      e2e_check "the program has handled the letters" e2e_handled "$pid"
      e2e_check "the letters typed land in Find" e2e_until 10 picture_changed "$find" "$E2E_OUT/find-clicked.ppm"
      e2e_check "the letters typed leave Name as it was" e2e_region_is "$pad" "$name_field" "$name_look"
      e2e_shot find-title-keys
      ;;
    late)
      # The program held up (as a very busy machine holds it) while the user
      # acts in it and then clicks another program (a plain Qt window across
      # the record window's bottom edge): what the program does for that
      # action once it runs again leaves the other program in front with the
      # keys and the letters typed, and raises none of its windows over it.
      # Esc on the delete question answers it (and the record window is
      # asked to be active again as the question goes); the edit set's Find
      # button shows Find.
      e2e_database "$INSTALL" "$BUILD" Latebase --records 4 --seed 9
      start_program Latebase "$E2E_DB"
      e2e_skin_border "$INSTALL"
      e2e_typist "$E2E_HOME/typed.txt" "Typing program"
      typist=$E2E_TYPIST_WIN typed=$E2E_HOME/typed.txt
      e2e_assert "the other program stands across the record window's bottom edge" e2e_put_across "$typist" "$pad"
      records() { find "$E2E_DB/resource/folder" -mindepth 2 -maxdepth 2 -name '*_db.txt' | wc -l; }

      count=$(records)
      e2e_check "the record window comes in front" e2e_focus "$pad"
      e2e_click "$pad" 400 8
      box=$(e2e_wait_output 60 "delete question" own_window "Delete Record") || exit 1
      e2e_check "the delete question is in front with the keys" e2e_until 30 e2e_in_front "$box"
      e2e_check "the program has handled its question" e2e_handled "$pid"
      e2e_check "Esc on the question: the row is taken as meant" e2e_late "$pid" "$typist" click xdotool key Escape
      e2e_check "Esc on the question: the held-up Esc answers it" e2e_until 30 e2e_gone "$box"
      e2e_left_with "question answered late" "$typist" "$typed" "$pid" "$pad"
      e2e_check "Esc on the question deletes no record" [ "$(records)" = "$count" ]

      e2e_check "the record window comes in front" e2e_focus "$pad"
      e2e_look "$pad" "$E2E_OUT/before-edit.ppm"
      e2e_click "$pad" 368 8
      e2e_check "Edit opens the edit set" e2e_until 60 picture_changed "$pad" "$E2E_OUT/before-edit.ppm"
      e2e_check "the program has handled Edit" e2e_handled "$pid"
      e2e_check "Find: the row is taken as meant" e2e_late "$pid" "$typist" click e2e_click "$pad" 417 29
      find=$(e2e_wait_output 30 "Find window" own_window Find) || exit 1
      e2e_check "Find: the held-up click on Find shows Find" e2e_until 30 e2e_is_shown "$find"
      e2e_left_with "Find shown late" "$typist" "$typed" "$pid" "$pad" "$find"
      # (The program is left editing: a close would only cancel that; the
      # test's end ends it.)
      ;;
  esac
done
e2e_done e2e_main_wm
