#!/usr/bin/env bash
# Runs tests on a busy machine, as a developer's desktop or a shared CI
# runner is: one busy loop per core for the whole run, ended however the run
# ends. Not part of the gate; a step to repeat after a change to timing,
# waits or windows.
#
#   scripts/loadrun.sh                         ./test.sh once, under load
#   scripts/loadrun.sh -n 10 -R 'tst_pictavo'  ctest -R PATTERN, 10 runs in a row
#   scripts/loadrun.sh -- COMMAND ARGS...      any command, once
#
# -n N repeats the command N times and stops at the first failure. -R runs
# the unit tests whose names match (offscreen, in build/asan). -j N sets the
# number of busy loops (default: one per core). Each run's time is printed.
set -euo pipefail
cd "$(dirname "$0")/.."

runs=1 pattern='' loops=$(nproc)
while [ $# -gt 0 ]; do
  case $1 in
    -n) runs=$2; shift 2 ;;
    -R) pattern=$2; shift 2 ;;
    -j) loops=$2; shift 2 ;;
    --) shift; break ;;
    -h | --help) sed -n '2,13p' "$0"; exit 0 ;;
    *) echo "loadrun: unknown option $1 (see --help)" >&2; exit 2 ;;
  esac
done
if [ $# -gt 0 ]; then
  command=("$@")
elif [ -n "$pattern" ]; then
  export ASAN_OPTIONS="detect_leaks=1:abort_on_error=0:detect_stack_use_after_return=0:intercept_tls_get_addr=0"
  export LSAN_OPTIONS="suppressions=$PWD/scripts/lsan.supp:print_suppressions=0"
  export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
  command=(env QT_QPA_PLATFORM=offscreen ctest --test-dir build/asan -LE e2e -R "$pattern" --output-on-failure
    --timeout 600)
else
  command=(./test.sh)
fi

busy=()
stop_load() {
  local p
  for p in "${busy[@]:-}"; do
    [ -n "$p" ] && kill "$p" 2>/dev/null && { wait "$p" 2>/dev/null || true; }
  done
  busy=()
  return 0
}
trap stop_load EXIT
trap 'exit 130' INT TERM
for _ in $(seq "$loops"); do
  (while :; do :; done) &
  busy+=("$!")
done
echo "loadrun: $loops busy loops; ${command[*]}, $runs run(s)"

for run in $(seq "$runs"); do
  start=$SECONDS
  if "${command[@]}"; then
    echo "loadrun: run $run passed in $((SECONDS - start)) s"
  else
    rc=$?
    echo "loadrun: run $run FAILED (status $rc) after $((SECONDS - start)) s" >&2
    exit "$rc"
  fi
done
