#!/usr/bin/env bash
# Installs what is missing, then builds and runs the whole test suite twice: a normal build,
# and one under AddressSanitizer and UndefinedBehaviorSanitizer; then the fuzz targets. The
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
echo "All tests passed (plain and sanitized builds, fuzz targets)."
