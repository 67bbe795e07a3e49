#!/usr/bin/env bash
# Builds a Release build, installs it into dist/ (the install folder),
# registers that folder for the current user as the creator would, and starts
# the main job.
set -euo pipefail
cd "$(dirname "$0")"
. scripts/packages.sh
# shellcheck disable=SC2086
ensure_packages $BUILD_PACKAGES

# shellcheck disable=SC2046
cmake --preset release $(launcher_args) >/dev/null
cmake --build --preset release -j "$(nproc)"
cmake --install build/release --prefix "$PWD/dist" >/dev/null
echo "Installed into $PWD/dist"

config="${XDG_CONFIG_HOME:-$HOME/.config}"
build/release/tools/inictl/inictl set "$config/Tabulon/VeltrikInfo.ini" ZKV1s App "$PWD/dist" 2>/dev/null ||
  { mkdir -p "$config/Tabulon" && build/release/tools/inictl/inictl set "$config/Tabulon/VeltrikInfo.ini" ZKV1s App "$PWD/dist"; }

if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  echo "No display: start ./run.sh from a desktop session, or under xvfb-run." >&2
  exit 1
fi

demo="$PWD/dist/databases/Demo"
if [ ! -d "$demo" ]; then
  build/release/tools/mkdb/mkdb "$demo" --records 12 --pictures --seed 7
fi
exec "$demo/Demo"
