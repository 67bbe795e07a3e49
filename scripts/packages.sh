# Debian packages the build and the tests need; sourced by run.sh and test.sh.
BUILD_PACKAGES="cmake ninja-build g++ pkg-config ccache qt6-base-dev qt6-base-dev-tools
  qt6-image-formats-plugins libqt6opengl6-dev libgl-dev libsqlite3-dev libpng-dev libzip-dev fonts-dejavu-core fonts-liberation2 xdg-utils libxcb1-dev"
TEST_PACKAGES="xvfb xauth openbox icewm wmctrl xdotool imagemagick x11-utils libgif-dev zip clang-format"

# ensure_packages PKG...: installs the packages that are missing.
ensure_packages() {
  local missing=()
  for p in "$@"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  echo "Installing: ${missing[*]}"
  local sudo=()
  [ "$(id -u)" -ne 0 ] && sudo=(sudo)
  "${sudo[@]}" apt-get update -q
  "${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y -q --no-install-recommends "${missing[@]}"
}

# Use ccache when it is there.
launcher_args() {
  if command -v ccache >/dev/null 2>&1; then
    echo "-DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DCMAKE_C_COMPILER_LAUNCHER=ccache"
  fi
}
