#!/usr/bin/env bash
# Runs the browser walk with node's test runner from a work folder of the build, installing its
# npm packages there first whenever the lock file changed.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
stage=${ZELMORA_STAGE_DIR:-$here/../../build/zelmora}
work=${ZELMORA_BROWSER_WORK:-$stage/../tests/browser}

mkdir -p "$work"
cp "$here/package.json" "$here/package-lock.json" "$here/walk.test.mjs" "$work/"
mkdir -p "$work/support"
cp "$here"/support/*.mjs "$work/support/"

stamp="$work/node_modules/.zelmora-package-lock.json"
if ! cmp -s "$here/package-lock.json" "$stamp"; then
  (cd "$work" && npm ci --no-audit --no-fund --loglevel=error)
  cp "$here/package-lock.json" "$stamp"
fi

cd "$work"
export ZELMORA_STAGE_DIR="$stage"
exec node --test walk.test.mjs
