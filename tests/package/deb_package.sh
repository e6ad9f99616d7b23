#!/bin/sh
# The Debian package as a user gets it: made by cpack from the built tree into a directory of its
# own, its contents and control fields read back, installed into a throw-away root and the
# console program started from there.
#   deb_package.sh <build directory> <cpack>
set -eu
build=$1
cpack=${2:-cpack}

if ! command -v dpkg-deb >/dev/null 2>&1; then
  echo "SKIPPED: dpkg-deb is missing; the Debian package cannot be made or inspected here."
  exit 77
fi

work=$(mktemp -d "${TMPDIR:-/tmp}/zv-deb.XXXXXX")
trap 'rm -rf "$work"' EXIT
fail() {
  echo "FAILED: $*" >&2
  exit 1
}

"$cpack" -G DEB --config "$build/CPackConfig.cmake" -B "$work/out" >"$work/cpack.log" 2>&1 ||
  { cat "$work/cpack.log" >&2; fail "cpack -G DEB"; }
set -- "$work"/out/zvsetup_*_amd64.deb
[ -f "$1" ] || fail "no zvsetup_<version>_amd64.deb among: $(ls "$work/out")"
deb=$1
echo "package: $(basename "$deb") ($(wc -c <"$deb") bytes)"

dpkg-deb -c "$deb" >"$work/contents"
for path in ./usr/bin/zvsetup ./usr/bin/zvsetup-console ./usr/share/applications/zvsetup.desktop \
  ./usr/share/icons/hicolor/256x256/apps/zvsetup.png; do
  grep -q " $path\$" "$work/contents" || { cat "$work/contents" >&2; fail "$path is not in the package"; }
done

dpkg-deb -I "$deb" >"$work/info"
grep -q '^ Package: zvsetup$' "$work/info" || fail "Package is not zvsetup"
grep -q '^ Architecture: amd64$' "$work/info" || fail "Architecture is not amd64"
# The windowed program links the GUI toolkit, the console program its base library.
for runtime in libwxgtk3.2 libwxbase3.2; do
  grep '^ Depends:' "$work/info" | grep -q "$runtime" || { cat "$work/info" >&2; fail "Depends names no $runtime"; }
done

# Installed as dpkg installs it, into a root of our own (not the package database of the machine).
root=$work/root
mkdir -p "$root/var/lib/dpkg/info" "$root/var/lib/dpkg/updates" "$root/var/lib/dpkg/triggers"
touch "$root/var/lib/dpkg/status" "$root/var/lib/dpkg/available"
if ! dpkg --root="$root" --force-not-root --force-depends --force-script-chrootless \
  --log=/dev/null -i "$deb" >"$work/dpkg.log" 2>&1; then
  # An unprivileged dpkg may still refuse the root; the files are what matters here.
  dpkg-deb -x "$deb" "$root"
fi
[ -x "$root/usr/bin/zvsetup" ] || fail "zvsetup is not installed executable"

# In a folder of its own: the program keeps its lock file in the working folder.
(cd "$work" && "$root/usr/bin/zvsetup-console" --help) >"$work/help" 2>&1 || { cat "$work/help" >&2; fail "zvsetup-console --help did not exit with 0"; }
grep -q '^Usage: zvsetup-console ' "$work/help" || { cat "$work/help" >&2; fail "zvsetup-console --help printed no usage"; }
# The package carries the version the program calls itself (3.1.0 for "ZVSetup v3.1").
version=$(sed -n 's/^ Version: //p' "$work/info")
grep -q "^ZVSetup v${version%.0}\$" "$work/help" || fail "package version $version, but the program says: $(head -1 "$work/help")"

# A PNG starts with its signature and the IHDR chunk: width and height are bytes 17-24.
png=$root/usr/share/icons/hicolor/256x256/apps/zvsetup.png
[ "$(od -An -tx1 -j1 -N3 "$png" | tr -d ' \n')" = 504e47 ] || fail "the icon is not a PNG"
size=$(od -An -tx1 -j16 -N8 "$png" | tr -d ' \n')
[ "$size" = 0000010000000100 ] || fail "the icon is not 256 x 256 (IHDR width and height: $size)"

grep -q '^Exec=zvsetup$' "$root/usr/share/applications/zvsetup.desktop" || fail "the menu entry does not start zvsetup"
echo "PASSED"
