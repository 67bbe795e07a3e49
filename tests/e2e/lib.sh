# Helpers for end-to-end tests: the installed programs under a real X server
# (DISPLAY set by ondisplay.sh: an Xvfb of the test's own with openbox, or
# with IceWM for the second run of the tests labelled wm; TAB_E2E_WM names
# it), driven with xdotool.

set -euo pipefail
# Under pipefail a grep after a pipe reads its whole input (grep PATTERN
# >/dev/null, not grep -q): one that ends at its first match may kill the
# writer with SIGPIPE while it still writes, and the test takes a match for
# none.

# e2e_setup OUTDIR: a private HOME, config and runtime folder for one test.
e2e_setup() {
  E2E_OUT=$1
  # A second run under another window manager keeps its own screenshots.
  case ${TAB_E2E_WM:-openbox} in
    openbox) ;;
    *) E2E_OUT=$E2E_OUT-$TAB_E2E_WM ;;
  esac
  mkdir -p "$E2E_OUT"
  E2E_HOME=$(mktemp -d "${TMPDIR:-/tmp}/tabe2e-XXXXXX")
  export HOME=$E2E_HOME XDG_CONFIG_HOME=$E2E_HOME/.config XDG_RUNTIME_DIR=$E2E_HOME/run
  mkdir -p "$XDG_CONFIG_HOME" "$XDG_RUNTIME_DIR"
  chmod 700 "$XDG_RUNTIME_DIR"
  unset QT_QPA_PLATFORM
  if [ -z "${DISPLAY:-}" ]; then
    echo "e2e: no DISPLAY (run through CTest, whose ondisplay.sh starts Xvfb)" >&2
    exit 1
  fi
  E2E_PIDS=()
  E2E_CLEAN=()
  # A pipe nothing is written to: e2e_nap waits on it without starting a
  # sleep process for each turn of a poll.
  exec {E2E_NAP_FD}<> <(:)
  trap e2e_teardown EXIT
}

# e2e_nap SECONDS: waits that long (polls between their looks).
e2e_nap() {
  read -r -t "$1" -u "$E2E_NAP_FD" _ || true
}

# e2e_x QUESTION ARGS...: the screen helper of the build (tests/e2e/xquery.cpp).
e2e_x() {
  "${BUILD:?}/tests/e2e/e2e_x" "$@"
}

e2e_teardown() {
  local p
  e2e_rows_told
  for p in "${E2E_PIDS[@]:-}"; do
    [ -n "$p" ] && kill -KILL "$p" 2>/dev/null || true
  done
  # Programs that the programs under test started on their own (a database's
  # program started again, the designer) run from this test's own folders.
  for p in $(find /proc -mindepth 2 -maxdepth 2 -name exe \( -lname "$E2E_HOME/*" -o -lname "$E2E_OUT/install/*" \) \
    -printf '%h\n' 2>/dev/null); do
    kill -KILL "${p#/proc/}" 2>/dev/null || true
  done
  for p in "${E2E_CLEAN[@]:-}"; do
    [ -n "$p" ] && rm -rf "$p"
  done
  rm -rf "$E2E_HOME"
}

# e2e_database INSTALL BUILD NAME [MKDB OPTIONS...]: registers INSTALL as the
# install folder and makes the database E2E_HOME/NAME with mkdb; sets E2E_DB
# and INICTL.
e2e_database() {
  local install=$1 build=$2 name=$3
  shift 3
  INICTL=$build/tools/inictl/inictl
  mkdir -p "$XDG_CONFIG_HOME/Tabulon"
  "$INICTL" set "$XDG_CONFIG_HOME/Tabulon/VeltrikInfo.ini" ZKV1s App "$install"
  E2E_DB=$E2E_HOME/$name
  "$build/tools/mkdb/mkdb" "$E2E_DB" --install "$install" "$@" >/dev/null
}

# e2e_start PROGRAM: starts a program in its own folder; sets E2E_PID.
e2e_start() {
  local prog=$1
  (cd "$(dirname "$prog")" && exec "$prog") >"$E2E_OUT/$(basename "$prog").log" 2>&1 &
  E2E_PID=$!
  E2E_PIDS+=("$E2E_PID")
}

# e2e_start_database DB: starts DB's program (named as its folder), waits for its record window; sets E2E_PID, E2E_WIN.
e2e_start_database() {
  local name=${1##*/}
  e2e_start "$1/$name"
  E2E_WIN=$(e2e_wait_window "^db: $name\$" 120)
}

# e2e_first_run DB: starts DB's program once, so that it writes its first-run settings, and ends it.
e2e_first_run() {
  e2e_start_database "$1"
  e2e_stop "$E2E_PID"
}

# e2e_standin DB [COMMAND]: a script running COMMAND (default: nothing) becomes DB's program (APP) for the designer.
e2e_standin() {
  printf '#!/bin/sh\n%s\n' "${2:-exit 0}" >"$1/Standin"
  chmod +x "$1/Standin"
  "$INICTL" set "$1/resource/Morvane.INI" Settings APP "$1/Standin" >/dev/null
}

# e2e_start_designer DB: starts DB's designer, waits for its windows; sets E2E_PID, E2E_MOCK, E2E_TOOLS.
e2e_start_designer() {
  e2e_start "$1/resource/Vuduzor"
  E2E_MOCK=$(e2e_wait_window '^SELECT AN OBJECT' 120)
  E2E_TOOLS=$(e2e_wait_window '^Lists of objects$' 60)
}

# e2e_pictavo_folder INSTALL BUILD NAME: E2E_DB (E2E_HOME/NAME) with Pictavo set to show E2E_PICS (PNG, JPEG, GIF).
e2e_pictavo_folder() {
  local install=$1 build=$2 kv
  INICTL=$build/tools/inictl/inictl
  E2E_DB=$E2E_HOME/$3
  mkdir -p "$E2E_DB/resource"
  cp "$install/resource/Pictavo" "$E2E_DB/resource/Pictavo"
  E2E_PICS=$E2E_HOME/pics
  mkdir -p "$E2E_PICS"
  convert -size 800x600 xc:teal "$E2E_PICS/0.png"
  convert -size 800x600 gradient:navy-orange "$E2E_PICS/a.jpg"
  convert -delay 50 -size 320x240 xc:red xc:lime xc:blue xc:yellow -loop 0 "$E2E_PICS/c.gif"
  for kv in "dest=$E2E_PICS" rows=4 frameprop=0 gformc=8421504 slsh=1 anigifp=1 beeps=0 sautor=0 showmb=1 \
    showll=0; do
    "$INICTL" set "$E2E_DB/resource/Morvane.INI" Settings "${kv%%=*}" "${kv#*=}"
  done
}

# e2e_launch_pictavo DB: starts Pictavo of e2e_pictavo_folder and waits for
# its main window only, not for the end of its grid's build; sets E2E_PID,
# E2E_WIN.
e2e_launch_pictavo() {
  e2e_start "$1/resource/Pictavo"
  E2E_WIN=$(e2e_wait_output 60 "Pictavo's main window" e2e_pictavo_main "$E2E_PID")
}

# e2e_start_pictavo DB: starts Pictavo of e2e_pictavo_folder, waits for its built grid; sets E2E_PID, E2E_WIN.
e2e_start_pictavo() {
  e2e_launch_pictavo "$1"
  e2e_wait_until 120 "the grid is built" e2e_pictavo_built "$E2E_WIN" "${E2E_PICS##*/}"
}

# e2e_pictavo_build_ended WIN FOLDER: the grid's build has ended: the main
# window's caption shows the folder's name (until then the grid takes no
# clicks).
e2e_pictavo_build_ended() {
  [ "$(xdotool getwindowname "$1" 2>/dev/null)" = "$2" ]
}

# e2e_pictavo_built WIN FOLDER: the build has ended and the third cell is
# drawn. The cell alone is not enough: a window just mapped and not yet
# painted is no grey either.
e2e_pictavo_built() {
  e2e_pictavo_build_ended "$1" "$2" && e2e_pictavo_third_cell
}

# e2e_pictavo_main PID: Pictavo's main window (the grid), the one window with a taskbar entry.
e2e_pictavo_main() {
  local id
  for id in $(e2e_taskbar_windows "$1"); do
    e2e_is_shown "$id" && echo "$id" && return 0
  done
  return 1
}

# e2e_pictavo_viewer WIN: Pictavo's full-screen viewer shows inside its main
# window WIN: the window is shown and covers the whole screen (full-screen
# state), which it does only while the viewer shows.
e2e_pictavo_viewer() {
  e2e_is_shown "$1" && e2e_net_state "$1" | grep _NET_WM_STATE_FULLSCREEN >/dev/null
}

# e2e_pictavo_third_cell: the grid's third picture (the GIF) covers the grid's grey.
e2e_pictavo_third_cell() {
  local p
  p=$(e2e_pixel 638 135)
  [ -n "$p" ] && [ "$p" != 808080 ]
}

# Every wait polls for its condition and gives up only after a generous
# limit: a busy machine may take many seconds to start a program, and a wait
# ends as soon as its condition holds. No test sleeps for a fixed time to let
# something happen. The limits a script names are those of a test running
# alone; the end-to-end tests run side by side, each on a busy machine, so
# every limit is stretched by E2E_WAIT_SCALE (TAB_E2E_WAIT_SCALE, default 3).
# It costs nothing when the condition holds: only a fault waits it out.
E2E_WAIT_SCALE=${TAB_E2E_WAIT_SCALE:-3}

# e2e_until TIMEOUT COMMAND...: polls until the command succeeds; status 1
# when it has not after TIMEOUT seconds.
e2e_until() {
  local timeout=$1 end
  shift
  end=$((SECONDS + timeout * E2E_WAIT_SCALE))
  while :; do
    "$@" 2>/dev/null && return 0
    [ "$SECONDS" -ge "$end" ] && return 1
    e2e_nap 0.2
  done
}

# e2e_wait_until TIMEOUT TEXT COMMAND...: as e2e_until, but fails the test
# with TEXT when the time runs out.
e2e_wait_until() {
  local timeout=$1 what=$2
  shift 2
  if ! e2e_until "$timeout" "$@"; then
    echo "e2e: FAILED after $((timeout * E2E_WAIT_SCALE))s: $what" >&2
    exit 1
  fi
}

# e2e_find_window NAME: the id of the first visible window whose title
# matches NAME (a regular expression); status 1 when there is none.
e2e_find_window() {
  e2e_x find "$1" 2>/dev/null
}

# e2e_wait_output TIMEOUT WHAT COMMAND...: polls until the command prints
# something and prints it; status 1, saying "no WHAT", when it has printed
# nothing after TIMEOUT seconds.
e2e_wait_output() {
  local timeout=$1 what=$2 end out
  shift 2
  end=$((SECONDS + timeout * E2E_WAIT_SCALE))
  while :; do
    out=$("$@" || true)
    if [ -n "$out" ]; then echo "$out"; return 0; fi
    [ "$SECONDS" -ge "$end" ] && break
    e2e_nap 0.2
  done
  echo "e2e: no $what after $((timeout * E2E_WAIT_SCALE))s" >&2
  return 1
}

# e2e_wait_window NAME [TIMEOUT]: prints the id of the first visible window
# whose title matches NAME (a regular expression), waiting up to TIMEOUT s.
e2e_wait_window() {
  e2e_wait_output "${2:-90}" "window '$1'" e2e_find_window "$1"
}

# e2e_window_elsewhere NAME PID: true when a visible window whose title
# matches NAME belongs to another process than PID (the program started
# again).
e2e_window_elsewhere() {
  local id
  id=$(e2e_find_window "$1") || return 1
  [ "$(e2e_window_pid "$id")" != "$2" ]
}

# e2e_no_window NAME: true when no visible window has a title matching NAME.
e2e_no_window() {
  ! e2e_find_window "$1" >/dev/null
}

# e2e_window_pid ID: the process that owns a window.
e2e_window_pid() {
  e2e_x pid "$1"
}

# e2e_adopt PID: a process the test did not start itself (one started by a
# program under test) that is ended with the test.
e2e_adopt() {
  E2E_PIDS+=("$1")
}

# e2e_window_pos ID: prints "X,Y" of a window on the screen.
e2e_window_pos() {
  xdotool getwindowgeometry "$1" | sed -n 's/.*Position: \([0-9-]*,[0-9-]*\).*/\1/p'
}

# e2e_settle ID [TIMEOUT]: waits until the window's picture stays the same
# over three looks half a second apart (it has been drawn and nothing moves
# any more). A blinking text cursor or marker is not movement: looks that
# differ in less than one pixel of a hundred count as the same.
e2e_settle() {
  local timeout=$((${2:-90} * E2E_WAIT_SCALE))
  e2e_x settle "$1" "$timeout" && return 0
  echo "e2e: window $1 did not settle after ${timeout}s" >&2
  return 1
}

# e2e_colours FILE GEOMETRY: the number of colours in a part (WxH+X+Y) of a
# picture file.
e2e_colours() {
  convert "$1" -crop "$2" +repage -format %k info:
}

# e2e_window_size ID: prints "WIDTHxHEIGHT" of a window.
e2e_window_size() {
  xdotool getwindowgeometry "$1" | sed -n 's/.*Geometry: \([0-9]*x[0-9]*\).*/\1/p'
}

# e2e_screen_size: prints "WIDTHxHEIGHT" of the screen.
e2e_screen_size() {
  xdotool getdisplaygeometry | tr ' ' x
}

# e2e_sized_window PID SIZE [OTHER_THAN]: the first of the process's shown
# windows (bottom of the stack first) but OTHER_THAN whose size matches SIZE
# ("WIDTHxHEIGHT", or a pattern such as "1280x*"); status 1 when there is none.
e2e_sized_window() {
  local id
  for id in $(e2e_shown_stack "$1"); do
    [ "$id" = "${3:-}" ] && continue
    # shellcheck disable=SC2053 # SIZE is a pattern
    [[ "$(e2e_window_size "$id")" == $2 ]] && echo "$id" && return 0
  done
  return 1
}

# e2e_screenshot ID NAME: saves the window as NAME.png in the output folder.
e2e_screenshot() {
  e2e_x look "$1" "$E2E_OUT/$2.png"
}

# e2e_shot NAME: saves the whole screen as NAME.png in the output folder, if it can be read.
e2e_shot() {
  e2e_x look root "$E2E_OUT/$1.png" 2>/dev/null || true
}

# e2e_shot_at_end: the screen as the test ends is saved as zz-end.png, before the teardown.
e2e_shot_at_end() {
  trap 'e2e_shot zz-end; e2e_teardown' EXIT
}

# e2e_ended PID: true once the process has ended (a child of the test is
# reaped).
e2e_ended() {
  if kill -0 "$1" 2>/dev/null; then
    # A process that ended but is not reaped yet is a zombie.
    [ "$(sed -n 's/^State:[[:space:]]*\([A-Z]\).*/\1/p' "/proc/$1/status" 2>/dev/null)" = Z ] || return 1
  fi
  wait "$1" 2>/dev/null || true
  return 0
}

# e2e_stop PID [TIMEOUT]: SIGTERM, then wait for the end; fails on timeout.
e2e_stop() {
  local pid=$1 timeout=${2:-60}
  kill -TERM "$pid" 2>/dev/null || true
  if ! e2e_until "$timeout" e2e_ended "$pid"; then
    echo "e2e: process $pid did not end after SIGTERM" >&2
    return 1
  fi
}

# e2e_running PID: true while the process runs.
e2e_running() {
  kill -0 "$1" 2>/dev/null && ! e2e_ended "$1"
}

# e2e_assert TEXT CONDITION...: fails the test with TEXT unless the command succeeds.
e2e_assert() {
  local what=$1
  shift
  if ! "$@"; then
    echo "e2e: FAILED: $what" >&2
    exit 1
  fi
}

# e2e_check TEXT CONDITION...: as e2e_assert, but the test goes on to its
# other checks and fails at e2e_done.
E2E_FAILED=0
e2e_check() {
  local what=$1
  shift
  if ! "$@"; then
    echo "e2e: FAILED: $what" >&2
    E2E_FAILED=1
  fi
}

# e2e_row HOW TEXT: a row of a table (or a whole test) that passes without
# having shown what it is for, said with TEXT and counted: SKIPPED (this run
# could not try it), ACCEPTED (it went wrong as the plain Qt program's own
# row does on the same steps: the floor), FLOOR (the plain Qt program's own
# row, where it went so). The test's last line gives the counts
# (e2e_rows_told), and ./test.sh lists the tests where any is not 0.
E2E_ROWS_SKIPPED=0 E2E_ROWS_ACCEPTED=0 E2E_ROWS_FLOOR=0
e2e_row() {
  case $1 in
    SKIPPED) E2E_ROWS_SKIPPED=$((E2E_ROWS_SKIPPED + 1)) ;;
    ACCEPTED) E2E_ROWS_ACCEPTED=$((E2E_ROWS_ACCEPTED + 1)) ;;
    FLOOR) E2E_ROWS_FLOOR=$((E2E_ROWS_FLOOR + 1)) ;;
    *)
      echo "e2e: FAILED: a row told as '$1': $2" >&2
      E2E_FAILED=1
      return 0
      ;;
  esac
  echo "e2e: $1: $2" >&2
}

# e2e_rows_told: the counts of e2e_row, as the test ends.
e2e_rows_told() {
  echo "e2e: rows accepted by the plain Qt program's floor: $E2E_ROWS_ACCEPTED," \
    "the floor's own that went wrong: $E2E_ROWS_FLOOR, skipped: $E2E_ROWS_SKIPPED" >&2
}

# e2e_skip TEXT: ends the test as skipped (CTest's skip return code, which
# tab_e2e_script sets): what it is for could not be tried on this run. A
# check that failed before still fails it.
E2E_SKIP=77
e2e_skip() {
  if [ "$E2E_FAILED" -ne 0 ]; then
    echo "e2e: FAILED, and then could not go on: $1" >&2
    exit 1
  fi
  e2e_row SKIPPED "$1"
  exit "$E2E_SKIP"
}

# e2e_done NAME: ends the test, failed when a check failed.
e2e_done() {
  if [ "$E2E_FAILED" -ne 0 ]; then
    echo "$1: FAILED" >&2
    exit 1
  fi
  echo "$1: ok"
}

# e2e_skin_border INSTALL [SKIN]: sets E2E_BX and E2E_BY, the left and top
# border of a window in that skin (default "Default"): where the client area
# starts, in pixels from the window's top-left corner.
e2e_skin_border() {
  local dir=$1/Skins/${2:-Default}
  E2E_BX=$(identify -format %w "$dir/vsegment_left.bmp")
  E2E_BY=$(identify -format %h "$dir/top_left.bmp")
}

# e2e_tiles WANTED PIECE: the nearest whole number of pieces, halves to even.
e2e_tiles() {
  local n=$1 d=$2 q r
  q=$((n / d)) r=$((n % d))
  if [ $((2 * r)) -gt "$d" ] || { [ $((2 * r)) -eq "$d" ] && [ $((q % 2)) -eq 1 ]; }; then
    q=$((q + 1))
  fi
  echo "$q"
}

# e2e_skin_window_size INSTALL SKIN FWIDTH FHEIGHT: prints "WIDTHxHEIGHT" of
# the window that skin builds for the wanted size.
e2e_skin_window_size() {
  local dir=$1/Skins/$2 w0 w1 w4 h0 h2 h7
  w0=$(identify -format %w "$dir/top_left.bmp")
  h0=$(identify -format %h "$dir/top_left.bmp")
  w1=$(identify -format %w "$dir/top_right.bmp")
  h2=$(identify -format %h "$dir/bottom_left.bmp")
  w4=$(identify -format %w "$dir/hsegment_top.bmp")
  h7=$(identify -format %h "$dir/vsegment_left.bmp")
  echo "$((w0 + $(e2e_tiles "$3" "$w4") * w4 + w1))x$((h0 + $(e2e_tiles "$4" "$h7") * h7 + h2))"
}

# e2e_click WIN X Y: a left click at (X, Y) of the window's client area.
e2e_click() {
  xdotool mousemove --window "$1" $(($2 + E2E_BX)) $(($3 + E2E_BY)) click 1
}

# e2e_tap_leaves_window WIN X Y: a left click of zero length (press and
# release sent together, as a touchpad tap) at (X, Y) of a window, then the
# pointer moved about with no button held: true when the window is still
# where it was once the program has handled each step. A second click ends
# a move the window may have started.
e2e_tap_leaves_window() {
  local before after pid
  before=$(e2e_window_pos "$1")
  pid=$(e2e_window_pid "$1")
  xdotool mousemove --window "$1" "$2" "$3" click 1
  e2e_handled "$pid" || return 1
  xdotool mousemove_relative -- 90 70
  e2e_handled "$pid" || return 1
  xdotool mousemove_relative -- 60 -40
  e2e_handled "$pid" || return 1
  after=$(e2e_window_pos "$1")
  [ "$before" = "$after" ] && return 0
  xdotool click 1
  echo "e2e: the window moved from $before to $after after a click" >&2
  return 1
}

# e2e_private_install INSTALL: sets E2E_INSTALL to a copy of the install
# folder for a test that changes it (its skins, its Morvane.INI), so that the
# tests after it find the install folder as it was: programs and templates
# hard-linked where the file system allows, settings and skins copied.
e2e_private_install() {
  E2E_INSTALL=$E2E_OUT/install
  rm -rf "$E2E_INSTALL"
  cp -al "$1" "$E2E_INSTALL" 2>/dev/null || { rm -rf "$E2E_INSTALL"; cp -a "$1" "$E2E_INSTALL"; }
  rm -rf "$E2E_INSTALL/Skins" "$E2E_INSTALL/Morvane.INI"
  cp -a "$1/Skins" "$1/Morvane.INI" "$E2E_INSTALL/"
  E2E_CLEAN+=("$E2E_INSTALL")
}

# e2e_wait_pid_window PID [TIMEOUT]: prints the id of the first visible
# window of a process (for windows without a title).
e2e_wait_pid_window() {
  e2e_wait_output "${2:-90}" "window of process $1" e2e_pid_window "$1"
}

e2e_pid_window() {
  xdotool search --onlyvisible --pid "$1" 2>/dev/null | head -1 || true
}

# e2e_handled PID [TIMEOUT]: waits until the program has handled what it was
# sent before (clicks, keys, pointer moves, the window manager's messages)
# and what its windows posted to themselves on the way: it answers two pings
# in a row on one of its windows (see tests/e2e/handled.cpp). Before a check
# that something did NOT happen (a window stays where it is, nothing is
# written), so that the check sees the program's answer. A program that has
# ended has nothing left to handle.
e2e_handled() {
  local pid=$1 timeout=${2:-90} windows rc=0
  e2e_running "$pid" || return 0
  windows=$(xdotool search --pid "$pid" 2>/dev/null || true)
  if [ -z "$windows" ]; then
    echo "e2e: process $pid has no window to answer" >&2
    return 1
  fi
  # shellcheck disable=SC2086 # one argument per window
  "${BUILD:?}/tests/e2e/e2e_handled" $((timeout * E2E_WAIT_SCALE * 1000)) $windows || rc=$?
  case $rc in
    0) return 0 ;;
    1) e2e_running "$pid" || return 0
      echo "e2e: process $pid did not answer within $((timeout * E2E_WAIT_SCALE))s" >&2 ;;
    *) echo "e2e: no window of process $pid takes pings" >&2 ;;
  esac
  return 1
}

# e2e_popup PID: prints the id of a pop-up of the process on the screen (a
# menu, the list of a drop-down box, a completion list): a window the window
# manager does not manage, no tooltip; status 1 when none is shown.
e2e_popup() {
  e2e_x popup "$1"
}

# e2e_no_popup PID: true when the process shows no pop-up.
e2e_no_popup() {
  ! e2e_popup "$1" >/dev/null
}

# e2e_wait_popup PID [TIMEOUT]: prints the id of the process's pop-up once
# it is shown (after the click that opens it).
e2e_wait_popup() {
  e2e_wait_output "${2:-60}" "pop-up of process $1" e2e_popup "$1"
}

# e2e_menu PID KEY...: once the process's pop-up menu is shown (after the
# click that opens it), types the keys that choose an entry, one at a time:
# each key but the last moves the highlight, which is waited for; after the
# last the menu must go. Fails the test when the menu does not open, a key
# does not move the highlight or the menu does not close.
e2e_menu() {
  local pid=$1 popup look key
  shift
  popup=$(e2e_wait_popup "$pid") || exit 1
  while [ $# -gt 1 ]; do
    key=$1
    shift
    look=$(e2e_region "$popup" "$(e2e_window_size "$popup")+0+0")
    xdotool key "$key"
    e2e_wait_until 60 "the key $key moves the highlight in the pop-up menu of process $pid" \
      e2e_region_differs "$popup" "$(e2e_window_size "$popup")+0+0" "$look"
  done
  xdotool key "$1"
  e2e_wait_until 60 "the pop-up menu of process $pid closes after the key $1" e2e_no_popup "$pid"
}

# e2e_managed ID: true when the window manager manages the window (it is in
# its client list; it has a frame, shown or minimised).
e2e_managed() {
  e2e_x managed "$1"
}

# e2e_gone ID: true when a window has gone from the screen: it is not shown
# and the window manager has let it go, so that its frame no longer covers
# what lies under it (a click there reaches the window below).
e2e_gone() {
  ! e2e_is_shown "$1" && ! e2e_managed "$1"
}

# e2e_wait_gone ID TEXT [TIMEOUT]: waits until the window has gone; fails
# the test with TEXT when it has not.
e2e_wait_gone() {
  e2e_wait_until "${3:-60}" "$2" e2e_gone "$1"
}

# e2e_frame_extents ID: the window's frame as the window manager gives it
# (_NET_FRAME_EXTENTS: "left,right,top,bottom"), empty while it has set none.
e2e_frame_extents() {
  e2e_x frame "$1" 2>/dev/null
}

# e2e_has_frame ID: true when the window manager has given the window a
# frame of its own: extents set and not all zero (a window that asks for no
# decorations gets 0,0,0,0).
e2e_has_frame() {
  local ext
  ext=$(e2e_frame_extents "$1")
  [ -n "$ext" ] && [ "$ext" != 0,0,0,0 ]
}

# e2e_frameless ID: true when the window manager has set the window's frame
# and it is none at all (0,0,0,0).
e2e_frameless() {
  [ "$(e2e_frame_extents "$1")" = 0,0,0,0 ]
}

# e2e_region WIN GEOMETRY: a signature of a part (WxH+X+Y) of a window as it
# is on the screen now, to compare with another look.
e2e_region() {
  e2e_x region "$1" "$2" 2>/dev/null
}

# e2e_region_differs WIN GEOMETRY SIGNATURE: true when the part of the
# window looks other than the signature taken before.
e2e_region_differs() {
  local now
  now=$(e2e_region "$1" "$2")
  [ -n "$now" ] && [ "$now" != "$3" ]
}

# e2e_region_is WIN GEOMETRY SIGNATURE: true when the part of the window
# looks as the signature taken before.
e2e_region_is() {
  [ "$(e2e_region "$1" "$2")" = "$3" ]
}

# e2e_look WIN FILE: saves what the window shows now (a PPM picture), to
# compare the window with later.
e2e_look() {
  e2e_x look "$1" "$2"
}

# e2e_looks_as WIN FILE [MAX]: true when the window shows the look FILE but
# for at most MAX pixels (default 0).
e2e_looks_as() {
  e2e_x same "$1" "$2" "${3:-0}" 2>/dev/null
}

# e2e_looks_other WIN FILE [MAX]: true when the window can be read and shows
# other than the look FILE, in more than MAX pixels (default 0).
e2e_looks_other() {
  local rc=0
  e2e_x same "$1" "$2" "${3:-0}" 2>/dev/null || rc=$?
  [ "$rc" -eq 1 ]
}

# e2e_same_picture A B [MAX]: true when two pictures of one size differ in at
# most MAX pixels (default 0).
e2e_same_picture() {
  local diff
  diff=$(compare -metric AE "$1" "$2" null: 2>&1 || true)
  diff=${diff%% *}
  [ -n "$diff" ] && [ "${diff%.*}" -le "${3:-0}" ] 2>/dev/null
}

# e2e_corner_is_skin SHOT INSTALL SKIN: true when the top-left corner of a
# window's screenshot is the skin's top_left.bmp (pixels the skin leaves
# transparent aside: at most a quarter of them may differ).
e2e_corner_is_skin() {
  local bmp=$2/Skins/$3/top_left.bmp w h
  w=$(identify -format %w "$bmp") h=$(identify -format %h "$bmp")
  convert "$1" -crop "${w}x${h}+0+0" +repage "$E2E_OUT/corner.png"
  convert "$bmp" "$E2E_OUT/corner-skin.png"
  e2e_same_picture "$E2E_OUT/corner.png" "$E2E_OUT/corner-skin.png" $((w * h / 4))
}

# e2e_pixel X Y: the colour (hex, RRGGBB) of the screen's pixel at (X, Y).
e2e_pixel() {
  e2e_x pixel "$1" "$2" 2>/dev/null
}

# e2e_double_click X Y [WIN]: moves the pointer to (X, Y) of the screen (or of
# window WIN) and double-clicks the left button there. The X server spaces the
# presses itself (see xquery.cpp), so a busy machine cannot turn the double
# click into two single clicks, as a client's own sleeps between them can.
e2e_double_click() {
  e2e_x dblclick "$@"
}

# On a very busy machine the X server now and then makes a press and never
# hands it to the program under the pointer (no grab holds it; the server
# itself was held up). That is no click the program could act on, and a test
# that must not fail for it starts its program with Qt's input log on
# (E2E_INPUT_LOG before e2e_start) and clicks through e2e_clicks_reaching.
E2E_INPUT_LOG="qt.qpa.input.events=true;tab.keys.debug=true"

# e2e_presses LOG [BUTTON] and e2e_releases LOG [BUTTON]: the presses (the
# releases) of a button that reached the program so far, as its input log
# shows them. BUTTON as X numbers them: 1 the left (the default), 2 the
# middle, 3 the right (the log gives Qt's numbers: 1, 4 and 2).
e2e_presses() {
  grep -c "XI2 mouse press, button $(e2e_qt_button "${2:-1}")," "$1" 2>/dev/null || true
}
e2e_releases() {
  grep -c "XI2 mouse release, button $(e2e_qt_button "${2:-1}")," "$1" 2>/dev/null || true
}
e2e_qt_button() {
  case $1 in
    2) echo 4 ;;
    3) echo 2 ;;
    *) echo "$1" ;;
  esac
}

# e2e_press_gap LOG: the milliseconds between the last two left-button
# presses that reached the program, by the X server's times in its input
# log; empty before two. The program takes two presses as a double click
# within 400 ms (Qt's double-click time); a starved X server can space a
# double click's presses further apart itself.
E2E_DOUBLE_CLICK_MS=400
e2e_press_gap() {
  local times
  times=$(grep "XI2 mouse press, button 1," "$1" 2>/dev/null | tail -n 2 | sed -n 's/.*, time \([0-9]*\),.*/\1/p' |
    tr '\n' ' ' || true)
  # shellcheck disable=SC2086 # one argument per time
  set -- $times
  if [ $# -eq 2 ]; then echo $(($2 - $1)); fi
}

# e2e_clicks_reaching PID LOG N X Y [BUTTON]: a click (N=1) or a double click
# (N=2, the left button) at (X, Y) of the screen, of the left button or of
# BUTTON (X's number), given again (at most three times, each noted) while
# fewer than N presses of it reached the program, or the two presses of a
# double click reached it too far apart to be one; waits until the program
# has handled them. Status 1 when they never reached it. (Twice a click on a
# thumbnail of the grid, where a double click goes, only selects it.)
e2e_clicks_reaching() {
  local pid=$1 log=$2 n=$3 x=$4 y=$5 button=${6:-1} before taken gap what tries=1
  while :; do
    before=$(e2e_presses "$log" "$button")
    if [ "$n" -ge 2 ]; then e2e_double_click "$x" "$y"; else xdotool mousemove "$x" "$y" click "$button"; fi
    e2e_handled "$pid" || return 1
    taken=$(($(e2e_presses "$log" "$button") - before))
    what="the program took $taken of $n press(es) at $x,$y"
    if [ "$taken" -ge "$n" ]; then
      [ "$n" -lt 2 ] && return 0
      gap=$(e2e_press_gap "$log")
      [ -n "$gap" ] && [ "$gap" -le "$E2E_DOUBLE_CLICK_MS" ] && return 0
      what="the X server spaced the presses of the double click at $x,$y ${gap:-?} ms apart"
    fi
    if [ "$tries" -ge 3 ]; then
      echo "e2e: $what, $tries times" >&2
      return 1
    fi
    echo "e2e: $what; once more" >&2
    tries=$((tries + 1))
  done
}

# e2e_press_reaching PID LOG X Y: presses the left button at (X, Y) of the
# screen and holds it, pressed again (at most three times, each noted, the
# button released first) while the press did not reach the program; waits
# until the program has handled it. Status 1 when it never reached it; the
# button is down either way (xdotool mouseup 1 releases it).
e2e_press_reaching() {
  local pid=$1 log=$2 x=$3 y=$4 before tries=1
  while :; do
    before=$(e2e_presses "$log")
    xdotool mousemove "$x" "$y" mousedown 1
    e2e_handled "$pid" || return 1
    [ "$(e2e_presses "$log")" -gt "$before" ] && return 0
    if [ "$tries" -ge 3 ]; then
      echo "e2e: the program took none of $tries presses at $x,$y" >&2
      return 1
    fi
    echo "e2e: the program took no press at $x,$y; once more" >&2
    xdotool mouseup 1
    tries=$((tries + 1))
  done
}

# Window-manager actions, as a user takes them: the same requests a taskbar,
# a pager or a title-bar button sends, so that they work under openbox and
# IceWM alike.

# e2e_wm: the running window manager, "openbox" or "icewm".
e2e_wm() {
  echo "${TAB_E2E_WM:-openbox}"
}

# e2e_active: the id of the active window (decimal), empty when none.
e2e_active() {
  xdotool getactivewindow 2>/dev/null || true
}

# e2e_is_active ID: true when the window is the active one.
e2e_is_active() {
  [ "$(e2e_active)" = "$1" ]
}

# e2e_in_front ID: true when the window is shown, active and has the keys.
e2e_in_front() {
  e2e_is_shown "$1" && e2e_is_active "$1" && [ "$(xdotool getwindowfocus 2>/dev/null)" = "$1" ]
}

# e2e_wm_sync ID: returns once the window manager has handled every request
# sent to it before: it is asked to set a state that shows nowhere (skip
# pager) on ID, a window of another program the test started, and to take it
# off again, and each answer is awaited. A window manager handles requests in
# the order they come. (Its CPU time cannot tell: IceWM's taskbar monitors
# run all the time.)
e2e_wm_sync() {
  wmctrl -i -r "$1" -b add,skip_pager || return 1
  e2e_until 60 e2e_net_state_has "$1" _NET_WM_STATE_SKIP_PAGER || return 1
  wmctrl -i -r "$1" -b remove,skip_pager || return 1
  e2e_until 60 e2e_net_state_lacks "$1" _NET_WM_STATE_SKIP_PAGER
}
e2e_net_state_has() { [[ "$(e2e_net_state "$1")" == *"$2"* ]]; }
e2e_net_state_lacks() { ! e2e_net_state_has "$1" "$2"; }

# e2e_is_iconic ID: true when the window is minimised (WM_STATE Iconic).
e2e_is_iconic() {
  e2e_x iconic "$1" 2>/dev/null
}

# e2e_is_shown ID: true when the window is mapped and not minimised.
e2e_is_shown() {
  e2e_x shown "$1" 2>/dev/null
}

# e2e_minimise ID: minimises a window as a taskbar entry or its title-bar
# button does (the ICCCM iconify request).
e2e_minimise() {
  xdotool windowminimize "$1"
}

# e2e_restore ID: brings a window back as a click on its taskbar entry or
# the window list does (an activation request from a pager).
e2e_restore() {
  wmctrl -i -a "$1"
}

# e2e_wm_close ID: closes a window as its title-bar close button or Alt+F4
# does (the window manager asks the program).
e2e_wm_close() {
  wmctrl -i -c "$1"
}

# e2e_net_state ID: the window's _NET_WM_STATE atoms, one line.
e2e_net_state() {
  e2e_x state "$1" 2>/dev/null
}

# e2e_allowed_actions ID: the window's _NET_WM_ALLOWED_ACTIONS, as the
# window manager sets them (which title-bar buttons it offers).
e2e_allowed_actions() {
  xprop -id "$1" _NET_WM_ALLOWED_ACTIONS 2>/dev/null | sed -n 's/.*= //p'
}

# e2e_client_windows PID [LIST]: the ids (decimal) of the windows of a process
# that the window manager manages, shown or minimised, in the order of its
# root window list LIST (default _NET_CLIENT_LIST).
e2e_client_windows() {
  e2e_x clients "$1" "${2:-_NET_CLIENT_LIST}" 2>/dev/null || true
}

# e2e_taskbar_windows PID: the managed windows of a process that have a
# taskbar entry of their own (no skip-taskbar state).
e2e_taskbar_windows() {
  e2e_x taskbar "$1" 2>/dev/null || true
}

# e2e_one_entry PID: true when the process has exactly one taskbar entry.
e2e_one_entry() {
  [ "$(e2e_taskbar_windows "$1" | wc -l)" -eq 1 ]
}

# e2e_active_is_own PID: true when the active window is a shown window of the process.
e2e_active_is_own() {
  local a
  a=$(e2e_active)
  [ -n "$a" ] && [ "$(e2e_x pid "$a" 2>/dev/null)" = "$1" ] && e2e_is_shown "$a"
}

# e2e_focus ID: activates a window as the window list does and waits (at
# most 30 s) until it is active; status 1, saying so, when it is not.
e2e_focus() {
  e2e_restore "$1"
  e2e_until 30 e2e_is_active "$1" && return 0
  echo "e2e: window $1 did not become active (active: $(e2e_active))" >&2
  return 1
}

# e2e_other_program [GEOMETRY]: another program's window "e2e-other" (at +X+Y if given); sets E2E_OTHER.
e2e_other_program() {
  local place=()
  [ -n "${1:-}" ] && place=(-geometry "$1")
  xmessage "${place[@]}" -title e2e-other "another program" >/dev/null 2>&1 &
  e2e_adopt $!
  E2E_OTHER=$(e2e_wait_window '^e2e-other$' 60)
}

# e2e_shown_stack PID: the process's shown managed windows, from the bottom of the stack to its top.
e2e_shown_stack() {
  e2e_x stack "$1" 2>/dev/null || true
}

# e2e_not_below ID OTHER: true when window ID stands above window OTHER in
# the window manager's stacking order (_NET_CLIENT_LIST_STACKING); status 1
# when it stands under it or either is not listed.
e2e_not_below() {
  local id at=0 mine='' theirs=''
  for id in $(xprop -root _NET_CLIENT_LIST_STACKING 2>/dev/null | sed -n 's/.*# //p' | tr -d ','); do
    at=$((at + 1))
    [ $((id)) -eq $(($1)) ] && mine=$at
    [ $((id)) -eq $(($2)) ] && theirs=$at
  done
  [ -n "$mine" ] && [ -n "$theirs" ] && [ "$mine" -gt "$theirs" ]
}

# e2e_topmost_active PID ID: the window is the process's topmost shown window and the active one.
e2e_topmost_active() {
  [ "$(e2e_shown_stack "$1" | tail -1)" = "$2" ] && e2e_is_active "$2"
}

# IceWM's taskbar: each entry is a task button, an X window of its own inside
# the taskbar's window named "TaskPane". The buttons carry no name and no
# property that tells whose entry they are; the entry of a window taken off
# the taskbar (skip-taskbar state) is unmapped and comes back when the state
# goes.

# e2e_icewm_task_buttons: the ids of IceWM's shown task buttons.
e2e_icewm_task_buttons() {
  e2e_x taskpane 2>/dev/null
}

# e2e_icewm_button_beside OTHER: prints the id of the one task button that is
# not the entry of OTHER (a window of another program the test started),
# once the taskbar shows two: OTHER's entry is taken off the taskbar until
# the button left is alone, and put back until both are shown again. Status
# 1 when that is not so.
e2e_icewm_button_beside() {
  local other=$1 both one
  both=$(e2e_wait_output 60 "two task buttons" e2e_icewm_buttons 2) || return 1
  wmctrl -i -r "$other" -b add,skip_taskbar || return 1
  one=$(e2e_wait_output 60 "task button but the other program's" e2e_icewm_buttons 1) || return 1
  wmctrl -i -r "$other" -b remove,skip_taskbar || return 1
  e2e_until 60 e2e_icewm_buttons_are "$both" || return 1
  echo "$one"
}
# e2e_icewm_buttons N: prints the shown task buttons when there are N.
e2e_icewm_buttons() {
  local shown
  shown=$(e2e_icewm_task_buttons)
  local n=0 id
  for id in $shown; do n=$((n + 1)); done
  [ "$n" -eq "$1" ] && echo "$shown"
}
e2e_icewm_buttons_are() {
  [ "$(e2e_icewm_task_buttons | sort)" = "$(echo "$1" | sort)" ]
}

# e2e_no_attention PID: no window of the process that the window manager
# manages demands attention (_NET_WM_STATE_DEMANDS_ATTENTION).
e2e_no_attention() {
  local id
  for id in $(e2e_client_windows "$1"); do
    e2e_net_state_lacks "$id" _NET_WM_STATE_DEMANDS_ATTENTION || return 1
  done
}

# e2e_task_buttons N: under IceWM, the taskbar shows N task buttons (IceWM
# gives a window that demands attention a flashing button of its own, kept
# off the taskbar or not); true under another window manager.
e2e_task_buttons() {
  [ "$(e2e_wm)" != icewm ] || e2e_icewm_buttons "$1" >/dev/null
}

# e2e_click_along ID N M: a left click N/M of the way along a window, half
# way down, as a user clicks it (the pointer moved there first). Two clicks
# at points apart are never taken for a double click, however soon the
# second comes.
e2e_click_along() {
  local x y w h
  eval "$(xwininfo -id "$1" | awk '/Absolute upper-left X/ { print "x=" $NF } /Absolute upper-left Y/ { print "y=" $NF }
    /Width:/ { print "w=" $NF } /Height:/ { print "h=" $NF }')"
  xdotool mousemove $((x + w * $2 / $3)) $((y + h / 2)) click 1
}

# A program held up (SIGSTOP, as a very busy machine holds it) while the
# user goes on: the window manager still carries out what the user asks,
# and the program answers it all once it runs again.

# e2e_out_of_sight PID: no window of the process is shown (a minimised
# program: its windows minimised or withdrawn with it).
e2e_out_of_sight() {
  [ -z "$(e2e_shown_stack "$1")" ]
}

# e2e_icewm_button_of ID: IceWM's task button of a window: the one that goes
# when the window is taken off the taskbar, and comes back with it (it is put
# back, and the taskbar is as it was before this returns).
e2e_icewm_button_of() {
  local all fewer
  all=$(e2e_icewm_task_buttons | sort)
  wmctrl -i -r "$1" -b add,skip_taskbar || return 1
  e2e_until 30 e2e_icewm_buttons_other_than "$all" || return 1
  fewer=$(e2e_icewm_task_buttons | sort)
  wmctrl -i -r "$1" -b remove,skip_taskbar || return 1
  e2e_until 30 e2e_icewm_buttons_are "$all" || return 1
  comm -23 <(echo "$all") <(echo "$fewer")
}
e2e_icewm_buttons_other_than() {
  local now
  now=$(e2e_icewm_task_buttons | sort)
  [ "$now" != "$1" ] && [ -n "$now" ]
}

# e2e_bare_desktop: prints "X Y", a point of the screen where no window
# stands (the desktop shows); status 1 when windows cover every one tried.
e2e_bare_desktop() {
  local xy
  for xy in "1270 1015" "1270 10" "10 1015" "10 10" "640 1015" "1270 512" "640 10" "10 512"; do
    # shellcheck disable=SC2086 # X and Y
    if ! e2e_x at $xy >/dev/null 2>&1; then
      echo "$xy"
      return 0
    fi
  done
  return 1
}

# e2e_wm_own_windows: the shown windows over the root with no name or
# class: the window manager's own (openbox's frames and menus).
e2e_wm_own_windows() {
  local id
  for id in $(xwininfo -root -children 2>/dev/null |
    sed -n 's/^ *\(0x[0-9a-f]*\) (has no name): ()  \([0-9]*\)x\([0-9]*\)+.*/\1 \2 \3/p' |
    awk '$2 > 1 && $3 > 1 { print $1 }'); do
    e2e_is_shown "$id" && echo $((id))
  done
  return 0
}
# e2e_wm_new_window BEFORE: prints a window of the window manager's own
# shown now that was not among BEFORE (e2e_wm_own_windows before): a menu it
# opened; status 1 when none.
e2e_wm_new_window() {
  local id
  for id in $(e2e_wm_own_windows); do
    [[ $'\n'$1$'\n' == *$'\n'$id$'\n'* ]] || { echo "$id"; return 0; }
  done
  return 1
}

# e2e_list_restore ID SYNC: brings a minimised window back as a user does
# through the window manager's own list of windows, without a taskbar:
# openbox's list (a middle click on the desktop), IceWM's window list
# (Ctrl+Alt+Esc); the window's line picked by the first letter of its title
# (openbox's list picks the line at once, or moves to the first of several
# and Return picks it; IceWM's moves to the next line beginning with it and
# Return picks it). Every line of the list that begins so must be the
# program's. openbox lists no window that a modal one blocks, but the modal
# window (the last of them where there are several): it is picked so.
# SYNC is a window of another program the test started (see
# e2e_wm_sync). Status 1 when the list did not open or close as it should;
# status 2, saying why, when the window cannot be picked so: a window of
# another program begins with the same letter, or openbox's list has no bare
# desktop to open from.
e2e_list_restore() {
  local id=$1 sync=$2 title letter other x y list
  if [ "$(e2e_wm)" = openbox ]; then
    for other in $(e2e_client_windows "$(e2e_window_pid "$id")"); do
      e2e_is_iconic "$other" && e2e_net_state_has "$other" _NET_WM_STATE_MODAL && id=$other
    done
  fi
  title=$(xdotool getwindowname "$id" 2>/dev/null)
  letter=$(echo "$title" | cut -c1 | tr '[:upper:]' '[:lower:]')
  # IceWM's list has lines of its own: "All Workspaces" and the workspaces'
  # numbers.
  case $letter in
    [b-z]) ;;
    *)
      echo "e2e: the window manager's list: no letter picks '$title' alone" >&2
      return 2
      ;;
  esac
  for other in $(xprop -root _NET_CLIENT_LIST 2>/dev/null | sed -n 's/.*# //p' | tr -d ','); do
    [ "$(e2e_window_pid "$other" 2>/dev/null)" = "$(e2e_window_pid "$id")" ] && continue
    [ "$(e2e_wm)" = openbox ] && e2e_blocked_by_modal "$other" && continue
    if [ "$(xdotool getwindowname "$other" 2>/dev/null | cut -c1 | tr '[:upper:]' '[:lower:]')" = "$letter" ]; then
      echo "e2e: the window manager's list: '$(xdotool getwindowname "$other")' of another program begins as '$title'" >&2
      return 2
    fi
  done
  if [ "$(e2e_wm)" = icewm ]; then
    xdotool key ctrl+alt+Escape
    list=$(e2e_wait_output 30 "IceWM's window list with the keys" e2e_icewm_window_list) || return 1
    xdotool key "$letter" Return
    e2e_until 30 e2e_not_shown "$list" || { echo "e2e: IceWM's window list does not close" >&2; return 1; }
    return 0
  fi
  read -r x y < <(e2e_bare_desktop) || {
    echo "e2e: openbox's list of windows: no bare desktop to open it from" >&2
    return 2
  }
  # The list is a window of openbox's own, as its frames are.
  other=$(e2e_wm_own_windows)
  xdotool mousemove "$x" "$y" click 2
  list=$(e2e_wait_output 30 "openbox's list of windows" e2e_wm_new_window "$other") || return 1
  xdotool key "$letter"
  e2e_wm_sync "$sync" || return 1
  e2e_is_shown "$list" && xdotool key Return
  e2e_until 30 e2e_not_shown "$list" || { echo "e2e: openbox's list of windows does not close" >&2; return 1; }
}
e2e_not_shown() { ! e2e_is_shown "$1"; }
# e2e_blocked_by_modal ID: a window of a process that has a modal window
# managed, other than that one.
e2e_blocked_by_modal() {
  local w
  e2e_net_state_has "$1" _NET_WM_STATE_MODAL && return 1
  for w in $(e2e_client_windows "$(e2e_window_pid "$1")"); do
    e2e_net_state_has "$w" _NET_WM_STATE_MODAL && return 0
  done
  return 1
}
# e2e_icewm_window_list: IceWM's window list, active.
e2e_icewm_window_list() {
  local a
  a=$(e2e_active)
  [ -n "$a" ] && [ "$(xdotool getwindowname "$a" 2>/dev/null)" = WindowList ] && echo "$a"
}

# e2e_typist FILE TITLE: another program to turn to and type into
# (tests/e2e/typist.cpp: a plain Qt window that writes the letters it gets to
# FILE), drawn; sets E2E_TYPIST_PID and E2E_TYPIST_WIN.
e2e_typist() {
  "${BUILD:?}/tests/e2e/e2e_typist" "$1" --title "$2" >"$E2E_OUT/typist-${2// /-}.log" 2>&1 &
  E2E_TYPIST_PID=$!
  E2E_PIDS+=("$E2E_TYPIST_PID")
  E2E_TYPIST_WIN=$(e2e_wait_window "^$2\$" 60) || exit 1
  e2e_settle "$E2E_TYPIST_WIN"
}

# e2e_geometry ID: "X Y WIDTH HEIGHT" of the window on the screen (all 0
# for no window).
e2e_geometry() {
  [ -n "$1" ] || { echo 0 0 0 0; return 0; }
  xwininfo -id "$1" 2>/dev/null | awk -F: '/Absolute upper-left X/ { x = $2 } /Absolute upper-left Y/ { y = $2 }
    /^ *Width/ { w = $2 } /^ *Height/ { h = $2 } END { print x + 0, y + 0, w + 0, h + 0 }'
}

# e2e_centre ID: "X Y", the middle of the window on the screen.
e2e_centre() {
  local x y w h
  read -r x y w h < <(e2e_geometry "$1")
  echo "$((x + w / 2)) $((y + h / 2))"
}

# e2e_overlap A B: "X Y", the middle of where the two windows overlap on the
# screen; status 1 where they do not.
e2e_overlap() {
  local ax ay aw ah bx by bw bh l t r b
  read -r ax ay aw ah < <(e2e_geometry "$1")
  read -r bx by bw bh < <(e2e_geometry "$2")
  l=$((ax > bx ? ax : bx)) t=$((ay > by ? ay : by))
  r=$((ax + aw < bx + bw ? ax + aw : bx + bw)) b=$((ay + ah < by + bh ? ay + ah : by + bh))
  [ "$l" -lt "$r" ] && [ "$t" -lt "$b" ] && echo "$(((l + r) / 2)) $(((t + b) / 2))"
}

# e2e_not_over WIN OTHER: the windows overlap, and where they do the screen
# does not show WIN (it shows OTHER, or a window over both).
e2e_not_over() {
  local x y
  read -r x y < <(e2e_overlap "$1" "$2") || return 1
  [ "$(e2e_x at "$x" "$y" 2>/dev/null || true)" != "$1" ]
}

# e2e_put_across OTHER WIN: moves the window OTHER (of another program the
# test started) over the bottom edge of WIN, its middle below WIN where the
# screen leaves room, and waits until it stands there; status 1 when it does
# not, or the two do not overlap.
e2e_put_across() {
  local x y w h
  read -r x y w h < <(e2e_geometry "$2")
  x=$((x + 30)) y=$((y + h - 30))
  [ "$y" -le 900 ] || y=900
  xdotool windowmove "$1" "$x" "$y"
  e2e_until 30 e2e_stands_near "$1" "$x" "$y" && e2e_overlap "$1" "$2" >/dev/null
}
# e2e_stands_near ID X Y: the window stands at X,Y (its frame or its client
# area, as the window manager takes a move).
e2e_stands_near() {
  local x y w h
  read -r x y w h < <(e2e_geometry "$1")
  [ $((x - $2)) -ge -40 ] && [ $((x - $2)) -le 40 ] && [ $((y - $3)) -ge -40 ] && [ $((y - $3)) -le 40 ]
}

# e2e_late PID OTHER TURN ACTION...: the program PID held up (SIGSTOP, as a
# very busy machine holds it) from just before the user's ACTION in it (a
# command: a click or a key, which the X server keeps for the program until
# it runs) until the user has turned to the other program OTHER (a window of
# another program the test started) by TURN: "click" (a click in its middle,
# which must show there), "entry" (a click on its task button: IceWM) or
# "alt-tabN" (Alt held, Tab N times: the other program was the window the
# user had before, and the window manager's switcher offers N-1 windows of
# the program before it); the window manager makes OTHER active while
# the program is still held up, and a moment later the program runs again.
# Returns once the window manager and the program have handled it all.
# Status 1, saying which step went otherwise (the program runs again).
e2e_late() {
  local pid=$1 other=$2 turn=$3 x y button
  shift 3
  kill -STOP "$pid"
  "$@"
  case $turn in
    click)
      read -r x y < <(e2e_centre "$other")
      if [ "$(e2e_x at "$x" "$y" 2>/dev/null)" != "$other" ]; then
        kill -CONT "$pid"
        echo "e2e: the other program does not show where it is clicked" >&2
        return 1
      fi
      xdotool mousemove "$x" "$y" click 1
      ;;
    entry)
      button=$(e2e_icewm_button_of "$other") || {
        kill -CONT "$pid"
        echo "e2e: the other program's task button is not found" >&2
        return 1
      }
      read -r x y < <(e2e_centre "$button")
      xdotool mousemove "$x" "$y" click 1
      ;;
    alt-tab1) xdotool key alt+Tab ;;
    alt-tab*)
      xdotool keydown alt
      for _ in $(seq "${turn#alt-tab}"); do xdotool key Tab; done
      xdotool keyup alt
      ;;
  esac
  if ! e2e_until 30 e2e_is_active "$other"; then
    kill -CONT "$pid"
    echo "e2e: the window manager does not make the other program active (active $(e2e_active))" >&2
    return 1
  fi
  e2e_nap 1 # the program held up a while longer
  kill -CONT "$pid"
  e2e_wm_sync "$other" && e2e_handled "$pid" && e2e_wm_sync "$other" && e2e_handled "$pid"
}

# e2e_left_faults OTHER FILE PID WINDOW...: after e2e_late, what went wrong
# of what the user must find, one line each, as "KIND: text": front (the
# other program OTHER, an e2e_typist writing to FILE, is not in front with
# the keys), over (a WINDOW of the program PID stands over it where they
# overlap), letters (letters typed miss it); nothing where all held.
E2E_LETTERS=hey
e2e_left_faults() {
  local other=$1 file=$2 pid=$3 before w
  shift 3
  e2e_in_front "$other" ||
    echo "front: the other program is not in front with the keys (active $(e2e_active), keys $(xdotool getwindowfocus 2>/dev/null))"
  for w in "$@"; do
    [ -n "$w" ] && e2e_overlap "$w" "$other" >/dev/null || continue
    e2e_not_over "$w" "$other" || echo "over: the program's window $w stands over the other program"
  done
  before=$(cat "$file" 2>/dev/null || true)
  xdotool type --delay 40 "$E2E_LETTERS"
  e2e_handled "$(e2e_window_pid "$other")" || true
  e2e_handled "$pid" || true
  e2e_until 2 e2e_file_is "$file" "$before$E2E_LETTERS" ||
    echo "letters: the letters typed miss the other program (it has '$(cat "$file" 2>/dev/null || true)', had '$before')"
}

# e2e_left_with WHAT OTHER FILE PID WINDOW...: after e2e_late: the other
# program keeps the keys and the letters, and no WINDOW of the program stands
# over it (e2e_left_faults); each fault fails the test, which goes on. The
# screen is saved as WHAT-left.png first.
e2e_left_with() {
  local what=$1 faults line
  shift
  e2e_shot "${what// /-}-left"
  faults=$(e2e_left_faults "$@")
  [ -n "$faults" ] || return 0
  while IFS= read -r line; do
    echo "e2e: FAILED: $what: ${line#*: }" >&2
  done <<<"$faults"
  E2E_FAILED=1
}
e2e_file_is() { [ "$(cat "$1" 2>/dev/null || true)" = "$2" ]; }
