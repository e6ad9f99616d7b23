#!/usr/bin/env bash
# The programs people run carry no test seam: no symbol of one is in them. A test program built
# from the same sources must show some, or this check could not see one that is there.
#   programs_without_seams.sh <nm> <test program> <program>...
set -euo pipefail

nm_tool=$1
test_program=$2
shift 2

for file in "$test_program" "$@"; do
  [ -f "$file" ] || { echo "$file: no such program" >&2; exit 1; }
done

seam_symbols() {
  local symbols
  symbols=$("$nm_tool" -C "$1") || { echo "$nm_tool cannot read $1" >&2; return 1; }
  grep -E 'TestOverride|ZVScoped' <<<"$symbols" || true
}

seen=$(seam_symbols "$test_program")
if [ -z "$seen" ]; then
  echo "no seam symbol in the test program $test_program: this check would see none anywhere" >&2
  exit 1
fi
status=0
for program in "$@"; do
  found=$(seam_symbols "$program")
  if [ -n "$found" ]; then
    echo "$program carries test seams:" >&2
    echo "$found" >&2
    status=1
  else
    echo "$program: no test seam"
  fi
done
exit "$status"
