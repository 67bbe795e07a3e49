# Helpers for end-to-end tests: the installed programs under a real X server
# (DISPLAY set by test.sh: Xvfb with openbox), driven with xdotool.

set -euo pipefail

# e2e_setup OUTDIR: a private HOME, config and runtime folder for one test.
e2e_setup() {
  E2E_OUT=$1
  mkdir -p "$E2E_OUT"
  E2E_HOME=$(mktemp -d "${TMPDIR:-/tmp}/tabe2e-XXXXXX")
  export HOME=$E2E_HOME XDG_CONFIG_HOME=$E2E_HOME/.config XDG_RUNTIME_DIR=$E2E_HOME/run
  mkdir -p "$XDG_CONFIG_HOME" "$XDG_RUNTIME_DIR"
  chmod 700 "$XDG_RUNTIME_DIR"
  unset QT_QPA_PLATFORM
  if [ -z "${DISPLAY:-}" ]; then
    echo "e2e: no DISPLAY (run through ./test.sh, which starts Xvfb)" >&2
    exit 1
  fi
  E2E_PIDS=()
  trap e2e_teardown EXIT
}

e2e_teardown() {
  local p
  for p in "${E2E_PIDS[@]:-}"; do
    [ -n "$p" ] && kill -KILL "$p" 2>/dev/null || true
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

# e2e_wait_window NAME [TIMEOUT]: prints the id of the first visible window
# whose title matches NAME (a regular expression), waiting up to TIMEOUT s.
e2e_wait_window() {
  local name=$1 timeout=${2:-30} id
  for _ in $(seq $((timeout * 10))); do
    id=$(xdotool search --onlyvisible --name "$name" 2>/dev/null | head -1 || true)
    if [ -n "$id" ]; then echo "$id"; return 0; fi
    sleep 0.1
  done
  echo "e2e: no window '$name' after ${timeout}s" >&2
  return 1
}

# e2e_window_size ID: prints "WIDTHxHEIGHT" of a window.
e2e_window_size() {
  xdotool getwindowgeometry "$1" | sed -n 's/.*Geometry: \([0-9]*x[0-9]*\).*/\1/p'
}

# e2e_screenshot ID NAME: saves the window as NAME.png in the output folder.
e2e_screenshot() {
  import -window "$1" "$E2E_OUT/$2.png"
}

# e2e_stop PID [TIMEOUT]: SIGTERM, then wait for the end; fails on timeout.
e2e_stop() {
  local pid=$1 timeout=${2:-15}
  kill -TERM "$pid"
  for _ in $(seq $((timeout * 10))); do
    kill -0 "$pid" 2>/dev/null || { wait "$pid" 2>/dev/null || true; return 0; }
    sleep 0.1
  done
  echo "e2e: process $pid did not end after SIGTERM" >&2
  return 1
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
