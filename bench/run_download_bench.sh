#!/usr/bin/env bash
# DownloadFile against curl on 4 MiB and 64 MiB files from nginx on loopback (pauses at zero), in
# wall time (against curl as it is and against curl whose file is flushed and moved into place as
# DownloadFile does) and in processor time, peak memory at both sizes, and the rate of a 256 KiB
# download with the real block pauses.
#   bench/run_download_bench.sh [build-dir]
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
build=${1:-$here/../build}
cmake -S "$here/.." -B "$build" >/dev/null
cmake --build "$build" --target download_vs_curl -j2 >/dev/null
tool=$build/bench/download_vs_curl

out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
"$tool" 4 5 256 >"$out/small.txt"
"$tool" 64 5 >"$out/large.txt"
grep -E 'ratio' "$out/small.txt" | sed 's/^/4 MiB: /'
grep -E 'ratio' "$out/large.txt" | sed 's/^/64 MiB: /'
small=$(awk '/peak_rss_kib/ {print $2}' "$out/small.txt")
large=$(awk '/peak_rss_kib/ {print $2}' "$out/large.txt")
echo "peak memory: 4 MiB file ${small} KiB, 64 MiB file ${large} KiB"
grep -E '^paced' "$out/small.txt"
