#!/usr/bin/env bash
# Rewrites a UTF-8 XML file as UTF-16 little-endian with a byte-order mark and CRLF line ends, its
# declaration naming the new encoding.
#   to-utf16.sh <input> <output>
set -euo pipefail
[ -f "$1" ] || { echo "to-utf16.sh: no such file: $1" >&2; exit 1; }
trap 'rm -f "$2.new"' EXIT
{
  printf '\377\376'
  sed '1s/encoding="UTF-8"/encoding="UTF-16"/; s/$/\r/' "$1" | iconv -f UTF-8 -t UTF-16LE
} >"$2.new"
mv "$2.new" "$2"
