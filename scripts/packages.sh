# Debian packages the build and the tests need; sourced by run.sh and test.sh.
BUILD_PACKAGES="cmake ninja-build g++ lld pkg-config ccache qt6-base-dev qt6-base-dev-tools
  qt6-image-formats-plugins libqt6opengl6-dev libgl-dev libsqlite3-dev libpng-dev libzip-dev fonts-dejavu-core fonts-liberation2 xdg-utils libxcb1-dev
  libxcb-xinput-dev"
TEST_PACKAGES="xvfb xauth openbox icewm wmctrl xdotool imagemagick x11-utils libgif-dev zip clang-format
  libxcb-xtest0-dev"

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

# The compiler cache is set up by the build itself (TAB_CCACHE in
# cmake/Tabulon.cmake); a launcher an older configure left in a build folder's
# cache is taken away so that the build's own holds.
launcher_args() {
  echo "-UCMAKE_CXX_COMPILER_LAUNCHER -UCMAKE_C_COMPILER_LAUNCHER"
}
