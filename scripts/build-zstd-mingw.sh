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
version=$(apt-cache showsrc "$source_package" | sed -n 's/^Version: //p' | sort -V | tail -1)
[ -n "$version" ] || { echo "no source package $source_package (deb-src entry missing?)" >&2; exit 1; }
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
lock_prefix "$prefix"
if prefix_is_current "$prefix" "$stamp_text"; then
  echo "$prefix"
  exit 0
fi

work=$(mktemp -d /tmp/zv-libzstd-build.XXXXXX)
trap 'rm -rf "$work"' EXIT
(cd "$work" && apt-get source --download-only "$source_package=$version" >/dev/null 2>&1 \
   && dpkg-source --no-check -x ./*.dsc src >/dev/null)
rm -rf "$prefix"
cd "$work/src"
step make.log make -C lib -j"$(nproc)" "${make_args[@]}" libzstd.a
install -D -m 644 -t "$prefix/include" lib/zstd.h lib/zstd_errors.h lib/zdict.h
install -D -m 644 lib/libzstd.a "$prefix/lib/libzstd.a"
# The licence notice the Windows programs ship, as the source package states it.
install -D -m 644 debian/copyright "$prefix/share/doc/libzstd/copyright"
stamp_prefix "$prefix" "$stamp_text"
echo "$prefix"
