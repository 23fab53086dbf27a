#!/usr/bin/env bash
# Shared by scripts/run and scripts/test: installs what is missing and builds.
set -euo pipefail

ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
BUILD_DIR="${BUILD_DIR:-$ROOT/build}"

PACKAGES=(
  g++ cmake ninja-build pkg-config
  qtbase5-dev qttools5-dev qttools5-dev-tools libqt5svg5-dev libqt5opengl5-dev
  libqt5sql5-sqlite qttranslations5-l10n
  libqwt-qt5-dev librtaudio-dev libjack-jackd2-dev jackd2 qt5-style-plugins
  libgtest-dev libbenchmark-dev
  xvfb xauth trayer espeak-ng sox imagemagick
  fonts-dejavu-core fonts-dejavu-extra fonts-liberation2
  dpkg-dev desktop-file-utils appstream
  python3 python3-numpy praat libsoundtouch-dev librubberband-dev
  libasound2-plugins pulseaudio pulseaudio-utils
  pipewire pipewire-bin pipewire-jack wireplumber dbus-daemon
  libclang-rt-14-dev clang
)

# Prints the packages of PACKAGES that dpkg does not list as installed.
missing_packages() {
  local pkg
  for pkg in "${PACKAGES[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q "install ok installed"; then
      echo "$pkg"
    fi
  done
}

# Runs a command as root: directly when we are root, through sudo otherwise.
# The environment apt-get needs is passed on the command line (env VAR=...),
# because sudo drops it and some sudoers policies refuse "sudo -E".
as_root() {
  if [ "$(id -u)" -eq 0 ]; then
    "$@"
  else
    sudo "$@"
  fi
}

install_missing_packages() {
  local missing
  mapfile -t missing < <(missing_packages)
  if [ ${#missing[@]} -eq 0 ]; then
    return 0
  fi
  if [ "$(id -u)" -ne 0 ] && ! command -v sudo >/dev/null 2>&1; then
    echo "Missing packages (${missing[*]}): run this script as root, or install sudo and add $(id -un) to the sudo group." >&2
    exit 1
  fi
  echo "Installing: ${missing[*]}"
  as_root env DEBIAN_FRONTEND=noninteractive apt-get update -q
  as_root env DEBIAN_FRONTEND=noninteractive apt-get install -y -q --no-install-recommends "${missing[@]}"
}

configure() {
  cmake -S "$ROOT" -B "$BUILD_DIR" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
}

build_all() {
  configure
  cmake --build "$BUILD_DIR" -j "$(nproc 2>/dev/null || echo 2)"
}

# Only what the application needs to start: the two programs, their
# translations and manuals. Tests and benchmarks are left for scripts/test.
build_programs() {
  configure
  cmake --build "$BUILD_DIR" -j "$(nproc 2>/dev/null || echo 2)" --target tv_programs
}

