#!/usr/bin/env bash
# Builds the library prefixes the Windows leg needs on this machine (see prefix-build.sh): the
# framework, GoogleTest, libsodium and libzstd for the 32-bit programs, and for the 64-bit test
# build where the kernel runs no 32-bit code. The leg builds whatever is missing itself; CI starts this at its
# beginning, at the lowest priority, so that these builds use what the Linux suites leave idle. A
# build of a prefix that another build is making waits for it and then finds it made.
set -euo pipefail
cd "$(dirname "$0")/.."
. scripts/suite-width.sh
./scripts/install-windows-deps.sh >/dev/null
probe=$(mktemp /tmp/zv-i386-probe.XXXXXX)
trap 'rm -f "$probe"' EXIT
i386_probe "$probe"
arches=(i686)
[ "$(suite_width "$probe")" = 32 ] || arches+=(x86_64)
for arch in "${arches[@]}"; do
  ./scripts/build-wxmsw.sh "$arch"
  ./scripts/build-gtest-mingw.sh "$arch"
  ./scripts/build-libsodium-mingw.sh "$arch"
  ./scripts/build-zstd-mingw.sh "$arch"
done
