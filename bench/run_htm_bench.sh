#!/usr/bin/env bash
# ConvertHtm of a 32 MiB module against `xxd -r -p | pigz -dz` and against a zlib inflate of the
# same compressed bytes that writes its output as durably (beside, flushed, moved, directory
# flushed), in wall time and in processor time (which the waits on a shared disk do not blur);
# peak memory at 4 MiB and 32 MiB, each after the same number of runs.
#   bench/run_htm_bench.sh [build-dir]
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
build=${1:-$here/../build}
cmake -S "$here/.." -B "$build" >/dev/null
cmake --build "$build" --target htm_vs_pipeline -j2 >/dev/null
tool=$build/bench/htm_vs_pipeline

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# A module-like body: real machine code and data from the system's shared libraries.
# (head ends the listing early: the listing's own status is of no interest.)
head -c 32M < <(find /usr/lib /usr/bin -type f -size +100k 2>/dev/null | sort | xargs cat 2>/dev/null) \
    >"$work/32m.bin"
head -c 4M "$work/32m.bin" >"$work/4m.bin"

"$tool" "$work/4m.bin" "$work" 9 >"$work/4m.txt"
"$tool" "$work/32m.bin" "$work" 9 >"$work/32m.txt"
sed 's/^/32 MiB: /' "$work/32m.txt" | grep -v peak_rss
small=$(awk '/peak_rss_kib/ {print $2}' "$work/4m.txt")
large=$(awk '/peak_rss_kib/ {print $2}' "$work/32m.txt")
echo "peak memory: 4 MiB module ${small} KiB, 32 MiB module ${large} KiB"
