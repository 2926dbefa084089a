#!/usr/bin/env bash
# Installs, beside what building and running need, the Debian 12 packages that only the tests use:
# the browser and Node for the examinee's road, the office suite and the PDF tools for the print
# checks, an X server for the clipboard between two programs.
set -euo pipefail
cd "$(dirname "$0")"
bash install-deps.sh

packages=(
  git ca-certificates sqlite3
  # print documents checked as PDF pages
  libreoffice-writer-nogui poppler-utils
  # two programs sharing a clipboard, screenshots, the examinee's road in a browser
  xvfb xauth chromium fonts-liberation nodejs npm
  # windows placed on a display with a window manager's frames
  openbox x11-utils
)

# A newer Node.js installed outside Debian already brings npm.
if command -v node >/dev/null && command -v npm >/dev/null; then
  filtered=()
  for p in "${packages[@]}"; do
    [[ "$p" == nodejs || "$p" == npm ]] || filtered+=("$p")
  done
  packages=("${filtered[@]}")
fi

bash install-packages.sh "${packages[@]}"
