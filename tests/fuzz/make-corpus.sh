#!/usr/bin/env bash
# Remakes the seed corpora in tests/fuzz/corpus/ from a small release published by zvpublish, so
# the seeds are exactly what the servers send.   tests/fuzz/make-corpus.sh <path of zvpublish>
set -euo pipefail
publish=$(realpath "$1")
here=$(cd "$(dirname "$0")" && pwd)
out="$here/corpus"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"
head -c 300 /dev/zero | tr '\0' 'a' > client.bin
printf 'agent module \x00\x01\x02\xff' > agent.bin
printf "xy" > empty.bin
printf 'xyz' > server.bin
cat > release.txt <<'MANIFEST'
setup W 31 client.bin
eula_md5 5D41402ABC4B2A76B9719D911017C592
game bf2 "Harbor Siege 2"
game_os bf2 W L
game_hint W bf2 "%ProgramFiles%\EA GAMES\Harbor Siege 2"
game_hint L bf2 "$HOME/bf2"
game et "Greywall: Ember Frontier"
game_os et L
module bf2 W c 1234 client.bin number=1A2B
module bf2 W a 77 agent.bin gzip
module bf2 W s 2005 empty.bin
module bf2 L c 1100 server.bin lowercase
module et L a 66 - not-supported
zip all
MANIFEST
"$publish" keygen publisher.key >/dev/null
"$publish" --sign publisher.key release.txt tree
# The next release changes the W client a little: its patch and the game's patch list.
{ head -c 200 client.bin; printf 'changed'; tail -c 93 client.bin; } > client2.bin
sed 's/^module bf2 W c 1234 client.bin/module bf2 W c 1235 client2.bin/' release.txt > release2.txt
"$publish" --sign publisher.key --previous tree release2.txt tree2
d=tree/downloads
rm -rf "$out"
mkdir -p "$out"/{catalogue,user_list,security_index,htm,http,signature,signed_file,patch_list}
cp $d/zvgame.htm "$out/catalogue/published"
cp $d/bf2/zvsecsv.htm "$out/security_index/bf2"
cp $d/et/zvsecsv.htm "$out/security_index/et"
cp $d/bf2/wc001234.htm "$out/htm/zlib"
cp $d/bf2/wa000077.htm "$out/htm/gzip"
cp $d/bf2/ws002005.htm "$out/htm/two-bytes"
cp $d/et/la000066.htm "$out/htm/not-supported"
printf '<p> game bf2 /games/bf2/\n<p> game et /games/et\n<p> proxy 127.0.0.1:3128\n' \
  > "$out/user_list/two-games-and-proxy"
printf '<p> game bf2 /games/bf2/\r\n<p> game unknown /x/\r\n<p> game bf2 \r\n' \
  > "$out/user_list/crlf-unknown-blank"
# A raw answer: the first byte picks a plain (0) or a zipped (1) candidate.
answer() {
  { printf '%b' "$1"; printf 'HTTP/1.0 200 OK\r\nContent-Length: %d\r\nContent-Type: text/html\r\n\r\n' \
      "$(stat -c %s "$2")"; cat "$2"; } > "$3"
}
answer '\x00' $d/zvgame.htm "$out/http/plain"
answer '\x01' $d/zvgame.htm.zip "$out/http/zipped"
printf '\x00HTTP/1.1 404 Not Found\r\n\r\n' > "$out/http/missing"
printf '\x00HTTP/1.0 200 OK\r\nContent-Length: 99999\r\n\r\nshort' > "$out/http/short-body"
printf '\x00HTTP/1.0 200 OK\r\n\r\nno length given' > "$out/http/no-length"
# A first byte of 2 (3: zipped): the answer to a range request after a body broken off at 40 bytes.
printf '\x02HTTP/1.0 206 Partial Content\r\nContent-Length: 60\r\nContent-Range: bytes 40-99/100\r\n\r\n%060d' 0 \
  > "$out/http/resumed"
cp $d/zvgame.htm.sig "$out/signature/catalogue"
tr -d '\r' < $d/bf2/zvsecsv.htm.sig | sed 's/$/\r/' > "$out/signature/crlf"
printf 'not a signature\n' > "$out/signature/text"
# A signature file and the bytes it signs: two bytes give twice the signature's length, plus one
# to have the target sign the statement afresh.
signed() {
  local length
  length=$(( $(stat -c %s "$1") * 2 + $3 ))
  { printf "$(printf '\\%03o\\%03o' $((length >> 8)) $((length & 255)))"
    cat "$1" "$2"; } > "$4"
}
signed $d/zvgame.htm.sig $d/zvgame.htm 0 "$out/signed_file/as-published"
signed $d/zvgame.htm.sig $d/zvgame.htm 1 "$out/signed_file/signed-afresh"
signed $d/bf2/zvsecsv.htm.sig $d/bf2/zvsecsv.htm 1 "$out/signed_file/another-path"
cp tree2/downloads/bf2/zvpatches.htm "$out/patch_list/published"
cp tree2/downloads/bf2/patches/wc001235.htm.*.zst "$out/patch_list/patch"
ls -l "$out"/*
