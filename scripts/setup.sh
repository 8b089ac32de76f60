#!/usr/bin/env bash
# Installs what building, running and testing Kelmo needs on a Debian 12 machine.
set -euo pipefail
PKGS=(
  build-essential cmake ninja-build ccache pkg-config git
  qt6-base-dev qt6-base-dev-tools qt6-tools-dev qt6-tools-dev-tools libqt6sql6-ibase
  qt6-svg-dev qt6-httpserver-dev libqt6opengl6-dev qt6-webengine-dev
  firebird3.0-server-core firebird3.0-server firebird3.0-utils firebird-dev
  libsodium-dev libcpp-httplib-dev libssl-dev zlib1g-dev libbrotli-dev nlohmann-json3-dev libboost-dev
  libgtest-dev libgmock-dev libbenchmark-dev libicu-dev strace
  clang
  xvfb xauth xdotool imagemagick breeze-icon-theme fonts-dejavu-core xdg-utils
  mariadb-server mariadb-client libmariadb-dev
  clang-14 libclang-rt-14-dev lld-14 lld
  lintian desktop-file-utils appstream systemd dpkg-dev man-db qt6-qpa-plugins libfbclient2 adduser
  openbox dbus at-spi2-core python3 python3-gi gir1.2-atspi-2.0 python3-pyatspi x11-xserver-utils
)
missing=()
for p in "${PKGS[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  SUDO=""; [ "$(id -u)" -ne 0 ] && SUDO="sudo"
  export DEBIAN_FRONTEND=noninteractive
  $SUDO apt-get update -q
  $SUDO apt-get install -y -q --no-install-recommends "${missing[@]}"
fi
