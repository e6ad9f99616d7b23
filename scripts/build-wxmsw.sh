#!/usr/bin/env bash
# Builds a static wxMSW 3.2 for Windows from Debian's own wxWidgets source package, with the
# mingw-w64 compilers, into a prefix outside the repository (see prefix-build.sh). A stamp in
# the prefix records the framework version, the configure line and the compiler version; when it
# matches, the prefix is reused, otherwise it is built again from scratch.
#   usage: build-wxmsw.sh [i686|x86_64]      (prints the prefix on its last line)
# i686 (the default) is the program's own build; x86_64 is for the 64-bit test build that Wine
# runs where the kernel cannot run 32-bit programs.
set -euo pipefail
. "$(dirname "$0")/prefix-build.sh"
arch=${1:-i686}
host=$arch-w64-mingw32
source_package=wxwidgets3.2
wx_version=$(newest_source_version "$source_package")
upstream=${wx_version%%-*}; upstream=${upstream%%+*}; upstream=${upstream#*:}
prefix=$zv_prefix_root/wxmsw-$upstream-$arch

# Only the libraries the programs link: base, net and core (adv is an empty shell in 3.2), without
# the image formats, web, help, printing and document frameworks that no source of ours uses
# (`grep -rho '#include <wx/[^>]*>'` lists what we include). The framework compiles every source
# of a library whatever is turned off (what is off compiles to nothing; single controls and
# dialogs are not worth the risk: its own file dialog needs the radio button, for one), so most of
# a build is reading its headers again for each source: the precompiled header reads them once
# per library.
configure_args=(
  --host=$host --prefix="$prefix" --with-msw --disable-shared --without-subdirs --enable-pch
  --with-zlib=sys --with-regex=builtin
  --without-libpng --without-libjpeg --without-libtiff --without-expat --without-liblzma
  --without-opengl --disable-svg --disable-webview --disable-mediactrl --disable-stc
  --disable-richtext --disable-xrc --disable-aui --disable-ribbon --disable-propgrid
  --disable-html --disable-htmlhelp --disable-mshtmlhelp --disable-help
  --disable-webrequest --disable-fswatcher --disable-secretstore --disable-debugreport
  --disable-dialupman --disable-sound --disable-spellcheck
  --disable-docview --disable-mdi --disable-mdidoc --disable-postscript --disable-printarch
)
# The 64-bit prefix only serves the test build that Wine runs: built without optimisation it takes
# about half the time on a fresh machine, and nothing users run is made from it. The program's own
# 32-bit prefix keeps the framework's flags.
flags=()
[ "$arch" = i686 ] || flags=(CFLAGS=-O0 CXXFLAGS=-O0)
compiler=$($host-g++-posix --version | head -1)
stamp_text="wx $wx_version
configure ${configure_args[*]}
compiler $compiler"
[ ${#flags[@]} -eq 0 ] || stamp_text="$stamp_text
flags ${flags[*]}"

lock_prefix "$prefix"
if prefix_is_current "$prefix" "$stamp_text"; then
  echo "wxMSW up to date in $prefix"
  echo "$prefix"
  exit 0
fi

work=$(mktemp -d /tmp/zv-wxmsw-build.XXXXXX)
trap 'rm -rf "$work"' EXIT
echo "building wxMSW $wx_version into $prefix (work dir $work)"
start=$(date +%s)
unpack_source "$source_package" "$wx_version" "$work"
rm -rf "$prefix"
mkdir -p "$work/build"
cd "$work/build"
# The posix-thread compilers: std::thread and the framework's threads share one model.
step configure.log env CC=$host-gcc-posix CXX=$host-g++-posix "${flags[@]}" \
  ../src/configure "${configure_args[@]}"
step make.log make -j"$(nproc)"
step install.log make install
# The licence notice the Windows programs ship, as the source package states it.
install -D -m 644 ../src/debian/copyright "$prefix/share/doc/wxWidgets/copyright"
stamp_prefix "$prefix" "$stamp_text"
echo "wxMSW built in $(( $(date +%s) - start )) s"
echo "$prefix"
