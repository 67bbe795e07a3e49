#!/usr/bin/env bash
# Skinmend's window against what users do with a window manager, and its way
# back after the deletion of the skin folder in mode "d", whether the user
# deletes the folder after closing the box "Now delete folder" or while it is
# still open: the window comes back, not minimised, and says "The problem is
# solved.". Then its own minimise, a minimise and restore from the taskbar
# entry, Alt+Tab away and back, Esc; after each it runs, is active, comes
# back through its one taskbar entry; Alt+F4 closes it. Solved, the window
# restores itself at every tick of its watch, so no minimise lasts.
. "$(dirname "$0")/lib.sh"
INSTALL=$1 BUILD=$2
e2e_setup "$3"
INICTL=$BUILD/tools/inictl/inictl

shot() { e2e_x look root "$E2E_OUT/$1.png" 2>/dev/null || true; }
trap 'shot zz-end; e2e_teardown' EXIT

xdotool mousemove 1200 1000
xmessage -geometry +900+700 -title e2e-other "another program" >/dev/null 2>&1 &
e2e_adopt $!
other=$(e2e_wait_window '^e2e-other$' 60)

pid= win=
running() { kill -0 "$pid" 2>/dev/null && ! e2e_ended "$pid"; }
box() { # the program's message box, shown
  local id
  for id in $(e2e_client_windows "$pid"); do
    [ "$id" != "$win" ] && e2e_is_shown "$id" && { echo "$id"; return 0; }
  done
  return 1
}
no_box() { ! box >/dev/null; }
back() { e2e_is_shown "$win" && ! e2e_is_iconic "$win"; }

# start_mend ORDER: a fresh install whose skin "Broken" failed, Skinmend
# started, its steps box answered and "open" clicked.
start_mend() {
  e2e_private_install "$INSTALL"
  mkdir -p "$E2E_INSTALL/Skins/Broken"
  echo x >"$E2E_INSTALL/Skins/Broken/top_left.bmp"
  "$INICTL" set "$E2E_INSTALL/Morvane.INI" Settings errSkinn Broken >/dev/null
  "$INICTL" set "$E2E_INSTALL/Morvane.INI" Settings Kmsg d >/dev/null
  e2e_start "$E2E_INSTALL/Skinmend"
  pid=$E2E_PID
  win=$(e2e_wait_output 120 "Skinmend's window" bash -c "for i in \$(xprop -root _NET_CLIENT_LIST | sed -n 's/.*# //p' | tr -d ','); do [ \"\$(xdotool getwindowname \$i 2>/dev/null)\" = Skinmend ] && echo \$((i)); done | head -1")
  b=$(e2e_wait_output 60 "the steps box" box)
  e2e_assert "the steps box comes in front" e2e_focus "$b"
  xdotool key Return
  e2e_wait_until 30 "the steps box closes" no_box
  e2e_settle "$win"
  # "open" (btn1), 4080, 1440 twips and 855 x 375.
  xdotool mousemove --window "$win" $(((4080 + 427) / 15)) $(((1440 + 187) / 15)) click 1
  e2e_wait_until 30 "open minimises the window" e2e_is_iconic "$win"
  e2e_wait_output 60 "the box 'Now delete folder'" box >/dev/null
}

for order in box-first folder-first; do
  start_mend
  shot "$order-box"
  if [ "$order" = box-first ]; then
    xdotool key Return
    e2e_check "$order: the box closes" e2e_until 60 no_box
    rm -rf "$E2E_INSTALL/Skins/Broken"
  else
    rm -rf "$E2E_INSTALL/Skins/Broken"
  fi
  e2e_check "$order: the window comes back after the deletion" e2e_until 60 back
  shot "$order-back"
  if [ "$order" = folder-first ]; then
    e2e_check "$order: the box stays open above it" box
    xdotool key Return
    e2e_check "$order: the box closes" e2e_until 30 no_box
  fi
  e2e_settle "$win"
  e2e_x look "$win" "$E2E_OUT/$order-window.png"
  # "The problem is solved." in white on the grey oval.
  e2e_check "$order: the window shows its text" [ "$(convert "$E2E_OUT/$order-window.png" -crop 369x25+120+56 +repage -fill black +opaque white -format '%[fx:mean>0]' info:)" = 1 ]
  if [ "$order" = box-first ]; then
    e2e_stop "$pid"
  fi
done

for action in own_minimise taskbar away_back esc; do
  e2e_check "$action: the window comes in front" e2e_focus "$win"
  case $action in
    own_minimise) xdotool mousemove --window "$win" $((7560 / 15 - 14)) $((1440 / 15 + 10)) click 1 ;;
    taskbar)
      # Solved, the watch restores the window at its next tick (345 ms): a
      # minimise lasts at most that long and is not looked for. What counts
      # is that the window manager has handled it before the restore comes.
      e2e_minimise "$win"
      e2e_check "$action: the window manager handles the minimise" e2e_wm_sync "$other"
      e2e_restore "$win"
      ;;
    away_back)
      e2e_check "$action: the other program comes in front" e2e_focus "$other"
      xdotool key alt+Tab
      ;;
    esc) xdotool key Escape ;;
  esac
  shot "$action"
  e2e_check "$action: Skinmend runs" running
  e2e_restore "$win"
  e2e_check "$action: the window is back, not minimised" e2e_until 60 back
  e2e_check "$action: the window is active" e2e_until 60 e2e_is_active "$win"
  e2e_check "$action: one taskbar entry" e2e_one_entry "$pid"
done
e2e_check "the window comes in front before Alt+F4" e2e_focus "$win"
xdotool key alt+F4
e2e_check "Alt+F4 closes Skinmend" e2e_until 60 e2e_ended "$pid"
e2e_done e2e_skinmend_wm
