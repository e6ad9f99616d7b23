#!/usr/bin/env bash
# Builds a static libsodium for Windows from Debian's own libsodium source package, with the
# mingw-w64 compilers, into a prefix outside the repository (see prefix-build.sh). A stamp in
# the prefix records the package version, the configure line and the compiler version; when it
# matches, the prefix is reused, otherwise it is built again from scratch.
#   usage: build-libsodium-mingw.sh [i686|x86_64]      (prints the prefix on its last line)
set -euo pipefail
. "$(dirname "$0")/prefix-build.sh"
arch=${1:-i686}
host=$arch-w64-mingw32
source_package=libsodium
version=$(newest_source_version "$source_package")
upstream=${version%%-*}; upstream=${upstream#*:}
prefix=$zv_prefix_root/libsodium-$upstream-$arch
configure_args=(--host=$host --prefix="$prefix" --disable-shared --enable-static
                --disable-pie --disable-ssp)
compiler=$($host-gcc-posix --version | head -1)
stamp_text="libsodium $version
configure ${configure_args[*]}
compiler $compiler
licence share/doc/libsodium/copyright"
reuse_current_prefix "$prefix" "$stamp_text"

work=$(mktemp -d /tmp/zv-libsodium-build.XXXXXX)
trap 'rm -rf "$work"' EXIT
unpack_source "$source_package" "$version" "$work"
rm -rf "$prefix"
cd "$work/src"
# Debian's package builds with autoreconf; the upstream tarball inside carries its configure.
[ -x configure ] || step autogen.log ./autogen.sh -s
step configure.log env CC=$host-gcc-posix ./configure "${configure_args[@]}"
step make.log make -j"$(nproc)"
step install.log make install
# The licence notice the Windows programs ship, as the source package states it.
install -D -m 644 debian/copyright "$prefix/share/doc/libsodium/copyright"
stamp_prefix "$prefix" "$stamp_text"
echo "$prefix"
