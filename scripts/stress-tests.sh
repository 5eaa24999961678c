#!/usr/bin/env bash
# Finds flaky tests before CI does: builds the ci preset (AddressSanitizer and
# UndefinedBehaviorSanitizer) and runs every test N times (default 5) under
# full parallel load, stopping a test at its first failure. The soundness
# corpus (label "soundness") is left out: it is long and single-threaded.
# Then the suites that use threads run N times under ThreadSanitizer
# (scripts/tsan-tests.sh).
#
#   scripts/stress-tests.sh [N]
#
# JOBS=K sets the parallel build and test jobs (default: every core).
set -euo pipefail
cd "$(dirname "$0")/.."

N="${1:-5}"
if ! [[ "$N" =~ ^[1-9][0-9]*$ ]]; then
  echo "stress-tests: N must be a positive whole number, not '$N'" >&2
  exit 2
fi
JOBS="${JOBS:-$(nproc)}"

./scripts/install-deps.sh
cmake --preset ci
cmake --build --preset ci -j"$JOBS"

echo "stress-tests: every test $N times, -j$JOBS, soundness corpus left out"
ctest --test-dir build/ci --output-on-failure -j"$JOBS" --repeat until-fail:"$N" \
  --label-exclude soundness --timeout 600

echo "stress-tests: the suites that use threads under ThreadSanitizer, $N times"
JOBS="$JOBS" ./scripts/tsan-tests.sh --repeat until-fail:"$N"
