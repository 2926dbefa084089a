#!/usr/bin/env bash
# Installs what is needed, builds, and prepares the program folder.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
bash scripts/build.sh
echo
echo "The program folder is ready in $(pwd)/build/zelmora/Programs."
echo "The test server is not part of this build yet: there is nothing to start."
