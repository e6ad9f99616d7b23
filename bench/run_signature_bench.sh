#!/usr/bin/env bash
# The cost of checking the publisher's signatures on the catalogue and 20 security indexes,
# against downloading them from nginx on loopback.
#   bench/run_signature_bench.sh [build-dir]
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
build=${1:-$here/../build}
cmake -S "$here/.." -B "$build" >/dev/null
cmake --build "$build" --target signature_cost zvpublish -j2 >/dev/null
"$build/bench/signature_cost" 5
