#!/usr/bin/env bash
# Builds GoogleTest from Debian's googletest sources for Windows (i686 or x86_64) into a prefix
# outside the repository (see prefix-build.sh), reused while its stamp (version, compiler) matches.
#   usage: build-gtest-mingw.sh [i686|x86_64]       (prints the prefix on its last line)
set -euo pipefail
. "$(dirname "$0")/prefix-build.sh"
root=$(cd "$(dirname "$0")/.." && pwd)
arch=${1:-i686}
version=$(dpkg-query -W -f='${Version}' googletest)
prefix=$zv_prefix_root/gtest-${version%%-*}-$arch
stamp_text="googletest $version
compiler $($arch-w64-mingw32-g++-posix --version | head -1)"
reuse_current_prefix "$prefix" "$stamp_text"
work=$(mktemp -d /tmp/zv-gtest-build.XXXXXX)
trap 'rm -rf "$work"' EXIT
rm -rf "$prefix"
cmake -S /usr/src/googletest -B "$work" -DCMAKE_BUILD_TYPE=Release \
  -DCMAKE_TOOLCHAIN_FILE="$root/cmake/toolchain-mingw-$arch.cmake" \
  -DCMAKE_INSTALL_PREFIX="$prefix" -DBUILD_GMOCK=ON -DINSTALL_GTEST=ON > "$work.log"
cmake --build "$work" -j"$(nproc)" >> "$work.log"
cmake --install "$work" >> "$work.log"
rm -f "$work.log"
stamp_prefix "$prefix" "$stamp_text"
echo "$prefix"
