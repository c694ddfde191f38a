# Shared by scripts/run and scripts/test.

# The Debian packages the program needs to build and run (libqt6svg6: programs whose icon is an SVG;
# libxcb1-dev: asking the window manager for the window's frame).
BUILD_PACKAGES=(cmake g++ make pkg-config qt6-base-dev libqt6svg6 libcap-dev libxcb1-dev fonts-liberation)

# What the Debian package is made with: dpkg-shlibdeps finds the dependencies, file tells it
# which installed files are programs.
PACKAGE_PACKAGES=(dpkg-dev file)

# What the tests need besides: an X server, a window manager and a tray host for the tests
# on a real desktop, xdotool and xwininfo to click and look there, the session and
# accessibility buses to read the window as assistive tools do, mpstat to compare CPU usage
# with, desktop-file-validate for the autostart and menu entries, appstreamcli for the
# installed tree, and what the package is made with.
TEST_PACKAGES=(xvfb openbox trayer xdotool x11-utils dbus-daemon at-spi2-core python3-pyatspi
  sysstat desktop-file-utils appstream "${PACKAGE_PACKAGES[@]}")

# The fuzz harnesses are built with clang and its libFuzzer runtime.
FUZZ_PACKAGES=(clang libclang-rt-14-dev)

# ensure_packages PACKAGE...: installs the packages that are missing, as root or through sudo.
ensure_packages() {
  local missing=() package
  for package in "$@"; do
    dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'install ok installed' \
      || missing+=("$package")
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  local as_root=()
  [ "$(id -u)" -eq 0 ] || as_root=(sudo)
  echo "Installing Debian packages: ${missing[*]}"
  "${as_root[@]}" env DEBIAN_FRONTEND=noninteractive apt-get update -qq
  "${as_root[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${missing[@]}"
}

# build_program: configures and builds into build/ (Release).
build_program() {
  cmake -S . -B build -DCMAKE_BUILD_TYPE=Release
  cmake --build build -j "$(nproc)"
}
