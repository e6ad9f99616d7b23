#!/usr/bin/env bash
# Signs Windows programs and installers in place with Authenticode: SHA-256, the program's name and
# URL in the signature, and a time stamp from the given server when one is named.
#   sign.sh <osslsigncode> <certificate.pem> <key.pem> <name> <URL> <time-stamp URL|none> <file>...
set -euo pipefail
tool=$1 certificate=$2 key=$3 name=$4 url=$5 timestamp=$6
shift 6
for file in "$@"; do
  if [ "$timestamp" != none ]; then
    "$tool" sign -certs "$certificate" -key "$key" -h sha256 -n "$name" -i "$url" \
      -ts "$timestamp" -in "$file" -out "$file.signed" >/dev/null
  else
    "$tool" sign -certs "$certificate" -key "$key" -h sha256 -n "$name" -i "$url" \
      -in "$file" -out "$file.signed" >/dev/null
  fi
  mv "$file.signed" "$file"
done
