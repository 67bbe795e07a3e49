#!/usr/bin/env bash
# Builds everything with AddressSanitizer and UndefinedBehaviorSanitizer and
# runs every test: unit and GUI tests offscreen, end-to-end tests under Xvfb
# with openbox. Then builds the tests optimised, as packagers build, and runs
# the unit tests there. Exits non-zero on any failure.
set -euo pipefail
cd "$(dirname "$0")"
. scripts/packages.sh
# shellcheck disable=SC2086
ensure_packages $BUILD_PACKAGES $TEST_PACKAGES

jobs=$(nproc)
# shellcheck disable=SC2046
cmake --preset asan $(launcher_args) >/dev/null
cmake --build --preset asan -j "$jobs"

# The leak check's reading of the dynamic thread-local blocks that libraries
# loaded at run time (Qt's plugins) hold can take a stray address for a block
# and crash the checker at exit, now and then, most often on a busy machine
# ("Tracer caught signal 11", "LeakSanitizer has encountered a fatal error"):
# a test that passed then fails. intercept_tls_get_addr=0 leaves those blocks
# out of the scan; the stacks, the static thread-local blocks and the heap are
# scanned as before.
export ASAN_OPTIONS="detect_leaks=1:abort_on_error=0:detect_stack_use_after_return=0:intercept_tls_get_addr=0"
export LSAN_OPTIONS="suppressions=$PWD/scripts/lsan.supp:print_suppressions=0"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"

status=0
echo "== formatting of the changed files"
scripts/checkformat.sh || status=1

echo "== the programs' links and includes"
scripts/checklayout.sh build/asan || status=1

echo "== unit and GUI tests (offscreen)"
QT_QPA_PLATFORM=offscreen ctest --test-dir build/asan -LE e2e --output-on-failure -j "$jobs" --timeout 600 || status=1

# Xvfb chooses a free display itself and writes its number to descriptor 3
# once it accepts clients; the window manager has taken the screen once the
# root window names its check window. Both are ended however this script ends.
e2e_tmp='' xvfb_pid='' wm_pid=''
cleanup() {
  local p
  for p in $wm_pid $xvfb_pid; do
    kill "$p" 2>/dev/null && wait "$p" 2>/dev/null || true
  done
  [ -n "$e2e_tmp" ] && rm -rf "$e2e_tmp"
  e2e_tmp='' xvfb_pid='' wm_pid=''
  return 0
}
trap cleanup EXIT
# wait_for SECONDS COMMAND...: polls until the command succeeds.
wait_for() {
  local limit=$(($1 * 10))
  shift
  for _ in $(seq "$limit"); do
    "$@" && return 0
    sleep 0.1
  done
  return 1
}
display_ready() { grep -q '^[0-9][0-9]*$' "$e2e_tmp/display" 2>/dev/null; }
wm_ready() { DISPLAY=$display xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id'; }

# started CHECK TEXT LOG: waits for a server to be ready; else tells TEXT
# with the server's log and ends what was started.
started() {
  wait_for 120 "$1" && return 0
  echo "$2" >&2
  cat "$e2e_tmp/$3" >&2
  cleanup
  return 1
}

# run_e2e WM CTEST-ARGS...: the end-to-end tests CTest selects, on a display
# of their own under the window manager WM (openbox or icewm).
run_e2e() {
  local wm=$1
  shift
  e2e_tmp=$(mktemp -d)
  Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$e2e_tmp/display" >"$e2e_tmp/xvfb.log" 2>&1 &
  xvfb_pid=$!
  started display_ready "Xvfb did not start:" xvfb.log || return 1
  display=:$(cat "$e2e_tmp/display")
  # IceWM reads no preferences of the user's: its defaults, taskbar included.
  DISPLAY=$display HOME=$e2e_tmp "$wm" >"$e2e_tmp/wm.log" 2>&1 &
  wm_pid=$!
  started wm_ready "$wm did not take the screen $display:" wm.log || return 1
  local rc=0
  env -u QT_QPA_PLATFORM DISPLAY="$display" TAB_E2E_WM="$wm" \
    ctest --test-dir build/asan "$@" --output-on-failure --timeout 600 || rc=1
  cleanup
  return $rc
}

echo "== end-to-end tests (Xvfb + openbox)"
run_e2e openbox -L e2e || status=1
# The tests of windows against window-manager actions run once more under a
# window manager with a taskbar, where every window can have an entry.
echo "== window-manager tests (Xvfb + IceWM)"
run_e2e icewm -L wm || status=1
trap - EXIT

# An optimised build is what packagers make: the compiler sees and warns
# about more, and faults the debug build hides can show. The unit tests run
# once more there.
echo "== unit tests, optimised build (offscreen)"
# shellcheck disable=SC2046
cmake --preset relwithtests $(launcher_args) >/dev/null
if cmake --build --preset relwithtests -j "$jobs"; then
  QT_QPA_PLATFORM=offscreen ctest --test-dir build/relwithtests -L unit --output-on-failure -j "$jobs" --timeout 600 || status=1
else
  status=1
fi

exit $status
