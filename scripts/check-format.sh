#!/usr/bin/env bash
# Fails when a C or C++ source in the repository is not laid out as .clang-format says; prints
# the places. Reformat with: clang-format -i <file>.
set -euo pipefail
cd "$(dirname "$0")/.."
git ls-files -z '*.c' '*.cpp' '*.h' | grep -zv '^tests/fuzz/corpus/' |
  xargs -0 clang-format --dry-run --Werror
echo "clang-format: every source is laid out as .clang-format says"
