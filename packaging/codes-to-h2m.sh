#!/usr/bin/env bash
# Writes the manual pages' list of exit and result codes from the program's own listing
# (`zvsetup-console --codes`, one "<code>  <meaning>" a line), so that no page keeps a copy.
#   codes-to-h2m.sh <zvsetup-console> <output>
set -euo pipefail
program=$1
output=$2
"$program" --codes >"$output.codes"
[ -s "$output.codes" ] || { echo "codes-to-h2m.sh: $program --codes printed nothing" >&2; exit 1; }
{
  echo "[EXIT STATUS]"
  echo ".PP"
  echo "The codes"
  echo ".B zvsetup\\-console"
  echo "exits with"
  echo ".RB ( \"zvsetup\\-console \\-\\-codes\" ):"
  # In roff "-" is a hyphen; an option is written with minus signs.
  sed 's/^ *\([0-9]*\)  \(.*\)$/.TP\n.B \1\n\2/; s/-/\\-/g' "$output.codes"
} >"$output.new"
rm -f "$output.codes"
mv "$output.new" "$output"
