#!/usr/bin/env bash
# The installer's licence page: every licence notice the programs come with (licences\*.txt), one
# after another under its library's name, as UTF-8 with a byte-order mark (the installer reads a
# text without one in the system's code page).
#   notices.sh <licences folder> <output>
set -euo pipefail
folder=$1
output=$2
{
  printf '\357\273\277'
  for file in "$folder"/*.txt; do
    printf '%s\r\n\r\n' "$(basename "$file" .txt)"
    sed 's/$/\r/' "$file"
    printf '\r\n'
  done
} >"$output.new"
mv "$output.new" "$output"
