#!/usr/bin/env bash
# Builds a static libzstd for Windows from Debian's own libzstd source package, with the mingw-w64
# compilers, into a prefix outside the repository (see prefix-build.sh). A stamp in the prefix
# records the package version, the make line and the compiler version; when it matches, the
# prefix is reused, otherwise it is built again from scratch.
#   usage: build-zstd-mingw.sh [i686|x86_64]      (prints the prefix on its last line)
set -euo pipefail
. "$(dirname "$0")/prefix-build.sh"
arch=${1:-i686}
host=$arch-w64-mingw32
source_package=libzstd
version=$(newest_source_version "$source_package")
upstream=${version%%-*}; upstream=${upstream%%+*}; upstream=${upstream#*:}
prefix=$zv_prefix_root/libzstd-$upstream-$arch
# The library alone, single-threaded as its static build is by default: the programs never read
# the frames of zstd before 0.8 (legacy) and would only carry their decoders.
make_args=(CC=$host-gcc-posix AR=$host-ar ZSTD_LEGACY_SUPPORT=0)
compiler=$($host-gcc-posix --version | head -1)
stamp_text="libzstd $version
make ${make_args[*]} libzstd.a
compiler $compiler
licence share/doc/libzstd/copyright"
reuse_current_prefix "$prefix" "$stamp_text"

work=$(mktemp -d /tmp/zv-libzstd-build.XXXXXX)
trap 'rm -rf "$work"' EXIT
unpack_source "$source_package" "$version" "$work"
rm -rf "$prefix"
cd "$work/src"
step make.log make -C lib -j"$(nproc)" "${make_args[@]}" libzstd.a
install -D -m 644 -t "$prefix/include" lib/zstd.h lib/zstd_errors.h lib/zdict.h
install -D -m 644 lib/libzstd.a "$prefix/lib/libzstd.a"
# The licence notice the Windows programs ship, as the source package states it.
install -D -m 644 debian/copyright "$prefix/share/doc/libzstd/copyright"
stamp_prefix "$prefix" "$stamp_text"
echo "$prefix"
