#!/usr/bin/env bash
# Installs what is missing, then builds and runs the whole test suite twice: a normal build,
# and one under AddressSanitizer and UndefinedBehaviorSanitizer; then the fuzz targets; then
# the WebAssembly build: its tests under node and the page in headless Chromium. The
# benchmarks are built (not run) so that they keep compiling.
source "$(dirname "$0")/common.sh"

install_missing "${PACKAGES[@]}" "${TEST_PACKAGES[@]}"

configure_and_build "$VELMARO_ROOT/build/test" -DCMAKE_BUILD_TYPE=RelWithDebInfo
ctest --test-dir "$VELMARO_ROOT/build/test" -j "$JOBS" --output-on-failure --timeout 300

configure_and_build "$VELMARO_ROOT/build/sanitize" -DCMAKE_BUILD_TYPE=Debug -DVELMARO_SANITIZE=ON -DVELMARO_BENCH=OFF
ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
  ctest --test-dir "$VELMARO_ROOT/build/sanitize" -j "$JOBS" --output-on-failure --timeout 600
# The readers of outside input (content, scripts, time texts, the preference store) under
# libFuzzer, built by clang with both sanitizers; each runs a few seconds from its seed corpus.
CXX=clang++ configure_and_build "$VELMARO_ROOT/build/fuzz" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVELMARO_SANITIZE=ON \
  -DVELMARO_FUZZ=ON -DVELMARO_TESTS=OFF -DVELMARO_BENCH=OFF -DVELMARO_DESKTOP=OFF
ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
  ctest --test-dir "$VELMARO_ROOT/build/fuzz" -j "$JOBS" --output-on-failure --timeout 120

# The WebAssembly build, the page and the node programs in one tree: the unit tests, the
# script chains and the same_game comparisons with the native runner under node, then the page
# played in headless Chromium at a phone's size. The music comes rendered by the native game.
install_missing chromium
command -v npm >/dev/null || install_missing nodejs npm
VELMARO_WEB_PREFIX="$(bash "$VELMARO_ROOT/scripts/web-deps.sh" | tail -n1)"
export NODE_PATH=/usr/share/nodejs
music="$VELMARO_ROOT/build/web-music"
"$VELMARO_ROOT/build/test/velmaro" --render-music "$music" >/dev/null
cd "$VELMARO_ROOT"
cmake --preset web -DVELMARO_WEB_PREFIX="$VELMARO_WEB_PREFIX" -DVELMARO_MUSIC_DIR="$music" \
  -DVELMARO_NATIVE_RUNNER="$VELMARO_ROOT/build/test/velmaro" >/dev/null
cmake --build --preset web -j "$JOBS"
ctest --preset web -j "$JOBS" --timeout 600
(cd tests/web && npm ci --no-audit --no-fund --loglevel=error)
node tests/web/browser-checks.mjs build/web/web build/web-shots
echo "All tests passed (plain and sanitized builds, fuzz targets, WebAssembly under node and in Chromium)."
