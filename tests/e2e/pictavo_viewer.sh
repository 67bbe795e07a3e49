#!/usr/bin/env bash
# The picture browser's full-screen viewer and GIF window, installed: open a
# picture from the grid, zoom in twice, drag it, step to the next and back,
# start and stop the slide show, then step an animated GIF frame by frame;
# a screenshot of the screen at each step.
. "$(dirname "$0")/lib.sh"
INSTALL=$1 BUILD=$2
e2e_setup "$3"
# The browser needs only its folder and the settings file beside it.
INICTL=$BUILD/tools/inictl/inictl
db=$E2E_HOME/Viewer
mkdir -p "$db/resource"
cp "$INSTALL/resource/Pictavo" "$db/resource/Pictavo"
pics=$E2E_HOME/pics
mkdir -p "$pics"
convert -size 2400x1600 gradient:navy-orange "$pics/a.jpg"
convert -size 1600x2400 plasma:fractal -seed 3 "$pics/b.jpg" 2>/dev/null || convert -size 1600x2400 gradient:green-white "$pics/b.jpg"
convert -size 800x600 xc:teal -fill yellow -draw "circle 400,300 400,100" "$pics/c.png"
convert -delay 20 -size 320x240 xc:red xc:lime xc:blue xc:yellow -loop 0 "$pics/d.gif"
ini=$db/resource/Morvane.INI
for kv in "dest=$pics" rows=4 frameprop=0 gformc=8421504 slsh=1 anigifp=1 beeps=0 sautor=0 showmb=1; do
  "$INICTL" set "$ini" Settings "${kv%%=*}" "${kv#*=}"
done

# look NAME: the screen as it is now, kept as .NAME.ppm to compare with
# later looks; keep NAME: that look saved as the screenshot NAME.png; shot
# NAME: both.
look() { e2e_look root "$E2E_OUT/.$1.ppm"; }
keep() { e2e_x png "$E2E_OUT/.$1.ppm" "$E2E_OUT/$1.png"; }
shot() { look "$1" && keep "$1"; }
# settled NAME: the screen once it has stayed the same for half a second.
settled() {
  local end=$((SECONDS + 60))
  look "$1"
  while [ "$SECONDS" -lt "$end" ]; do
    e2e_nap 0.5
    e2e_looks_as root "$E2E_OUT/.$1.ppm" && break
    look "$1"
  done
  keep "$1"
}
# changed BASE NAME [moving]: waits until the screen differs from the shot
# BASE, then takes NAME once it has settled, or at once for a picture that
# moves (false when nothing changed within 60 s).
changed() {
  local end=$((SECONDS + 60))
  while [ "$SECONDS" -lt "$end" ]; do
    look "$2"
    if ! cmp -s "$E2E_OUT/.$1.ppm" "$E2E_OUT/.$2.ppm"; then
      if [ -n "${3:-}" ]; then keep "$2"; else settled "$2"; fi
      return 0
    fi
    e2e_nap 0.3
  done
  return 1
}

# Its input log tells a click that reached it from one that never came.
QT_LOGGING_RULES=$E2E_INPUT_LOG e2e_start "$db/resource/Pictavo"
pictavo=$E2E_PID
input_log=$E2E_OUT/Pictavo.log
win=$(e2e_wait_output 60 "the main window" e2e_pictavo_main "$E2E_PID")
# The grid is built: the caption shows the folder's name (until then the
# grid takes no clicks) and the last cell (the red GIF) is drawn; a window
# not yet painted is no grey either.
fourth_cell_drawn() { [ "$(e2e_pixel 891 135)" != "808080" ] && [ -n "$(e2e_pixel 891 135)" ]; }
built() { e2e_pictavo_build_ended "$win" pics && fourth_cell_drawn; }
e2e_wait_until 120 "the grid is built" built
# The side panel slides in by its "< Hide" button, uncovering the first
# cell. The window takes clicks once its build has ended and the program has
# handled all that came with it: one click then.
panel_gone() { [ "$(e2e_pixel 150 400)" = "808080" ]; }
e2e_assert "the browser has handled what came with its build" e2e_handled "$pictavo"
e2e_assert "the click on \"< Hide\" reaches the browser" e2e_clicks_reaching "$pictavo" "$input_log" 1 96 487
e2e_wait_until 90 "the side panel slides in" panel_gone
settled grid

# Cell 1 of a grid of square cells of 3765 twips: its middle at (138, 135).
e2e_assert "the double click on the first cell reaches the browser" e2e_clicks_reaching "$pictavo" "$input_log" 2 138 135
e2e_assert "the viewer covers the grid" changed grid viewer

xdotool key Down
changed viewer zoom1 >/dev/null
xdotool key Down
e2e_assert "zooming changes the picture" changed zoom1 zoom2

xdotool mousemove 640 512 mousedown 1 mousemove 660 530 sleep 0.2 mousemove 700 560 sleep 0.2 mouseup 1
e2e_assert "the drag moves the picture" changed zoom2 drag

xdotool key Right
e2e_assert "next shows another picture" changed drag next
xdotool key Left
e2e_assert "previous shows the first picture again" changed next previous

xdotool key space
e2e_assert "the slide show moves on" changed previous slideshow
xdotool key space
settled slideshow-stopped

# To the GIF (the fourth file): paused and stepped with its play bar.
xdotool key Escape
e2e_assert "Escape closes the viewer" changed slideshow-stopped grid-again
e2e_assert "the double click on the GIF reaches the browser" e2e_clicks_reaching "$pictavo" "$input_log" 2 891 135
e2e_assert "the GIF window opens" changed grid-again gif moving
# The play bar at the top right (its buttons grey): ">>" at its right end.
bar_shown() { [ "$(e2e_pixel $((1280 - 147 + 15)) 13)" = "C0C0C0" ]; }
e2e_wait_until 60 "the GIF window shows its play bar" bar_shown
# steady: the screen stays the same over two seconds of looks (a playing
# GIF changes it five times a second).
steady() {
  local end=$((SECONDS + 2))
  e2e_look root "$E2E_OUT/.steady-a.ppm"
  while [ "$SECONDS" -lt "$end" ]; do
    e2e_look root "$E2E_OUT/.steady-b.ppm"
    cmp -s "$E2E_OUT/.steady-a.ppm" "$E2E_OUT/.steady-b.ppm" || return 1
    e2e_nap 0.2
  done
}
# Its buttons from the left: stop, pause, step, play.
button() { xdotool mousemove $((1280 - 147 + $1 + 15)) 13 click 1; }
button 38 # pause
e2e_assert "pause holds the GIF at a frame" e2e_until 30 steady
shot gif-step1
button 78 # step
e2e_assert "a step shows another frame" changed gif-step1 gif-step2 moving
e2e_assert "the next frame is held" e2e_until 30 steady
shot gif-step2
rm -f "$E2E_OUT"/.*.ppm

e2e_stop "$E2E_PID"
echo "e2e_pictavo_viewer: ok"
