#!/usr/bin/env bash
# Installs every Debian package the build, the tests, the benchmarks and the demo need.
# Safe to run again: apt-get skips what is already there.
set -euo pipefail
packages=(
  build-essential cmake pkg-config
  libwxgtk3.2-dev libwxbase3.2-1
  zlib1g-dev libsodium-dev libzstd-dev
  nlohmann-json3-dev   # zvsetup-console --json
  libgtest-dev libgmock-dev googletest
  xvfb xauth imagemagick xdotool
  util-linux   # setpriv: the window tests run the program as nobody where they run as root
  nginx-light tinyproxy
  pigz xxd curl
  zstd bsdiff xdelta3   # the patch benchmark: its sizes beside these tools
  python3 clang-format
  dpkg-dev   # cpack -G DEB: dpkg-shlibdeps finds the package's dependencies
  help2man   # the manual pages, made from --help at build time
  lintian man-db systemd   # the package test: lintian, the pages read back, the units verified
  appstream bash-completion   # the package test: the metainfo validated, the completion tried
)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  export DEBIAN_FRONTEND=noninteractive
  apt-get update
  apt-get install -y --no-install-recommends "${missing[@]}"
fi
# The test fixtures and the demo start nginx and tinyproxy of their own on free loopback ports;
# whatever the machine already runs is left alone.
