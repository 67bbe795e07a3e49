#!/usr/bin/env bash
# Checks that the programs stay off each other's code:
#  - only the main programs (ZAV, Tabplain) and the tools that make databases
#    (mkassets, mkdb) link SQLite; read from the link commands of a configured
#    build folder (BUILD_DIR, default build/asan);
#  - a program's folder includes only shared code (platform/, common/) and
#    its own folder, never tools/ or another program's folder; shared code
#    includes only shared code;
#  - every test starts through the project's test main (TAB_TEST_MAIN or
#    TAB_TEST_MAIN_CORE), never Qt's own QTEST_MAIN, QTEST_GUILESS_MAIN or
#    QTEST_APPLESS_MAIN;
#  - the programs ask for the keys or a raise of a window only through
#    plat::ui::askForKeys (platform/ui/windowrules.h): no activateWindow(),
#    no raise of a window, no focus call of their own.
# Exits non-zero and names what breaks the rule.
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build/asan}

status=0

# --- SQLite at link time -----------------------------------------------------
sqlite_allowed=" ZAV Tabplain mkassets mkdb "
if [ ! -f "$build/build.ninja" ]; then
  echo "No $build/build.ninja: configure the build first." >&2
  exit 1
fi
# One line per executable of the build: "<path>\t<yes|no>" (links SQLite).
links=$(awk '
  function flush() { if (exe != "") print exe "\t" (sqlite ? "yes" : "no"); exe = ""; sqlite = 0 }
  /^build / {
    flush()
    if ($0 ~ /: CXX_EXECUTABLE_LINKER__/) {
      line = $0
      sub(/^build /, "", line)
      sub(/: CXX_EXECUTABLE_LINKER__.*/, "", line)
      gsub(/\$ /, " ", line)
      exe = line
    }
    next
  }
  exe != "" && /^  LINK_LIBRARIES = / { if ($0 ~ /sqlite3/) sqlite = 1 }
  END { flush() }
' "$build/build.ninja")

checked=0 zav_links=no
while IFS=$'\t' read -r path sqlite; do
  case "$path" in
  tests/* | bench/* | */fuzz/* | *_replay) continue ;; # the tests may link anything
  esac
  name=${path##*/}
  checked=$((checked + 1))
  [ "$name" = ZAV ] && zav_links=$sqlite
  if [ "$sqlite" = yes ] && [[ $sqlite_allowed != *" $name "* ]]; then
    echo "$path links SQLite; only$sqlite_allowed may." >&2
    status=1
  fi
done <<<"$links"
# The rule must have looked at the programs, not at nothing.
if [ "$checked" -eq 0 ] || [ "$zav_links" != yes ]; then
  echo "Could not read the programs' link commands from $build/build.ninja." >&2
  status=1
fi

# --- includes between folders ------------------------------------------------
# Each program's folder; a file there may include its own folder and the
# shared folders.
program_dirs="main arrange creator restore pictavo skintools/mend skintools/pick skintools/zip"
shared_dirs="platform common"

if git rev-parse --is-inside-work-tree >/dev/null 2>&1; then
  mapfile -t sources < <(git ls-files --cached --others --exclude-standard -- '*.cpp' '*.h')
else
  mapfile -t sources < <(find . -path ./build -prune -o \( -name '*.cpp' -o -name '*.h' \) -print | sed 's|^\./||')
fi
existing=()
for f in "${sources[@]}"; do [ -f "$f" ] && existing+=("$f"); done
# Every quoted include with a folder (those without one are the build's own
# files, such as moc output), checked against the folder of the including file.
if ! printf '%s\0' "${existing[@]}" |
  xargs -0 grep -HE '^[[:space:]]*#[[:space:]]*include[[:space:]]*"[^"]*/' |
  awk -v programs="$program_dirs" -v shared="$shared_dirs" '
    BEGIN { np = split(programs, P, " "); ns = split(shared, S, " "); bad = 0 }
    {
      file = $0; sub(/:.*/, "", file)
      inc = $0; sub(/^[^"]*"/, "", inc); sub(/".*/, "", inc)
      allowed = ""
      for (i = 1; i <= np; i++) if (index(file, P[i] "/") == 1) allowed = P[i] " " shared
      if (allowed == "") for (i = 1; i <= ns; i++) if (index(file, S[i] "/") == 1) allowed = shared
      if (allowed == "") next
      n = split(allowed, A, " "); ok = 0
      for (i = 1; i <= n; i++) if (index(inc, A[i] "/") == 1) ok = 1
      if (!ok) { printf "%s includes \"%s\"; it may include only: %s\n", file, inc, allowed > "/dev/stderr"; bad = 1 }
    }
    END { exit bad }'; then
  status=1
fi

# --- the tests' main ---------------------------------------------------------
# A test starts through TAB_TEST_MAIN / TAB_TEST_MAIN_CORE (TAB_TEST_MAIN_SMALLDISK
# for a test with a disk of its own, tests/support/smalldisk.h; or calls
# testing::prepareTestEnvironment itself): its own HOME and XDG folders, the
# offscreen platform and the scripted dialogs, also when it is run alone. Qt's
# own mains give none of these: a test started with one writes into the
# user's HOME and draws on the user's desktop.
tests_checked=0
for f in "${existing[@]}"; do
  case "$f" in
  tests/*.cpp | tests/*.h) ;;
  *) continue ;;
  esac
  if grep -HnE '\bQTEST_(MAIN|GUILESS_MAIN|APPLESS_MAIN)[[:space:]]*\(' "$f" >&2; then
    echo "$f starts with Qt's test main; end it with TAB_TEST_MAIN or TAB_TEST_MAIN_CORE (tests/support/scripteddialogs.h)." >&2
    status=1
  fi
  case "${f##*/}" in
  tst_*.cpp)
    tests_checked=$((tests_checked + 1))
    if ! grep -qE '\bTAB_TEST_MAIN(_CORE|_SMALLDISK|_AFTER)?\(|\btesting::prepareTestEnvironment\(' "$f"; then
      echo "$f has no TAB_TEST_MAIN / TAB_TEST_MAIN_CORE: run alone, it would use the user's HOME and display." >&2
      status=1
    fi
    ;;
  esac
done
if [ "$tests_checked" -eq 0 ]; then
  echo "Found no test files to check." >&2
  status=1
fi

# --- the keys and raises -----------------------------------------------------
# One function asks for the keys or a raise, so that the rule it keeps (only
# while the program holds the keys, at the time of the user's event) is
# written once. A raise of a child widget (its place among its siblings) is
# no request of the window manager's and stays free; a raise of a window
# through a pointer to it is left to review.
keys_checked=0
for f in "${existing[@]}"; do
  case "$f" in
  tests/* | bench/* | tools/* | platform/ui/windowrules.* | platform/ui/x11window.*) continue ;;
  *.cpp | *.h) ;;
  *) continue ;;
  esac
  keys_checked=$((keys_checked + 1))
  if grep -HnE '\b(activateWindow|requestActivate|setActiveWindow|x11GiveFocus|x11RaiseWhereCovered|x11RequestActivation|xcb_set_input_focus|XSetInputFocus)[[:space:]]*\(|window\(\)[[:space:]]*->[[:space:]]*raise[[:space:]]*\(' "$f" >&2; then
    echo "$f asks for the keys or raises a window itself; ask through plat::ui::askForKeys (platform/ui/windowrules.h)." >&2
    status=1
  fi
done
if [ "$keys_checked" -eq 0 ]; then
  echo "Found no program files to check for requests of the keys." >&2
  status=1
fi

[ $status -eq 0 ] && echo "Layout: $checked programs' links, ${#existing[@]} files' includes, $tests_checked tests' mains and $keys_checked files' requests for the keys checked."
exit $status
