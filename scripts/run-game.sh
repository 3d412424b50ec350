#!/usr/bin/env bash
# Installs what is missing, builds the game and starts it in a window. Extra arguments go to
# velmaro; with none and no display to open a window on, a short demo plays headless and its
# log shows the flow of the game.
source "$(dirname "$0")/common.sh"

install_missing "${PACKAGES[@]}" libgl1-mesa-dri
configure_and_build "$VELMARO_ROOT/build/release" -DCMAKE_BUILD_TYPE=Release -DVELMARO_TESTS=OFF -DVELMARO_BENCH=OFF

if [ $# -eq 0 ] && [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  set -- --headless --script "$VELMARO_ROOT/scripts/demo.vms" --data-dir "$VELMARO_ROOT/build/demo-data"
fi
exec "$VELMARO_ROOT/build/release/velmaro" "$@"
