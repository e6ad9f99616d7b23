#!/usr/bin/env bash
# A first file server that trickles one byte every 4 seconds: the wall time until the module is
# installed from the second server (real pacing, real 30-second rule), against curl with the
# same low-speed rule. Takes about a minute and a half.
#   bench/run_stall_bench.sh [build-dir]
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
build=${1:-$here/../build}
cmake -S "$here/.." -B "$build" >/dev/null
cmake --build "$build" --target stall_fallback zvpublish zv_test_modules -j2 >/dev/null
"$build/bench/stall_fallback"
