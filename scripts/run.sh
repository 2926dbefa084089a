#!/usr/bin/env bash
# Installs what is needed, builds, readies the demonstration program folder build/demo/Programs
# and starts the test server from it in the foreground. ZELMORA_PORT sets another port (8080
# unless the folder's relaybrook.ini already holds one).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
bash scripts/build.sh

programs="$(pwd)/build/zelmora/Programs"
folder="$(pwd)/build/demo/Programs"
prepare=(--from "$(pwd)/build/zelmora")
[[ -n "${ZELMORA_PORT:-}" ]] && prepare+=(--port "$ZELMORA_PORT")

echo
output=$("$programs/zelmora-prepare" "${prepare[@]}" "$folder")
echo "$output"
address=$(sed -n 's/^Адрес: //p' <<<"$output")

server="$programs/relaybrook"
echo
echo "Откройте $address в браузере и зарегистрируйтесь как новый экзаменуемый: четыре"
echo "демонстрационных теста назначены всем. Ctrl+C останавливает сервер."
cd "$folder"
exec env ZELMORA_HOME="$folder" "$server"
