#!/usr/bin/env bash
# Builds everything with AddressSanitizer and UndefinedBehaviorSanitizer and
# runs every test: unit and GUI tests offscreen, end-to-end tests under Xvfb
# with openbox. Exits non-zero on any failure.
set -euo pipefail
cd "$(dirname "$0")"
. scripts/packages.sh
# shellcheck disable=SC2086
ensure_packages $BUILD_PACKAGES $TEST_PACKAGES

jobs=$(nproc)
# shellcheck disable=SC2046
cmake --preset asan $(launcher_args) >/dev/null
cmake --build --preset asan -j "$jobs"

export ASAN_OPTIONS="detect_leaks=1:abort_on_error=0:detect_stack_use_after_return=0"
export LSAN_OPTIONS="suppressions=$PWD/scripts/lsan.supp:print_suppressions=0"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"

status=0
echo "== unit and GUI tests (offscreen)"
QT_QPA_PLATFORM=offscreen ctest --test-dir build/asan -LE e2e --output-on-failure -j "$jobs" --timeout 600 || status=1

echo "== end-to-end tests (Xvfb + openbox)"
display=:$((90 + RANDOM % 100))
xvfb_log=$(mktemp)
Xvfb "$display" -screen 0 1280x1024x24 -nolisten tcp >"$xvfb_log" 2>&1 &
xvfb_pid=$!
cleanup() { kill "$wm_pid" "$xvfb_pid" 2>/dev/null || true; rm -f "$xvfb_log"; }
wm_pid=0
trap cleanup EXIT
for _ in $(seq 50); do DISPLAY=$display xdpyinfo >/dev/null 2>&1 && break; sleep 0.1; done
DISPLAY=$display openbox >/dev/null 2>&1 &
wm_pid=$!
sleep 1
env -u QT_QPA_PLATFORM DISPLAY="$display" ctest --test-dir build/asan -L e2e --output-on-failure --timeout 600 || status=1

exit $status
