#!/usr/bin/env bash
# Builds the suites that use threads (ctest label "threads") under
# ThreadSanitizer (preset tsan) and runs them; any report fails the run.
#
#   scripts/tsan-tests.sh [ctest arguments...]   e.g. --repeat until-fail:5
#
# JOBS=K sets the parallel build and test jobs (default: every core).
set -euo pipefail
cd "$(dirname "$0")/.."

JOBS="${JOBS:-$(nproc)}"
SUITES=(
  platform_core_tests foundation_tests foundation_tests_web platform_services_tests_http
  platform_render_tests sudoku_generator_tests puzzle_tool_tests puzzle_db_tool_tests
  platform_websocket_tests diagnostics_tests platform_backend_tests
)

cmake --preset tsan >/dev/null
cmake --build --preset tsan -j"$JOBS" --target "${SUITES[@]}"

# Each test's environment (cmake/Landora.cmake) sets halt_on_error (the
# first report ends the test with a failure) and the suppressions of
# scripts/tsan.supp, which cover only the prebuilt loopback test server
# library.
echo "tsan-tests: the suites labelled threads under ThreadSanitizer, -j$JOBS"
ctest --test-dir build/tsan --output-on-failure -j"$JOBS" -L threads --timeout 600 "$@"
