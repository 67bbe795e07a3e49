#!/usr/bin/env bash
# The layout designer's two windows (the mock-up and "Lists of objects")
# against what users do with a window manager: a click on the window under
# the tool window, its own minimise, a minimise and restore from the taskbar
# entry, one Alt+Tab, Alt+Tab away to another program and back, Esc and
# Alt+F4 (refused on the tool window). After each the designer runs, its
# window in front is active, it comes back whole through its one taskbar
# entry (the tool window not minimised), and the tool window offers no
# maximise and keeps its width. Last, the colour dialog opens with its whole
# frame on the screen, over the tool window near the top, and waits while the
# user Alt+Tabs away and back: the designer's windows come back with it.
. "$(dirname "$0")/lib.sh"
INSTALL=$1 BUILD=$2
e2e_setup "$3"

e2e_shot_at_end

e2e_database "$INSTALL" "$BUILD" Toolbase --records 2 --seed 5
db=$E2E_DB
# The database program writes its first-run settings; from then on a stand-in
# takes its place (closing the designer starts it).
e2e_first_run "$db"
e2e_standin "$db"

xdotool mousemove 1200 1000
e2e_other_program +900+700
other=$E2E_OTHER

e2e_start_designer "$db"
pid=$E2E_PID mock=$E2E_MOCK tools=$E2E_TOOLS
e2e_settle "$tools"
width=$(e2e_window_size "$tools")
width=${width%x*}
e2e_shot start

whole() { e2e_is_shown "$mock" && e2e_is_shown "$tools" && ! e2e_is_iconic "$tools" && ! e2e_is_iconic "$mock"; }
same_width() { [ "$(e2e_window_size "$tools" | cut -dx -f1)" = "$width" ]; }
no_maximise() { ! e2e_allowed_actions "$tools" | grep MAXIMIZE >/dev/null; }
back_through_taskbar() {
  e2e_minimise "$mock"
  e2e_until 60 e2e_is_iconic "$mock" || return 1
  e2e_restore "$mock"
  e2e_until 60 whole
}

e2e_check "the tool window offers no maximise" no_maximise
e2e_check "one taskbar entry at start" e2e_one_entry "$pid"

for row in "tools click_under" "tools own_minimise" "tools taskbar" "tools alttab" "tools away_back" "tools esc" \
  "tools altf4" "tools maximise" "mock own_minimise" "mock away_back"; do
  read -r which action <<<"$row"
  win=$tools
  [ "$which" = mock ] && win=$mock
  e2e_check "$which-$action: the window comes in front" e2e_focus "$win"
  case $action in
    click_under) xdotool mousemove --window "$mock" 40 "$(($(e2e_window_size "$mock" | cut -dx -f2) - 40))" click 1 ;;
    own_minimise)
      e2e_minimise "$win"
      # The designer's own window minimised: back through its entry. The
      # tool window's minimise, where the window manager carries it out,
      # takes the mock-up with it; where it refuses, nothing is minimised.
      e2e_check "$which-$action: the window manager handles the minimise" e2e_wm_sync "$other"
      if e2e_is_iconic "$win"; then
        e2e_check "$which-$action: the mock-up goes with it" e2e_until 60 e2e_is_iconic "$mock"
        e2e_restore "$mock"
      fi
      ;;
    taskbar)
      e2e_minimise "$mock"
      e2e_check "$which-$action: the mock-up is minimised" e2e_until 60 e2e_is_iconic "$mock"
      e2e_restore "$mock"
      ;;
    alttab) xdotool key alt+Tab ;;
    away_back)
      e2e_check "$which-$action: the other program comes in front" e2e_focus "$other"
      xdotool key alt+Tab
      ;;
    esc) xdotool key Escape ;;
    altf4) xdotool key alt+F4 ;;
    maximise) wmctrl -i -r "$win" -b add,maximized_vert,maximized_horz ;;
  esac
  label="$which-$action"
  e2e_shot "$label"
  e2e_check "$label: the designer runs" e2e_running "$pid"
  # One Alt+Tab may rightly go to another program.
  [ "$action" = alttab ] || e2e_check "$label: the window in front is active" e2e_until 60 e2e_active_is_own "$pid"
  e2e_check "$label: the designer is whole" e2e_until 60 whole
  e2e_check "$label: the tool window keeps its width" same_width
  e2e_check "$label: back whole through its taskbar entry" back_through_taskbar
  e2e_check "$label: one taskbar entry" e2e_one_entry "$pid"
done
# The colour dialog of the style page waits while the user Alt+Tabs away to
# the other program and back: the dialog comes back active with the keys
# (which of the windows under it come in front with it is the window
# manager's choice, as for a plain program); Esc answers the dialog, the
# designer is whole, and the window in front has the keys: the designer's
# active window, or the other program where the window manager handed it
# the keys as the dialog went.
colour_dialog() {
  local id
  for id in $(xdotool search --onlyvisible --name '^Select Color$' 2>/dev/null); do
    [ "$(e2e_window_pid "$id")" = "$pid" ] && echo "$id" && return 0
  done
  return 1
}
# frame_inside ID: true when the window's frame (its client area and the
# frame extents the window manager gives it) lies inside the work area.
frame_inside() {
  local ext l r t b x y w h area ax ay aw ah
  ext=$(e2e_frame_extents "$1")
  [ -n "$ext" ] || return 1
  IFS=, read -r l r t b <<<"$ext"
  read -r x y w h < <(xwininfo -id "$1" | awk -F: '/Absolute upper-left X/ { x = $2 } /Absolute upper-left Y/ { y = $2 }
    /^ *Width/ { w = $2 } /^ *Height/ { h = $2 } END { print x, y, w, h }')
  area=$(xprop -root -notype _NET_WORKAREA 2>/dev/null | sed -n 's/^_NET_WORKAREA = //p' | tr -d ' ')
  [ -n "$area" ] || area=0,0,$(e2e_screen_size | tr x ,)
  IFS=, read -r ax ay aw ah _ <<<"$area"
  echo "frame $((x - l)),$((y - t)) $((w + l + r))x$((h + t + b)); work area $ax,$ay ${aw}x$ah" >"$E2E_OUT/colour-frame.txt"
  [ $((x - l)) -ge "$ax" ] && [ $((y - t)) -ge "$ay" ] && [ $((x + w + r)) -le $((ax + aw)) ] &&
    [ $((y + h + b)) -le $((ay + ah)) ]
}
dialog_gone() { ! e2e_is_shown "$dialog" && ! e2e_is_iconic "$dialog"; }
# What the user sees: no part of the mock-up or the tool window lies under
# the other program's window (a window it does not overlap may stand below
# it in the stack).
box_of() { # ID: "x y w h" of the window on the screen
  xwininfo -id "$1" | awk -F: '/Absolute upper-left X/ { x = $2 } /Absolute upper-left Y/ { y = $2 }
    /^ *Width/ { w = $2 } /^ *Height/ { h = $2 } END { print x, y, w, h }'
}
overlap() { # A B
  local ax ay aw ah bx by bw bh
  read -r ax ay aw ah < <(box_of "$1")
  read -r bx by bw bh < <(box_of "$2")
  [ "$ax" -lt $((bx + bw)) ] && [ "$bx" -lt $((ax + aw)) ] && [ "$ay" -lt $((by + bh)) ] && [ "$by" -lt $((ay + ah)) ]
}
uncovered() { ! overlap "$1" "$other" || e2e_not_below "$1" "$other"; }
designer_over_other() { uncovered "$mock" && uncovered "$tools"; }
other_over_designer() { e2e_not_below "$other" "$mock" && e2e_not_below "$other" "$tools"; }
# No window of the designer lies over the other program's window.
other_uncovered() {
  local w
  for w in "$mock" "$tools"; do
    overlap "$w" "$other" && ! e2e_not_below "$other" "$w" && return 1
  done
  return 0
}
# The window in front has the keys: the active window, the designer's with
# no part under the other program, or the other program's with nothing of
# the designer over it.
front_has_keys() {
  local active
  active=$(e2e_active)
  if [ "$active" = "$mock" ] || [ "$active" = "$tools" ]; then
    uncovered "$active"
  else
    [ "$active" = "$other" ] && other_uncovered
  fi
}
e2e_check "colour-away_back: the tool window comes in front" e2e_focus "$tools"
# The style page's tab, then the form's colour swatch.
xdotool mousemove --window "$tools" 85 12 click 1
e2e_settle "$tools"
xdotool mousemove --window "$tools" 155 65 click 1
dialog=$(e2e_wait_output 60 "colour dialog" colour_dialog)
# The dialog opens over the tool window at the top of the screen: its whole
# frame, title bar included, stands inside the screen's work area, where the
# user can grab its caption.
e2e_check "colour-away_back: the dialog's frame lies inside the screen" e2e_until 30 frame_inside "$dialog"
e2e_shot colour-open
e2e_check "colour-away_back: the dialog is in front" e2e_until 60 e2e_in_front "$dialog"
e2e_check "colour-away_back: one taskbar entry while the dialog waits" e2e_one_entry "$pid"
# The other program over the mock-up, where the designer's return must
# uncover it.
xdotool windowmove "$other" 200 300
e2e_check "colour-away_back: the other program lies over the mock-up" e2e_until 30 overlap "$other" "$mock"
e2e_check "colour-away_back: the other program comes in front" e2e_focus "$other"
e2e_check "colour-away_back: the other program stands over the designer" e2e_until 60 other_over_designer
e2e_shot colour-away
xdotool key alt+Tab
e2e_check "colour-away_back: the dialog is active with the keys again" e2e_until 60 e2e_in_front "$dialog"
e2e_check "colour-away_back: one taskbar entry" e2e_one_entry "$pid"
e2e_shot colour-back
xdotool key Escape
e2e_check "colour-away_back: Esc answers the dialog" e2e_until 60 dialog_gone
e2e_check "colour-away_back: the designer runs" e2e_running "$pid"
e2e_check "colour-away_back: the designer is whole" e2e_until 60 whole
e2e_check "colour-away_back: the designer has handled the answer" e2e_handled "$pid"
e2e_check "colour-away_back: the window manager has handled what came before" e2e_wm_sync "$other"
e2e_check "colour-away_back: the window in front has the keys" e2e_until 60 front_has_keys
e2e_check "colour-away_back: one taskbar entry after the dialog" e2e_one_entry "$pid"
# Alt+F4 on the mock-up closes the designer.
e2e_check "the mock-up comes in front before Alt+F4" e2e_focus "$mock"
xdotool key alt+F4
e2e_check "Alt+F4 on the mock-up ends the designer" e2e_until 60 e2e_ended "$pid"
e2e_done e2e_designer_wm
