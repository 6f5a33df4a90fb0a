#!/usr/bin/env bash
# Installs, with apt-get, whichever Debian packages Kvelora needs and the machine lacks.
# Usage: scripts/deps.sh run|test|package
set -euo pipefail
build=(cmake ninja-build g++ pkg-config qt6-base-dev qt6-base-dev-tools qt6-webengine-dev qt6-svg-dev
       libqt6svg6 libqt6sql6-sqlite qt6-qpa-plugins libgl-dev libxcb1-dev libvlc-dev vlc-plugin-base fonts-liberation2)
test=(xvfb openbox trayer xdotool x11-utils imagemagick ffmpeg vlc-bin clang libclang-rt-14-dev util-linux xclip
      dbus-daemon playerctl libglib2.0-bin dpkg-dev lintian desktop-file-utils appstream clang-format qt6-wayland
      at-spi2-core python3-pyatspi gir1.2-atspi-2.0 pulseaudio pulseaudio-utils)
packaging=(dpkg-dev)
wanted=("${build[@]}")
[ "${1:-run}" = test ] && wanted+=("${test[@]}")
[ "${1:-run}" = package ] && wanted+=("${packaging[@]}")
missing=()
for package in "${wanted[@]}"; do
  dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'install ok installed' || missing+=("$package")
done
[ ${#missing[@]} -eq 0 ] && exit 0
sudo=""
[ "$(id -u)" -eq 0 ] || sudo=sudo
echo "Installing: ${missing[*]}"
$sudo apt-get -o DPkg::Lock::Timeout=600 update -qq
DEBIAN_FRONTEND=noninteractive $sudo apt-get -o DPkg::Lock::Timeout=600 install -y -qq --no-install-recommends "${missing[@]}"
