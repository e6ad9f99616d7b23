#!/usr/bin/env bash
# The README's table of exit and result codes is the program's own listing (`zvsetup-console
# --codes`): this writes it between the README's two marker lines, or with --check fails when the
# table there is not what the program lists.
#   readme-codes.sh [--check] <zvsetup-console> <README.md>
set -euo pipefail
check=no
if [ "$1" = --check ]; then
  check=yes
  shift
fi
program=$(cd "$(dirname "$1")" && pwd)/$(basename "$1")
readme=$2
begin='<!-- codes: scripts/readme-codes.sh writes this table from zvsetup-console --codes -->'
end='<!-- end of codes -->'
grep -qxF "$begin" "$readme" && grep -qxF "$end" "$readme" ||
  { echo "readme-codes.sh: $readme lacks the marker lines" >&2; exit 1; }

scratch=$(mktemp -d "${TMPDIR:-/tmp}/zv-codes.XXXXXX")
trap 'rm -rf "$scratch"' EXIT
# The program keeps its lock file in the folder it runs in.
(cd "$scratch" && "$program" --codes) >"$scratch/codes"
[ -s "$scratch/codes" ] || { echo "readme-codes.sh: $program --codes printed nothing" >&2; exit 1; }
{
  echo "| Code | Meaning |"
  echo "|---|---|"
  sed 's/^ *\([0-9]*\)  \(.*\)$/| \1 | \2 |/' "$scratch/codes"
} >"$scratch/table"
awk -v begin="$begin" -v end="$end" -v table="$scratch/table" '
  $0 == begin { print; while ((getline line < table) > 0) print line; skipping = 1; next }
  $0 == end { skipping = 0 }
  !skipping { print }' "$readme" >"$scratch/readme"
if [ "$check" = yes ]; then
  diff -u "$readme" "$scratch/readme" >&2 ||
    { echo "readme-codes.sh: the README's codes differ from $program --codes; run scripts/readme-codes.sh" >&2; exit 1; }
  echo "README.md lists every code as zvsetup-console --codes does"
else
  cat "$scratch/readme" >"$readme"
fi
