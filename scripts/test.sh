#!/usr/bin/env bash
# Installs what the build needs, builds everything and runs every test suite.
# GUI tests run on a virtual display of their own.
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/install-deps.sh
build=${ZV_BUILD_DIR:-build}
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Release
cmake --build "$build" -j"$(nproc)"
cd "$build"
ctest --output-on-failure -j"$(nproc)" "$@"

# Root ignores a folder's mode, and CI runs as root: the tests of what an ordinary account meets
# (named ...AsOrdinaryAccount, skipped by root) run again as nobody, with a temporary folder of
# its own, and must run there rather than skip.
if [ "$(id -u)" = 0 ]; then
  ordinary_tmp=$(mktemp -d /tmp/zv-ordinary.XXXXXX)
  trap 'rm -rf "$ordinary_tmp"' EXIT
  chown nobody "$ordinary_tmp"
  ordinary_log=$ordinary_tmp/tests.log
  setpriv --reuid=nobody --regid=nogroup --clear-groups \
    env HOME="$ordinary_tmp" TMPDIR="$ordinary_tmp" \
    ./tests/zv_engine_tests --gtest_filter='*AsOrdinaryAccount' --gtest_color=no \
    >"$ordinary_log" 2>&1 || { cat "$ordinary_log"; exit 1; }
  ran=$(sed -n 's/^\[  PASSED  \] \([0-9]*\) tests\?\..*/\1/p' "$ordinary_log")
  if [ "${ran:-0}" -lt 1 ] || grep -q '^\[  SKIPPED \]' "$ordinary_log"; then
    cat "$ordinary_log"
    echo "the ordinary account's tests did not all run as nobody" >&2
    exit 1
  fi
  echo "as nobody: $ran ordinary-account tests passed"
fi
