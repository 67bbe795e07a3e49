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
