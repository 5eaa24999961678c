#!/usr/bin/env bash
# Installs what is missing, checks the formatting of the C++ files, builds the sanitizer preset and runs every test.
set -euo pipefail
cd "$(dirname "$0")"
./scripts/install-deps.sh
./scripts/check-format.sh
cmake --preset ci
cmake --build --preset ci -j"$(nproc)"
cd build/ci
ctest --output-on-failure -j"$(nproc)" --timeout 600
