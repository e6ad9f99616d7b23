#!/usr/bin/env bash
# One full update run against nginx, pauses at zero, for 1, 5, 10 and 20 configured games: best
# wall time of three runs and peak memory (each count in a process of its own).
#   bench/run_update_bench.sh [build-dir]
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
build=${1:-$here/../build}
cmake -S "$here/.." -B "$build" >/dev/null
cmake --build "$build" --target update_run_bench -j2 >/dev/null
tool=$build/bench/update_run_bench

printf '%-6s %-12s %-14s\n' games wall_seconds peak_rss_kib
for games in 1 5 10 20; do
    "$tool" "$games" 3 | awk -v g="$games" '
        /wall_seconds/ {w=$2} /peak_rss_kib/ {m=$2}
        END {printf "%-6s %-12s %-14s\n", g, w, m}'
done
