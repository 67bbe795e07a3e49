#!/usr/bin/env bash
# The picture browser on a record's image folder of a database made by mkdb:
# the grid fills, the side panel slides out and back, two pictures are marked
# and deleted, the shown folder is added to the link list and another saved
# folder is opened. The owner window never shows.
. "$(dirname "$0")/lib.sh"
INSTALL=$1 BUILD=$2
e2e_setup "$3"
e2e_database "$INSTALL" "$BUILD" Pics --records 2 --pictures --seed 11
db=$E2E_DB
ini=$db/resource/Morvane.INI
folder=$(find "$db/resource/folder" -mindepth 1 -maxdepth 1 -type d | sort | head -1)
for c in red green blue orange; do
  convert -size 96x72 "xc:$c" "$folder/extra-$c.png"
done
holiday=$E2E_HOME/Holiday
mkdir -p "$holiday"
convert -size 80x60 xc:purple "$holiday/sea.png"
convert -size 80x60 xc:yellow "$holiday/sun.png"
printf 'Holiday*%%*%s*%%*\r\n' "$holiday" >"$db/resource/list0.txt"
for kv in "dest=$folder" rows=4 frameprop=1 gformc=8421504 "gselfrc=&H000080FF" slsh=1 anigifp=0 \
  showll=1 showmb=1 "Inw=>" lnvar=1; do
  "$INICTL" set "$ini" Settings "${kv%%=*}" "${kv#*=}"
done
files_before=$(find "$folder" -maxdepth 1 -type f | wc -l)

e2e_start "$db/resource/Pictavo"
pid=$E2E_PID
win=$(e2e_wait_window '^Main$' 60)
sleep 3
shot() { import -window root "$E2E_OUT/$1.png"; }
owner_hidden() {
  local id geo x y w h
  for id in $(xdotool search --onlyvisible --pid "$pid" 2>/dev/null); do
    [ "$id" = "$win" ] && continue
    geo=$(xdotool getwindowgeometry "$id")
    x=$(sed -n 's/.*Position: \(-\{0,1\}[0-9]*\),.*/\1/p' <<<"$geo")
    w=$(sed -n 's/.*Geometry: \([0-9]*\)x.*/\1/p' <<<"$geo")
    h=$(sed -n 's/.*Geometry: [0-9]*x\([0-9]*\).*/\1/p' <<<"$geo")
    # Any other window of the browser shown now must be a pop-up or a box
    # of its own, never a strip of the owner window.
    if [ "$(xdotool getwindowname "$id")" != "Main" ] && [ "$w" -le 2 ] && [ "$h" -le 2 ]; then continue; fi
    if [ "$(xdotool getwindowname "$id")" = "Pictavo JQ" ] || [ "$(xdotool getwindowname "$id")" = "$(basename "$folder")" ]; then
      echo "owner window visible: $geo" >&2
      return 1
    fi
  done
  return 0
}
shot 01-grid
e2e_assert "the owner window is out of sight at start" owner_hidden

# Slide the side panel out with "< Hide" and back over the strip.
xdotool mousemove --window "$win" 97 487 click 1
sleep 2
shot 02-panel-out
xdotool mousemove --window "$win" 3 500 mousemove --window "$win" 4 520
sleep 2
shot 03-panel-in

# Mark the pictures of the first two cells (right click, "Delete Selected File").
mark() {
  xdotool mousemove --window "$win" "$1" "$2" click 3
  sleep 0.7
  xdotool key Down Down Down Return
  sleep 0.7
}
mark 230 130
mark 485 130
shot 04-marked
e2e_assert "two pictures still on disk while marked" [ "$(find "$folder" -maxdepth 1 -type f | wc -l)" -eq "$files_before" ]

# The show button empties the grid: the question, answered Yes.
xdotool mousemove --window "$win" 30 480 mousemove --window "$win" 32 482 click 1
sleep 1.5
shot 05-question
xdotool key Return
sleep 3
shot 06-deleted
e2e_assert "the two marked pictures are deleted" \
  [ "$(find "$folder" -maxdepth 1 -type f | wc -l)" -eq $((files_before - 2)) ]
e2e_assert "the owner window is out of sight after the run" owner_hidden

# Add the shown folder to the link list through the Menu button.
xdotool mousemove --window "$win" 97 467 click 1
sleep 0.7
xdotool key Down Return
sleep 1.5
shot 07-add-link
# The dialog is centred: its "Add" button lies 144+32, 56+12 pixels inside it.
xdotool mousemove $(((1280 - 284) / 2 + 176)) $(((1024 - 92) / 2 + 68)) click 1
sleep 1
e2e_assert "the link is written" grep -q "$(basename "$folder")\*%\*$folder\*%\*" "$db/resource/list0.txt"

# Open the other saved folder by a double click on its name.
xdotool mousemove --window "$win" 40 14 click --repeat 2 --delay 80 1
sleep 3
shot 08-link-opened
e2e_assert "the taskbar entry names the opened link" [ -n "$(xdotool search --name '^Holiday$' 2>/dev/null)" ]
xdotool mousemove --window "$win" 30 480 mousemove --window "$win" 32 482 click 1
sleep 2
shot 09-link-grid
e2e_assert "the owner window is out of sight at the end" owner_hidden

e2e_stop "$pid"
