#!/usr/bin/env bash
# Builds bugsling and starts the game. Without a GameServerUrl of your own (environment variable
# BUGSLING_GAME_SERVER_URL) a local game server is started on loopback and the game is pointed at it.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh
cmake --preset release
cmake --build --preset release --target bugsling bugsling_gameserver
BIN=build/release
DATA="${XDG_DATA_HOME:-$HOME/.local/share}/bugsling"
mkdir -p "$DATA"
# A player's own run may open store pages and links in the browser (tests never do).
ARGS=(--set "OpenUrlsWithSystem=1")
if [ -z "${BUGSLING_GAME_SERVER_URL:-}" ] && [ -x "$BIN/tools/gameserver/bugsling_gameserver" ]; then
  SRV="$DATA/gameserver"
  mkdir -p "$SRV"
  if [ ! -f "$SRV/server.crt" ]; then
    openssl req -x509 -newkey rsa:2048 -nodes -days 3650 -subj "/CN=localhost" \
      -addext "subjectAltName=DNS:localhost,IP:127.0.0.1" \
      -keyout "$SRV/server.key" -out "$SRV/server.crt" 2>/dev/null
  fi
  PORT=${BUGSLING_GAME_SERVER_PORT:-18443}
  "$BIN/tools/gameserver/bugsling_gameserver" --port "$PORT" --data-dir "$SRV" \
    --cert "$SRV/server.crt" --key "$SRV/server.key" >"$SRV/server.log" 2>&1 &
  SRV_PID=$!
  trap 'kill $SRV_PID 2>/dev/null || true' EXIT
  ARGS+=(--set "GameServerUrl=https://127.0.0.1:$PORT" --set "GameServerCaFile=$SRV/server.crt")
fi
if [ -n "${BUGSLING_GAME_SERVER_URL:-}" ]; then
  ARGS+=(--set "GameServerUrl=$BUGSLING_GAME_SERVER_URL")
fi
"$BIN/bugsling" "${ARGS[@]}" "$@"
