#!/usr/bin/env bash
# Installs the Debian 12 packages that building and running Zelmora need (scripts/install-test-deps.sh
# adds what only the tests use).
set -euo pipefail
cd "$(dirname "$0")"

packages=(
  # toolchain
  build-essential cmake ninja-build pkg-config
  # the unit tests and benchmarks, which the build makes too
  googletest libgtest-dev libgmock-dev libbenchmark-dev
  # model and server
  libxml2-dev libxslt1-dev libzip-dev libicu-dev
  libsoci-dev libsqlite3-dev libboost-dev libsimpleini-dev libcrypt-dev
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
  # without a font the web views show boxes and fail to load their pages
  fonts-dejavu-core
)

bash install-packages.sh "${packages[@]}"
