#!/usr/bin/env bash
# Installs the Debian packages the build, the tests and the program need, when missing.
set -euo pipefail
# at-spi2-core, python3-pyatspi and dbus-daemon let a test reach the window
# through the accessibility bus as a screen reader does.
# libqt6opengl6-dev is only a recommendation of qt6-base-dev, and the packages
# go in without recommendations, so it is named here; libgl1-mesa-dri gives the
# OpenGL view a software renderer under Xvfb. linuxcnc-uspace brings rs274,
# LinuxCNC's own interpreter, which the tests run on the LinuxCNC programs;
# dbus gives the simulator hand-off's test a private session bus
# (dbus-run-session).
packages=(g++ cmake make qt6-base-dev libqt6opengl6-dev libgl-dev libgl1-mesa-dri
          libgtest-dev libgmock-dev libbenchmark-dev xvfb xauth linuxcnc-uspace
          dbus dbus-daemon at-spi2-core python3-pyatspi)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if ((${#missing[@]})); then
  echo "Installing: ${missing[*]}"
  sudo_cmd=()
  [ "$(id -u)" -eq 0 ] || sudo_cmd=(sudo)
  "${sudo_cmd[@]}" apt-get update -qq
  DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
