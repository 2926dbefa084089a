#!/usr/bin/env bash
# The road through the three programs, each stage handing over to the next through files and the
# database only:
#   1. the author makes the test in quillary's windows and saves it (road-author prints its path);
#   2. on a fresh program folder made by zelmora-prepare, with relaybrook running there, the
#      administrator imports it in the console's windows, makes a group and its examinee, the mark
#      and view profiles, and appoints the test to the group (road-console administer);
#   3. the examinee logs in and takes the test in headless chromium (tests/browser/road.test.mjs);
#   4. the administrator finds the result and exports the results table to CSV and the protocol to
#      RTF (road-console results); the CSV must hold the examinee's row, and the RTF becomes a PDF
#      and a PNG through LibreOffice.
# Pictures of every stage land in build/screenshots/road/. Works as root without a display.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
stage=${ZELMORA_STAGE_DIR:-$here/../../build/zelmora}
programs=$stage/Programs
shots=${ZELMORA_SCREENSHOTS:-$stage/../screenshots}
author=${ZELMORA_ROAD_AUTHOR:-$stage/../tests/road-author}
console=${ZELMORA_ROAD_CONSOLE:-$stage/../tests/road-console}

for tool in "$programs/relaybrook" "$programs/zelmora-prepare" "$author" "$console"; do
  [[ -x $tool ]] || { echo "cannot find the built program '$tool'" >&2; exit 1; }
done

root=$(mktemp -d "${TMPDIR:-/tmp}/zelmora-road-XXXXXX")
folder=$root/Programs
work=$root/work
road_shots=$shots/road
mkdir -p "$work" "$road_shots"
rm -f "$road_shots"/*.png

server_pid=
# A clean stop is SIGTERM, after which relaybrook must end by itself with status 0.
stop_server() {
  [[ -n $server_pid ]] || return 0
  local pid=$server_pid status=0
  server_pid=
  kill -TERM "$pid" 2>/dev/null || true
  wait "$pid" || status=$?
  return "$status"
}
finish() {
  local status=$?
  stop_server || true
  if [[ $status -eq 0 ]]; then
    rm -rf "$root"
  else
    echo "the road stopped; its folder stays in $root; relaybrook's log:" >&2
    cat "$root/relaybrook.log" >&2 2>/dev/null || true
  fi
}
trap finish EXIT

step() { echo "== $*"; }

export ZELMORA_ROAD_WORK=$work
export ZELMORA_ROAD_LOGIN=kuznetsova
export ZELMORA_ROAD_PASSWORD='Пароль-9в'
export ZELMORA_ROAD_TEST='Итоговый тест'
export QT_QPA_PLATFORM=offscreen

# The author's seam: a program that gets a work folder and prints the path of the test file it saved
# there. The test it authors (tests/road/RoadAuthor.cpp) bears the title below, and the examinee's
# stage knows its answers.
step "the author saves the test file"
export ZELMORA_ROAD_TITLE='Общие знания'
# It runs on the assembled program folder, as quillary does, with the test file schemas beside it.
test_file=$(ZELMORA_HOME=$programs "$author" "$work/author" | tail -n 1)
[[ -s $test_file ]] || { echo "the author left no test file ('$test_file')" >&2; exit 1; }
export ZELMORA_ROAD_TEST_FILE=$test_file

step "a fresh program folder with relaybrook running there"
port=$(cd "$here/../browser/support" && node --input-type=module -e "import { freePort } from './server.mjs'; console.log(await freePort());")
"$programs/zelmora-prepare" --port "$port" "$folder"
(cd "$folder" && ZELMORA_HOME=$folder exec "$programs/relaybrook") >"$root/relaybrook.log" 2>&1 &
server_pid=$!
for _ in $(seq 300); do
  if (exec 3<>"/dev/tcp/127.0.0.1/$port") 2>/dev/null; then break; fi
  kill -0 "$server_pid" 2>/dev/null || { echo "relaybrook ended at start" >&2; exit 1; }
  sleep 0.1
done
(exec 3<>"/dev/tcp/127.0.0.1/$port") 2>/dev/null || { echo "relaybrook does not answer on port $port" >&2; exit 1; }
export ZELMORA_HOME=$folder

step "the administrator imports and appoints the test"
"$console" administer

step "the examinee takes the test"
ZELMORA_ROAD_BASE="http://127.0.0.1:$port" ZELMORA_SCREENSHOTS=$road_shots \
  bash "$here/../browser/run-walk.sh" road.test.mjs

step "the administrator exports the results table and the protocol"
"$console" results
stop_server || { echo "relaybrook did not end cleanly on SIGTERM" >&2; exit 1; }

# One row of the table names the examinee and the test, with full points.
awk -v test="$ZELMORA_ROAD_TEST" 'index($0, "Кузнецова Ольга") && index($0, test) && index($0, "10 из 10") { found = 1 }
  END { exit !found }' "$work/results.csv" ||
  { echo "the results table lacks the examinee's row:" >&2; cat "$work/results.csv" >&2; exit 1; }
HOME=$work soffice --headless --norestore "-env:UserInstallation=file://$work/office" \
  --convert-to pdf --outdir "$work" "$work/protocol.rtf" >/dev/null 2>&1
[[ -s $work/protocol.pdf ]] || { echo "cannot convert the protocol to PDF" >&2; exit 1; }
# The protocol names the examinee and shows what was typed.
protocol=$(pdftotext "$work/protocol.pdf" -)
for text in "Кузнецова Ольга" "$ZELMORA_ROAD_TEST" "Москва" "144"; do
  [[ $protocol == *"$text"* ]] || { echo "the protocol's PDF lacks '$text':" >&2; echo "$protocol" >&2; exit 1; }
done
pdftoppm -png -r 60 "$work/protocol.pdf" "$road_shots/protocol"
cp "$shots"/windows/whole-road-*.png "$road_shots/"
echo "the road is whole; its pictures are in $road_shots"
