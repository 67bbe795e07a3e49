#!/usr/bin/env bash
# The layout designer opened from the record window's menu: the record
# window closes and the mock-up opens at the record window's size with the
# list of objects beside it; the close button of the list's title bar is
# refused; the picture box is dragged to a new place on the mock-up; "Stand
# up" writes the layout, and the record window comes back with the picture at
# its new place.
. "$(dirname "$0")/lib.sh"
INSTALL=$1 BUILD=$2
e2e_setup "$3"
e2e_database "$INSTALL" "$BUILD" Layout --records 2 --pictures --seed 9
db=$E2E_DB
ini=$db/resource/Morvane.INI

e2e_start "$db/Layout"
main_pid=$E2E_PID
win=$(e2e_wait_window '^db: Layout$')
e2e_settle "$win"
e2e_screenshot "$win" before
record_size=$(e2e_window_size "$win")
e2e_skin_border "$INSTALL"

# Menu (cmbFolder, the top-left button of the side panel), then its first
# entry, "Vuduzor Database".
e2e_click "$win" 19 8
e2e_menu "$main_pid" Down Return
mockup=$(e2e_wait_window '^SELECT AN OBJECT')
lists=$(e2e_wait_window '^Lists of objects$')
designer_pid=$(e2e_window_pid "$mockup")
e2e_adopt "$designer_pid"
e2e_wait_until 60 "the record window closes when the designer opens" e2e_ended "$main_pid"
e2e_settle "$mockup"
# The tool window's designed height (4740 twips, 316 pixels) counts its frame.
lists_outer_height() {
  local ext h top bottom
  ext=$(xprop -id "$lists" _NET_FRAME_EXTENTS 2>/dev/null | sed -n 's/.*= *//p')
  [ -n "$ext" ] || return 1
  h=$(e2e_window_size "$lists")
  IFS=', ' read -r _ _ top bottom <<<"$ext"
  [ $((${h#*x} + top + bottom)) -eq 316 ]
}
e2e_wait_until 60 "the tool window is 316 pixels high with its frame" lists_outer_height
e2e_screenshot "$mockup" mockup
e2e_x look root "$E2E_OUT/mockup-on-screen.png"
size=$(e2e_window_size "$mockup")
mw=${size%x*} mh=${size#*x}
rw=${record_size%x*} rh=${record_size#*x}
# The mock-up stands for the record window: about its size (its frame is
# the window manager's, the record window's the skin's).
about_record_size() { [ "$mw" -ge $((rw * 3 / 4)) ] && [ "$mh" -ge $((rh * 3 / 4)) ]; }
e2e_check "the mock-up opens at about the record window's size ($size, record window $record_size)" about_record_size

# The close button of the tool window's title bar (the window manager's, the
# rightmost of its buttons) is refused: the window stays on the screen with
# Stand up and Cancel, and the designer goes on (Stand up below still works).
# The button is found from where X puts the window's client area and the
# frame's extents: in openbox's theme its middle lies 11 pixels in from the
# frame's right edge and 10 below its top.
lists_x=$(xwininfo -id "$lists" | sed -n 's/.*Absolute upper-left X: *//p')
lists_y=$(xwininfo -id "$lists" | sed -n 's/.*Absolute upper-left Y: *//p')
lists_size=$(e2e_window_size "$lists")
IFS=', ' read -r _ frame_right frame_top _ <<<"$(xprop -id "$lists" _NET_FRAME_EXTENTS | sed -n 's/.*= *//p')"
close_x=$((lists_x + ${lists_size%x*} + frame_right - 11)) close_y=$((lists_y - frame_top + 10))
import -window root -crop 60x30+$((close_x - 50))+$((close_y - 15)) "$E2E_OUT/lists-close-button.png"
xdotool mousemove "$close_x" "$close_y" click 1
# The window manager has handled the click (and sent its close message),
# then the designer has handled that message.
e2e_wm_sync "$lists"
e2e_handled "$designer_pid"
e2e_settle "$mockup"
e2e_x look root "$E2E_OUT/after-close-click.png"
lists_viewable() { xwininfo -id "$lists" | grep 'Map State: IsViewable' >/dev/null; }
e2e_assert "the tool window stays on the screen after its close button" lists_viewable
e2e_assert "the designer runs on after the tool window's close button" kill -0 "$designer_pid"

# The picture box (ImLeft 345, ImTop 1680, 2055 twips square: 23, 112 and
# 137 pixels) is dragged 60 pixels right and 45 down.
x0=$((23 + 68)) y0=$((112 + 68))
xdotool mousemove --window "$mockup" "$x0" "$y0" mousedown 1
for step in 1 2 3 4 5 6; do
  xdotool mousemove --window "$mockup" $((x0 + 10 * step)) $((y0 + 15 * step / 2))
  sleep 0.05
done
xdotool mouseup 1
e2e_settle "$mockup"
e2e_screenshot "$mockup" mockup-after-drag

# Stand up (bStandUp: 950, 4000 twips in the list window's bottom strip).
e2e_settle "$lists"
e2e_x look root "$E2E_OUT/before-stand-up.png"
xdotool mousemove --window "$lists" 97 279 click 1
e2e_wait_until 120 "the designer ends after Stand up" e2e_ended "$designer_pid"
e2e_wait_until 120 "the record window comes back" e2e_window_elsewhere '^db: Layout$' "$main_pid"
win=$(e2e_wait_window '^db: Layout$')
e2e_adopt "$(e2e_window_pid "$win")"
e2e_settle "$win"
e2e_screenshot "$win" after
imleft=$("$INICTL" get "$ini" Settings ImLeft)
imtop=$("$INICTL" get "$ini" Settings ImTop)
near() { [ "$1" -ge $(($2 - 60)) ] && [ "$1" -le $(($2 + 60)) ]; }
e2e_check "ImLeft follows the drag ($imleft, about $((345 + 60 * 15)))" near "$imleft" $((345 + 60 * 15))
e2e_check "ImTop follows the drag ($imtop, about $((1680 + 45 * 15)))" near "$imtop" $((1680 + 45 * 15))
e2e_assert "save point 2.INI written by Stand up" [ -f "$db/resource/2.INI" ]
# The record window shows its picture in the box at the new place.
box=137x137+$((imleft / 15 + E2E_BX))+$((imtop / 15 + E2E_BY))
e2e_check "the record window shows the picture at its new place" [ "$(e2e_colours "$E2E_OUT/after.png" "$box")" -gt 2 ]
e2e_stop "$(e2e_window_pid "$win")"
e2e_done e2e_designer
