#!/usr/bin/env bash
# ondisplay.sh WM COMMAND...: runs one end-to-end test on an X display of its
# own: a fresh Xvfb with the window manager WM (openbox or icewm; none for a
# test that plays a window manager's part itself), so that tests can run side
# by side without sharing a screen, the keys' focus or the window manager's
# state. Ends the server and the window manager however the test ends, and
# exits with the test's status (77, CTest's skip code, where Xvfb or the
# window manager is not installed).
#
# Xvfb chooses a free display itself and writes its number to descriptor 3
# once it accepts clients; the window manager has taken the screen once the
# root window names its check window. The server keeps what its clients set
# when the last one leaves (-noreset): a test that plays the window manager
# writes the root window's properties with a tool that ends at once.
set -uo pipefail

wm=$1
shift

# Without the X server or the window manager the test can try nothing: it
# ends as skipped (CTest's skip code, which every test run here takes as
# such), saying so.
for program in Xvfb "$wm"; do
  [ "$program" = none ] && continue
  if ! command -v "$program" >/dev/null; then
    echo "ondisplay: SKIPPED: $program is not installed (Debian package ${program,,})" >&2
    exit 77
  fi
done

tmp=$(mktemp -d "${TMPDIR:-/tmp}/tabdisplay-XXXXXX")
xvfb_pid='' wm_pid='' test_pid=''
cleanup() {
  local p
  for p in $test_pid $wm_pid $xvfb_pid; do
    kill "$p" 2>/dev/null && wait "$p" 2>/dev/null
  done
  rm -rf "$tmp"
  return 0
}
trap cleanup EXIT
trap 'exit 143' TERM INT

display_ready() { grep -q '^[0-9][0-9]*$' "$tmp/display" 2>/dev/null; }
wm_ready() { DISPLAY=$display xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep 'window id' >/dev/null; }

# started CHECK PID TEXT LOG: waits until CHECK holds; tells TEXT with the log
# when the process ended or the wait ran out.
started() {
  local check=$1 pid=$2 text=$3 log=$4
  for _ in $(seq 1200); do
    "$check" && return 0
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.1
  done
  echo "ondisplay: $text" >&2
  cat "$tmp/$log" >&2
  return 1
}

# start_display: an Xvfb and the window manager on it; sets display.
start_display() {
  rm -f "$tmp/display"
  Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp -noreset 3>"$tmp/display" >"$tmp/xvfb.log" 2>&1 &
  xvfb_pid=$!
  started display_ready "$xvfb_pid" "Xvfb did not start:" xvfb.log || return 1
  display=:$(cat "$tmp/display")
  [ "$wm" = none ] && return 0
  # The window manager reads no preferences of the user's (IceWM: its
  # defaults, taskbar included).
  rm -rf "$tmp/home"
  mkdir -p "$tmp/home"
  DISPLAY=$display HOME=$tmp/home "$wm" >"$tmp/wm.log" 2>&1 &
  wm_pid=$!
  started wm_ready "$wm_pid" "$wm did not take the screen $display:" wm.log
}

# A server that another one, starting at the same moment, took the display
# from is ended and a new one started: the test itself runs once.
display=''
for attempt in 1 2 3; do
  start_display && break
  for p in $wm_pid $xvfb_pid; do
    kill "$p" 2>/dev/null && wait "$p" 2>/dev/null
  done
  xvfb_pid='' wm_pid=''
  [ "$attempt" -eq 3 ] && exit 1
  echo "ondisplay: starting the display again" >&2
done

env -u QT_QPA_PLATFORM DISPLAY="$display" TAB_E2E_WM="$wm" "$@" &
test_pid=$!
wait "$test_pid"
rc=$?
test_pid=''
exit $rc
