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

shot() { import -window root "$E2E_OUT/$1.png"; }
same() { cmp -s "$E2E_OUT/$1.png" "$E2E_OUT/$2.png"; }

e2e_start "$db/resource/Pictavo"
e2e_wait_window '^Main$' 60 >/dev/null
sleep 4
shot grid

# Cell 1 of a grid of square cells of 3765 twips: its middle at (138, 135).
xdotool mousemove 138 135 click --repeat 2 --delay 80 1
sleep 2
shot viewer
e2e_assert "the viewer covers the grid" bash -c "! cmp -s '$E2E_OUT/grid.png' '$E2E_OUT/viewer.png'"

xdotool key Down
sleep 0.5
xdotool key Down
sleep 1
shot zoom2
e2e_assert "zooming changes the picture" bash -c "! cmp -s '$E2E_OUT/viewer.png' '$E2E_OUT/zoom2.png'"

xdotool mousemove 640 512 mousedown 1 mousemove 660 530 sleep 0.2 mousemove 700 560 sleep 0.2 mouseup 1
sleep 1
shot drag
e2e_assert "the drag moves the picture" bash -c "! cmp -s '$E2E_OUT/zoom2.png' '$E2E_OUT/drag.png'"

xdotool key Right
sleep 1.5
shot next
xdotool key Left
sleep 1.5
shot previous
e2e_assert "next shows another picture" bash -c "! cmp -s '$E2E_OUT/previous.png' '$E2E_OUT/next.png'"

xdotool key space
sleep 2.5
shot slideshow
xdotool key space
sleep 1.5
shot slideshow-stopped

# To the GIF (the fourth file) and step it with the play bar's ">>".
xdotool key Escape
sleep 1
xdotool mousemove 891 135 click --repeat 2 --delay 80 1
sleep 2
shot gif
xdotool mousemove 1266 13 click 1
sleep 0.5
shot gif-step1
xdotool click 1
sleep 0.5
shot gif-step2
e2e_assert "a step shows another frame" bash -c "! cmp -s '$E2E_OUT/gif-step1.png' '$E2E_OUT/gif-step2.png'"

e2e_stop "$E2E_PID"
echo "e2e_pictavo_viewer: ok"
