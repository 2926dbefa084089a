#!/usr/bin/env bash
# Renders every sample page with the server's default style and takes desktop and phone screenshots,
# for looking at the pages by hand: tests/styles/render-samples.sh <output folder> [name=value ...]
# The extra arguments are passed to the style sheet as string parameters. The pages are rendered by
# the build's zelmora-render-page (ZELMORA_RENDER_PAGE names another one).
set -euo pipefail

root=$(cd "$(dirname "$0")/../.." && pwd)
style=$root/data/Programs/XSLStyles/server/default
render=${ZELMORA_RENDER_PAGE:-$root/build/tests/zelmora-render-page}
out=${1:?output folder}
shift

mkdir -p "$out"
out=$(cd "$out" && pwd)
profile=$(mktemp -d)
trap 'rm -rf "$profile"' EXIT
for sample in "$root"/tests/fixtures/pages/*.xml; do
  name=$(basename "$sample" .xml)
  # The server exposes the style folder as /style/; a file opened from disk finds it by its path.
  "$render" "$sample" "$@" | sed "s|\"/style/|\"file://$style/|g" >"$out/$name.html"
  for size in 1280x900 390x844; do
    chromium --headless --no-sandbox --disable-gpu --disable-background-networking --disable-component-update \
      --disable-sync --no-first-run --hide-scrollbars --user-data-dir="$profile" \
      --window-size="${size/x/,}" --screenshot="$out/$name-$size.png" "file://$out/$name.html" \
      >/dev/null 2>&1
  done
done
echo "$out"
