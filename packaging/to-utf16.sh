#!/bin/sh
# Rewrites a UTF-8 text file as UTF-16 little-endian with a byte-order mark and CRLF line ends.
#   to-utf16.sh <input> <output>
set -eu
{
  printf '\377\376'
  sed 's/$/\r/' "$1" | iconv -f UTF-8 -t UTF-16LE
} >"$2.new"
mv "$2.new" "$2"
