#!/usr/bin/env bash
# Runs one test file of this folder (the walk unless another is named) with node's test runner from
# a work folder of the build, installing its npm packages there first whenever the lock file changed.
# Several runs may start at once: they ready the work folder one after the other.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
stage=${ZELMORA_STAGE_DIR:-$here/../../build/zelmora}
work=${ZELMORA_BROWSER_WORK:-$stage/../tests/browser}
tests=${1:-walk.test.mjs}

# A file a running test may be reading is replaced whole, never rewritten in place.
update() {
  if ! cmp -s "$1" "$2"; then
    cp "$1" "$2.new"
    mv "$2.new" "$2"
  fi
}

mkdir -p "$work/support"
exec 9>"$work/.ready.lock"
flock 9
for file in "$here"/package.json "$here"/package-lock.json "$here"/*.test.mjs; do
  update "$file" "$work/$(basename "$file")"
done
for file in "$here"/support/*.mjs; do
  update "$file" "$work/support/$(basename "$file")"
done
stamp="$work/node_modules/.zelmora-package-lock.json"
if ! cmp -s "$here/package-lock.json" "$stamp"; then
  (cd "$work" && npm ci --no-audit --no-fund --loglevel=error)
  cp "$here/package-lock.json" "$stamp"
fi
flock -u 9
exec 9>&-

cd "$work"
export ZELMORA_STAGE_DIR="$stage"
exec node --test "$tests"
