#!/usr/bin/env bash
# Installs what is missing, builds the game for the browser and serves it on this machine's
# port 8080 (VELMARO_WEB_PORT to change it). Open http://localhost:8080/ here, or from a phone
# on the same network the address printed below. Extra arguments go to the page's query
# string, e.g. `bash scripts/run-web.sh 'level=3&robot=2'`.
source "$(dirname "$0")/common.sh"

install_missing "${PACKAGES[@]}" python3
# The music is rendered by the native game (the browser has no SoundFont synthesiser).
configure_and_build "$VELMARO_ROOT/build/headless" -DCMAKE_BUILD_TYPE=Release -DVELMARO_TESTS=OFF \
  -DVELMARO_BENCH=OFF -DVELMARO_DESKTOP=OFF >/dev/null
music="$VELMARO_ROOT/build/web-music"
"$VELMARO_ROOT/build/headless/velmaro" --render-music "$music" >/dev/null

VELMARO_WEB_PREFIX="$(bash "$VELMARO_ROOT/scripts/web-deps.sh" | tail -n1)"
export NODE_PATH=/usr/share/nodejs
cd "$VELMARO_ROOT"
cmake --preset web -DVELMARO_WEB_PREFIX="$VELMARO_WEB_PREFIX" -DVELMARO_MUSIC_DIR="$music" >/dev/null
cmake --build --preset web -j "$JOBS" --target velmaro_web

port="${VELMARO_WEB_PORT:-8080}"
query="${1:+?$1}"
echo "The game:  http://localhost:$port/$query"
for ip in $(hostname -I 2>/dev/null); do
  case "$ip" in *:*) ;; *) echo "On a phone on the same network:  http://$ip:$port/$query" ;; esac
done
exec python3 -m http.server "$port" --bind 0.0.0.0 --directory "$VELMARO_ROOT/build/web/web"
