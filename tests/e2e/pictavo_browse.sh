#!/usr/bin/env bash
# The picture browser on a record's image folder of a database made by mkdb:
# the grid fills, the side panel slides out and back, two pictures are marked
# and deleted, the shown folder is added to the link list and another saved
# folder is opened. The main window carries the program's one taskbar entry.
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

QT_LOGGING_RULES=$E2E_INPUT_LOG e2e_start "$db/resource/Pictavo"
pid=$E2E_PID
input_log="$E2E_OUT/Pictavo.log"
win=$(e2e_wait_output 60 "the main window" e2e_pictavo_main "$pid")
shot() { e2e_x look root "$E2E_OUT/$1.png"; }
e2e_shot_at_end
# is_colour X Y HEX: the screen's pixel at (X, Y) has that colour.
is_colour() { [ "$(e2e_pixel "$1" "$2")" = "$3" ]; }
# drawn X Y: a picture covers the grid's grey at (X, Y).
drawn() { local p; p=$(e2e_pixel "$1" "$2"); [ -n "$p" ] && [ "$p" != 808080 ]; }
# The grid is built: the last picture of each row is drawn.
grid_built() { drawn 1105 136 && drawn 485 386; }
e2e_wait_until 120 "the grid is built" grid_built
e2e_settle "$win"
# The main window carries the program's one taskbar entry, with the owner's
# caption (the name of the folder shown, also after a delete run, which sets
# "Pictavo JQ" and then the folder's name) as its title.
entry_is_main() {
  [ "$(e2e_taskbar_windows "$pid")" = "$win" ] && [ "$(xdotool getwindowname "$win")" = "$1" ]
}
shot 01-grid
e2e_assert "the main window carries the one entry, titled with the folder" e2e_until 30 entry_is_main "$(basename "$folder")"

# Slide the side panel out with "< Hide" and back over the strip: where its
# file list was (white), the grid's grey shows.
panel_out() { is_colour 60 300 808080; }
panel_in() { is_colour 60 300 FFFFFF; }
e2e_assert "the side panel is shown at start" panel_in
xdotool mousemove --window "$win" 97 487 click 1
e2e_wait_until 60 "the side panel slides out" panel_out
e2e_settle "$win"
shot 02-panel-out
xdotool mousemove --window "$win" 3 500 mousemove --window "$win" 4 520
e2e_wait_until 60 "the side panel slides back over the strip" panel_in
e2e_settle "$win"
shot 03-panel-in

# Mark the pictures of the first two cells (right click, "Delete Selected
# File"): each gets its red cross over the middle of the picture.
crossed() {
  local red
  red=$(import -window root -crop 9x9+$(($1 - 4))+$(($2 - 4)) +repage png:- 2>/dev/null |
    convert - -fuzz 20% -fill black +opaque red -fill white -opaque red -format '%[fx:round(mean*81)]' info:)
  [ -n "$red" ] && [ "$red" -ge 5 ]
}
mark() {
  xdotool mousemove --window "$win" "$1" "$2" click 3
  e2e_menu "$pid" Down Down Down Return
  e2e_wait_until 60 "the picture at $3,$4 is marked" crossed "$3" "$4"
}
not_crossed() { ! crossed "$@"; }
e2e_assert "the first picture is not marked yet" not_crossed 176 136
mark 230 130 176 136
mark 485 130 485 136
shot 04-marked
e2e_assert "two pictures still on disk while marked" [ "$(find "$folder" -maxdepth 1 -type f | wc -l)" -eq "$files_before" ]

# The show button empties the grid: the question, answered Yes.
xdotool mousemove --window "$win" 30 480 mousemove --window "$win" 32 482 click 1
question=$(e2e_wait_window '^ $' 60)
e2e_settle "$question" 60
shot 05-question
e2e_wait_until 60 "the question takes the keys" e2e_is_active "$question"
xdotool key Return
e2e_wait_gone "$question" "the question closes"
files_deleted() { [ "$(find "$folder" -maxdepth 1 -type f | wc -l)" -eq $((files_before - 2)) ]; }
e2e_wait_until 60 "the two marked pictures are deleted" files_deleted
e2e_settle "$win"
shot 06-deleted
e2e_assert "the main window carries the one entry after the run" e2e_until 30 entry_is_main "$(basename "$folder")"

# Add the shown folder to the link list through the Menu button; the link
# name dialog (284 x 92) comes up with the folder's name.
edit_window() { e2e_sized_window "$pid" 284x92; }
xdotool mousemove --window "$win" 97 467 click 1
e2e_menu "$pid" Down Return
edit=$(e2e_wait_output 60 "link name dialog" edit_window)
e2e_settle "$edit" 60
shot 07-add-link
# Its "Add" button lies 144+32, 56+12 pixels inside it.
xdotool mousemove --window "$edit" 176 68 click 1
e2e_wait_gone "$edit" "Add closes the link name dialog"
e2e_wait_until 60 "the link is written" grep -q "$(basename "$folder")\*%\*$folder\*%\*" "$db/resource/list0.txt"

# Open the other saved folder by a double click on its name: the taskbar
# entry takes its name, and the show button shows its pictures (the purple
# sea first).
read -r wx wy _ < <(e2e_geometry "$win")
e2e_assert "the double click on the link's name reaches the browser" \
  e2e_clicks_reaching "$pid" "$input_log" 2 $((wx + 40)) $((wy + 14))
holiday_named() { [ -n "$(xdotool search --name '^Holiday$' 2>/dev/null)" ]; }
e2e_wait_until 60 "the taskbar entry names the opened link" holiday_named
e2e_settle "$win"
shot 08-link-opened
xdotool mousemove --window "$win" 30 480 mousemove --window "$win" 32 482 click 1
e2e_wait_until 60 "the grid shows the link's pictures" is_colour 176 136 800080
e2e_settle "$win"
shot 09-link-grid
e2e_assert "the main window carries the one entry at the end" e2e_until 30 eval '[ "$(e2e_taskbar_windows "$pid")" = "$win" ]'

e2e_stop "$pid"
echo "e2e_pictavo_browse: ok"
