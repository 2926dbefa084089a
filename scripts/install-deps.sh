#!/usr/bin/env bash
# Installs every Debian 12 package that building, testing and running Zelmora needs.
set -euo pipefail

packages=(
  # toolchain
  build-essential cmake ninja-build pkg-config git ca-certificates
  # tests and benchmarks
  googletest libgtest-dev libgmock-dev libbenchmark-dev
  # model and server
  libxml2-dev libxslt1-dev libzip-dev libicu-dev
  libsoci-dev libsqlite3-dev sqlite3 libboost-dev libsimpleini-dev libcrypt-dev
  # the test server's allocator
  libmimalloc-dev
  # desktop programs
  qt6-base-dev qt6-base-dev-tools qt6-webengine-dev qt6-webengine-dev-tools qt6-webchannel-dev
  # Russian texts of Qt's own dialogs and buttons
  qt6-translations-l10n
  # the tool bar pictures, copied into the program folder by the build
  adwaita-icon-theme
  libgl-dev libgif-dev libpng-dev libjpeg-dev
  # reports sent to printers as PDF through the print service
  libcups2-dev
  # print documents checked as PDF pages
  libreoffice-writer-nogui poppler-utils
  # offscreen windows, screenshots and browser tests
  xvfb xauth chromium fonts-dejavu-core fonts-liberation nodejs npm
  # windows placed on a display with a window manager's frames
  openbox x11-utils
)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done

# A newer Node.js installed outside Debian already brings npm.
if command -v node >/dev/null && command -v npm >/dev/null; then
  filtered=()
  for p in "${missing[@]}"; do
    [[ "$p" == nodejs || "$p" == npm ]] || filtered+=("$p")
  done
  missing=("${filtered[@]}")
fi

if ((${#missing[@]})); then
  sudo=""
  [[ $(id -u) -eq 0 ]] || sudo="sudo"
  export DEBIAN_FRONTEND=noninteractive
  $sudo apt-get update
  $sudo apt-get install -y --no-install-recommends --no-upgrade "${missing[@]}"
fi
