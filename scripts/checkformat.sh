#!/usr/bin/env bash
# Checks that every C++ file changed since the tree was last reformatted as a
# whole (the newest revision in .git-blame-ignore-revs) follows .clang-format.
# Without the history (an export, a shallow clone) every file is checked.
# Exits non-zero and names the files that differ.
set -euo pipefail
cd "$(dirname "$0")/.."

files=()
base=$(grep -E '^[0-9a-f]{40}$' .git-blame-ignore-revs 2>/dev/null | tail -n 1 || true)
if [ -n "$base" ] && git cat-file -e "$base^{commit}" 2>/dev/null; then
  # Committed and uncommitted changes since the reformat, and new files.
  mapfile -t files < <({
    git diff --name-only --diff-filter=ACMR "$base" -- '*.cpp' '*.h'
    git ls-files --others --exclude-standard -- '*.cpp' '*.h'
  } | sort -u)
elif git rev-parse --is-inside-work-tree >/dev/null 2>&1; then
  mapfile -t files < <(git ls-files -- '*.cpp' '*.h')
else
  mapfile -t files < <(find . -path ./build -prune -o \( -name '*.cpp' -o -name '*.h' \) -print)
fi

# clang-format over batches of files, as many at once as there are cores;
# the files that differ are named from its messages.
out=$(mktemp)
trap 'rm -f "$out"' EXIT
existing=()
for f in "${files[@]}"; do
  if [ -f "$f" ]; then existing+=("$f"); fi
done
status=0
if [ ${#existing[@]} -gt 0 ]; then
  printf '%s\0' "${existing[@]}" |
    xargs -0 -P "$(nproc)" -n 40 clang-format --dry-run --Werror >"$out" 2>&1 || status=$?
fi
mapfile -t bad < <(sed -n 's/^\(.*\):[0-9]*:[0-9]*: error: code should be clang-formatted.*/\1/p' "$out" | sort -u)
if [ "$status" -ne 0 ] && [ ${#bad[@]} -eq 0 ]; then
  echo "clang-format failed:" >&2
  cat "$out" >&2
  exit 1
fi
if [ ${#bad[@]} -gt 0 ]; then
  echo "Not formatted as .clang-format asks (run clang-format -i on them):" >&2
  printf '  %s\n' "${bad[@]}" >&2
  exit 1
fi
echo "Formatting: ${#files[@]} changed files checked."
