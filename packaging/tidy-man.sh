#!/usr/bin/env bash
# Takes out of a manual page help2man made what --help prints for a terminal and a page must not
# carry: the parser's logo line ("ZVSetup v3.1"), which help2man leaves as a paragraph of
# DESCRIPTION; with --without-json also the --json option, which only zvsetup-console offers
# (zvsetup's page is read from zvsetup-console's --help).
#   tidy-man.sh <page> [--without-json]
set -euo pipefail
page=$1
json=''
if [ "${2:-}" = --without-json ]; then
  json='s/ \[\\fI\\,--json\\\/\\fR\]//
/^\.TP$/{N;/\n\\fB\\-\\-json\\fR$/{N;d;};}'
fi
sed -e '/^\.PP$/{N;/\nZVSetup v[0-9.]*$/d;}' -e "$json" "$page" >"$page.tidy"
grep -q '^ZVSetup v' "$page.tidy" && { echo "tidy-man.sh: the logo is still in $page" >&2; exit 1; }
mv "$page.tidy" "$page"
