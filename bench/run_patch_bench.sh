#!/usr/bin/env bash
# A module of a few megabytes (a real shared library of the machine) changed by small edits: the
# bytes fetched and the wall time of the update run with the real pacing, patched over whole; a
# transfer cut at 90 % and resumed; the memory of a patch apply; and the patch sizes beside
# bsdiff's and xdelta3's for the same pairs. Takes about ten minutes (the whole files come at the
# servers' pace).
#   bench/run_patch_bench.sh [build-dir] [zip]
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
build=${1:-$here/../build}
zip=${2:-}
cmake -S "$here/.." -B "$build" >/dev/null
cmake --build "$build" --target patch_vs_whole zvpublish zv_test_modules -j2 >/dev/null
tool=$build/bench/patch_vs_whole
module=$(ldconfig -p | awk '/libwx_baseu-3\.2\.so\.0 .*x86-64/ {found = $NF} END {print found}')
[ -n "$module" ] || { echo "no libwx_baseu-3.2.so.0 to stand in for a module" >&2; exit 1; }
echo "module: $module ($(stat -L -c %s "$module") bytes)${zip:+, trees with zipped twins}"
"$tool" "$module" $zip

work=$(mktemp -d /tmp/zv-patch-bench.XXXXXX)
trap 'rm -rf "$work"' EXIT
"$tool" make "$module" "$work" | while read -r n name; do
  [ "$n" = 0 ] && "$tool" apply "$work/$n.earlier" "$work/$n.zst"
  bsdiff "$work/$n.earlier" "$work/$n.newer" "$work/$n.bsdiff"
  xdelta3 -e -9 -f -s "$work/$n.earlier" "$work/$n.newer" "$work/$n.xdelta3"
  printf 'patch sizes, %s: zstd (this program) %s, bsdiff %s, xdelta3 %s bytes\n' "$name" \
    "$(stat -c %s "$work/$n.zst")" "$(stat -c %s "$work/$n.bsdiff")" \
    "$(stat -c %s "$work/$n.xdelta3")"
done
