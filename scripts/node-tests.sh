#!/usr/bin/env bash
# Builds the game for WebAssembly and runs its tests under node: the libraries from
# scripts/web-deps.sh (cached), then the `node` preset configured, built with all cores and
# tested. Says how much wall-clock and CPU time each step took.
source "$(dirname "$0")/common.sh"

# step NAME COMMAND...: runs the command and reports its real and CPU (user + system) time.
step() {
  local name="$1"; shift
  local TIMEFORMAT="$name: %R s real, %U s user + %S s system CPU"
  time "$@"
}

deps_output="$(mktemp)"
trap 'rm -f "$deps_output"' EXIT
step "libraries (scripts/web-deps.sh)" bash "$VELMARO_ROOT/scripts/web-deps.sh" | tee "$deps_output"
VELMARO_WEB_PREFIX="$(tail -n1 "$deps_output")"
export VELMARO_WEB_PREFIX NODE_PATH=/usr/share/nodejs
echo "WebAssembly libraries: $VELMARO_WEB_PREFIX"

cd "$VELMARO_ROOT"
step "configure (preset node)" cmake --preset node >/dev/null
step "build" cmake --build --preset node -j "$JOBS"
step "tests under node" ctest --preset node -j "$JOBS" --timeout 600
echo "All tests passed under node."
