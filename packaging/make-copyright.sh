#!/usr/bin/env bash
# Writes the package's machine-readable copyright file. Its licence is the agreement the program
# itself shows (`-e`), so the file is made from the built program and cannot drift from it.
#   make-copyright.sh <zvsetup-console> <contact> <output>
set -euo pipefail
program=$1
contact=$2
output=$3

# The program keeps its lock file in the folder it runs in: one of its own, not the build tree.
scratch=$(mktemp -d "${TMPDIR:-/tmp}/zv-copyright.XXXXXX")
trap 'rm -rf "$scratch"' EXIT
(cd "$scratch" && "$program" -e) >"$scratch/eula"
# The caption the console prints above every text, then the title (the License field names it).
[ "$(head -n 1 "$scratch/eula")" = "[Zelvane End User License Agreement]" ] || {
  echo "make-copyright.sh: $program -e printed no licence agreement" >&2
  exit 1
}

{
  echo "Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/"
  echo "Upstream-Name: ZVSetup"
  echo "Upstream-Contact: $contact"
  echo
  echo "Files: *"
  echo "Copyright: 2026 Ostrand"
  echo "License: Zelvane-EULA"
  # Continuation lines start with a space; an empty line of the text is written " .".
  tail -n +4 "$scratch/eula" | fold -s -w 78 | sed 's/ *$//; s/^$/./; s/^/ /'
} >"$output.new"
mv "$output.new" "$output"
