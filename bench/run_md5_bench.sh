#!/usr/bin/env bash
# ZVMd5 against md5sum on a 256 MiB file, and its peak memory at 16 MiB and 256 MiB.
#   bench/run_md5_bench.sh [build-dir]
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
build=${1:-$here/../build}
cmake -S "$here/.." -B "$build" >/dev/null
cmake --build "$build" --target md5_vs_md5sum -j2 >/dev/null
tool=$build/bench/md5_vs_md5sum

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
head -c 16M /dev/urandom >"$work/16m.bin"
head -c 256M /dev/urandom >"$work/256m.bin"

"$tool" "$work/16m.bin" 1 >"$work/16m.txt"
"$tool" "$work/256m.bin" 3 >"$work/256m.txt"
grep -E 'ratio' "$work/256m.txt" | sed 's/^/256 MiB: /'
small=$(awk '/peak_rss_kib/ {print $2}' "$work/16m.txt")
large=$(awk '/peak_rss_kib/ {print $2}' "$work/256m.txt")
echo "peak memory: 16 MiB file ${small} KiB, 256 MiB file ${large} KiB"
