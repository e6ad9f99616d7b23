#!/usr/bin/env bash
# Installs what the Windows cross build and its test run under Wine need: the mingw-w64 compilers
# (posix threads; 32-bit for the program, 64-bit for the test build that Wine runs where the
# kernel cannot execute 32-bit code), the mingw zlib, Wine with both halves, and what builds the
# framework's and libsodium's source packages (a static wxMSW and a static libsodium), and what the
# 32-bit programs' smoke uses: qemu's user-mode emulator (the 32-bit Wine where the kernel runs no
# 32-bit code), nginx for the update servers, xdotool to answer a window; and what makes and
# checks the installer and the signatures. Safe to run again:
# nothing is fetched that is already there.
set -euo pipefail
export DEBIAN_FRONTEND=noninteractive

need_update=0
# Wine's 32-bit half comes from the i386 archive.
if ! dpkg --print-foreign-architectures | grep -qx i386; then
  dpkg --add-architecture i386
  need_update=1
fi
# `apt-get source` needs a deb-src entry for the same archive the binaries come from.
if ! grep -rqs 'deb-src' /etc/apt/sources.list /etc/apt/sources.list.d/; then
  cat > /etc/apt/sources.list.d/zv-debian-src.sources <<'SRC'
Types: deb-src
URIs: http://deb.debian.org/debian
Suites: bookworm bookworm-updates
Components: main
Signed-By: /usr/share/keyrings/debian-archive-keyring.gpg
SRC
  need_update=1
fi

packages=(
  build-essential cmake pkg-config dpkg-dev
  gcc-mingw-w64-i686-posix g++-mingw-w64-i686-posix binutils-mingw-w64-i686
  gcc-mingw-w64-x86-64-posix g++-mingw-w64-x86-64-posix binutils-mingw-w64-x86-64
  libz-mingw-w64-dev
  nlohmann-json3-dev   # zvsetup-console --json (header only)
  autoconf automake libtool
  googletest
  wine wine32:i386 wine64
  fonts-wine   # Wine's Tahoma and Marlett: the windows' font, and the glyphs of the caption buttons
  xvfb xauth unzip
  qemu-user-static nginx xdotool
  python3      # the program icon as a Windows icon file
  nsis         # the installer (makensis)
  osslsigncode openssl  # Authenticode signatures, and the leg's throw-away certificate
  icoutils     # the leg reads the programs' resources (wrestool)
  imagemagick  # the window screenshots as PNG files (convert)
)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ] || [ $need_update = 1 ]; then
  apt-get update
fi
if [ ${#missing[@]} -gt 0 ]; then
  apt-get install -y --no-install-recommends "${missing[@]}"
fi
