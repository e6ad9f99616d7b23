#!/bin/sh
# Rewrites a UTF-8 XML file as UTF-16 little-endian with a byte-order mark and CRLF line ends, its
# declaration naming the new encoding.
#   to-utf16.sh <input> <output>
set -eu
{
  printf '\377\376'
  sed '1s/encoding="UTF-8"/encoding="UTF-16"/; s/$/\r/' "$1" | iconv -f UTF-8 -t UTF-16LE
} >"$2.new"
mv "$2.new" "$2"
