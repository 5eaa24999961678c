#!/usr/bin/env bash
# Fails when a tracked C++ file drifts from the repository's .clang-format.
# Fix drift with: git ls-files -z '*.h' '*.hpp' '*.cpp' '*.cc' | xargs -0 clang-format -i
set -euo pipefail
cd "$(dirname "$0")/.."
if ! command -v clang-format >/dev/null 2>&1; then
  echo "check-format: clang-format is not installed (scripts/install-deps.sh installs it)" >&2
  exit 1
fi
if ! git rev-parse --is-inside-work-tree >/dev/null 2>&1; then
  echo "check-format: not a git checkout; nothing to check" >&2
  exit 0
fi
if ! git ls-files -z '*.h' '*.hpp' '*.cpp' '*.cc' | xargs -0 -r clang-format --dry-run -Werror; then
  echo "check-format: the files above drift from .clang-format; run clang-format -i on them" >&2
  exit 1
fi
echo "check-format: every tracked C++ file follows .clang-format"
