#!/usr/bin/env bash
# Builds everything with AddressSanitizer and UndefinedBehaviorSanitizer and
# runs every test: unit and GUI tests offscreen, end-to-end tests side by
# side, each under an Xvfb of its own with openbox (and IceWM). Builds the
# tests optimised too, as packagers build, alongside the tests at the lowest
# priority, and runs the unit tests there. Prints the time of each phase.
# Exits non-zero on any failure.
set -euo pipefail
cd "$(dirname "$0")"
. scripts/packages.sh
# shellcheck disable=SC2086
ensure_packages $BUILD_PACKAGES $TEST_PACKAGES

jobs=$(nproc)
# Many unit and GUI tests wait on timers of the programs (a restore's steps,
# a slide show), so two per core keep the cores busy. End-to-end tests spend
# much of their time waiting for the programs they drive too, but the tools
# that watch the screen fill the cores: one per core; each has a display of
# its own, so at least two run at once.
unit_jobs=$((jobs * 2))
e2e_jobs=$((jobs < 2 ? 2 : jobs))

# phase NAME: starts timing a phase; the time of the one before is printed.
phase_name='' phase_start=$SECONDS run_start=$SECONDS
phase() {
  [ -n "$phase_name" ] && echo "== time: $phase_name $((SECONDS - phase_start)) s"
  phase_name=$1 phase_start=$SECONDS
  [ -n "$phase_name" ] && echo "== $phase_name"
  return 0
}

phase "sanitizer build"
# shellcheck disable=SC2046
cmake --preset asan $(launcher_args) >/dev/null
cmake --build --preset asan -j "$jobs"

# The optimised build compiles meanwhile, at the lowest priority: the tests
# keep the cores they ask for, and the compiler takes what they leave idle
# while they wait on the programs they drive. Its output is shown at its
# phase, where it goes on at the normal priority.
# shellcheck disable=SC2046
cmake --preset relwithtests $(launcher_args) >/dev/null
opt_log=$(mktemp "${TMPDIR:-/tmp}/tabopt-XXXXXX")
opt_start=$SECONDS
nice -n 19 cmake --build --preset relwithtests -j "$jobs" >"$opt_log" 2>&1 &
opt_pid=$!
# An interrupted run takes the build down with it (ninja ends its compilers).
# Under set -e a failing command here would end the script with its status:
# the build has usually ended by then, and nothing is left to stop.
end_opt_build() {
  pkill -TERM -P "$opt_pid" 2>/dev/null || true
  kill "$opt_pid" 2>/dev/null || true
  rm -f "$opt_log" "${ctest_log:-}"
}
trap end_opt_build EXIT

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

# run_tests TITLE CTEST-ARGS...: runs CTest for a phase and notes for the
# end of the run the tests it skipped (CTest's skip code, 77) and the
# end-to-end tests with rows that passed without being tried as meant
# (accepted by the plain Qt program's floor, the floor's own, skipped: their
# last line, tests/e2e/lib.sh's e2e_rows_told), so that a reader sees them
# without scrolling back through the phase.
tests_told=''
ctest_log=$(mktemp "${TMPDIR:-/tmp}/tabctest-XXXXXX")
run_tests() {
  local title=$1 build='' arg prev='' rc=0 skipped rows
  shift
  for arg in "$@"; do
    [ "$prev" = --test-dir ] && build=$arg
    prev=$arg
  done
  ctest "$@" 2>&1 | tee "$ctest_log" || rc=1
  skipped=$(sed -n 's/^[[:space:]]*[0-9][0-9]* - \(.*\) (Skipped)$/\1/p' "$ctest_log" | tr '\n' ' ')
  rows=$(awk '/^[0-9]+\/[0-9]+ Test: / { sub(/^[0-9]+\/[0-9]+ Test: /, ""); test = $0 }
    /^e2e: rows accepted by / && /[1-9]/ { sub(/^e2e: /, ""); print "     " test ": " $0 }' \
    "$build/Testing/Temporary/LastTest.log" 2>/dev/null || true)
  tests_told+="   $title: skipped: ${skipped:-none}"$'\n'
  [ -n "$rows" ] && tests_told+="$rows"$'\n'
  return $rc
}

status=0
phase "formatting of the changed files"
scripts/checkformat.sh || status=1

phase "the programs' links and includes"
scripts/checklayout.sh build/asan || status=1

phase "unit and GUI tests (offscreen)"
QT_QPA_PLATFORM=offscreen run_tests "unit and GUI tests" --test-dir build/asan -LE e2e --output-on-failure -j "$unit_jobs" --timeout 600 || status=1

# Every end-to-end test starts an Xvfb and a window manager of its own
# (tests/e2e/ondisplay.sh): openbox, and for the tests of windows against the
# window manager's actions (label wm) IceWM once more, a window manager with
# a taskbar, where every window can have an entry (tests named *_icewm).
phase "end-to-end tests (Xvfb + openbox; wm tests also Xvfb + IceWM), $e2e_jobs at once"
run_tests "end-to-end tests" --test-dir build/asan -L e2e --output-on-failure -j "$e2e_jobs" --timeout 600 || status=1

# An optimised build is what packagers make: the compiler sees and warns
# about more, and faults the debug build hides can show. The unit tests run
# once more there.
phase "optimised build (begun after the sanitizer build)"
# The tests have ended: the build no longer yields. At the lowest priority it
# would get next to nothing of cores that other work keeps busy (a busy loop
# per core left it a few steps a minute), so a build still running is
# stopped and goes on at the normal priority; ninja takes up where it
# stopped. A build that has ended is only checked again.
if kill -0 "$opt_pid" 2>/dev/null; then
  pkill -TERM -P "$opt_pid" 2>/dev/null || true
  opt_stopped=1
else
  opt_stopped=0
fi
wait "$opt_pid" || true
cat "$opt_log"
if [ "$opt_stopped" -eq 1 ]; then echo "== the tests have ended: the optimised build, stopped above, goes on at the normal priority"; fi
opt_status=0
cmake --build --preset relwithtests -j "$jobs" || opt_status=$?
echo "== the optimised build ended $((SECONDS - opt_start)) s after it began"
if [ "$opt_status" -eq 0 ]; then
  phase "unit tests, optimised build (offscreen)"
  QT_QPA_PLATFORM=offscreen run_tests "unit tests, optimised build" --test-dir build/relwithtests -L unit --output-on-failure -j "$unit_jobs" --timeout 600 || status=1
else
  status=1
  tests_told+="   unit tests, optimised build: not run, the build failed"$'\n'
fi
phase ''
echo "== skipped tests and end-to-end rows not tried as meant, phase by phase"
printf '%s' "$tests_told"
echo "== time: whole run $((SECONDS - run_start)) s"

exit $status
