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

bad=()
for f in "${files[@]}"; do
  [ -f "$f" ] || continue
  clang-format --dry-run --Werror "$f" >/dev/null 2>&1 || bad+=("$f")
done
if [ ${#bad[@]} -gt 0 ]; then
  echo "Not formatted as .clang-format asks (run clang-format -i on them):" >&2
  printf '  %s\n' "${bad[@]}" >&2
  exit 1
fi
echo "Formatting: ${#files[@]} changed files checked."
