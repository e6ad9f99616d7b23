#!/usr/bin/env bash
# One whole-file replace of a 32 MiB file (written beside, flushed to disk, moved over) against
# cp, sync of the copy and mv of the same file, on the same disk.
#   bench/run_replace_bench.sh [build-dir] [MiB]
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
build=${1:-$here/../build}
cmake -S "$here/.." -B "$build" >/dev/null
cmake --build "$build" --target replace_vs_cp -j2 >/dev/null
"$build/bench/replace_vs_cp" "${2:-32}" 5
