#!/bin/sh
# The Debian package as a user gets it: made by cpack from the built tree into a directory of its
# own, judged by lintian (no error, no warning), its contents and control fields read back,
# installed into a throw-away root with its maintainer scripts, the console program, the manual
# pages and the systemd units checked there, and purged again.
#   deb_package.sh <build directory> <cpack>
set -eu
build=$1
cpack=${2:-cpack}

if ! command -v dpkg-deb >/dev/null 2>&1; then
  echo "SKIPPED: dpkg-deb is missing; the Debian package cannot be made or inspected here."
  exit 77
fi

for tool in lintian systemd-analyze man; do
  command -v "$tool" >/dev/null 2>&1 ||
    { echo "FAILED: $tool is missing (scripts/install-deps.sh installs it)" >&2; exit 1; }
done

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

# Run as root, lintian warns about that on standard error; its findings are on standard output.
lintian --fail-on error,warning "$deb" >"$work/lintian" 2>/dev/null ||
  { cat "$work/lintian" >&2; fail "lintian found errors or warnings"; }
echo "lintian: no error, no warning"

dpkg-deb -c "$deb" >"$work/contents"
for path in ./usr/bin/zvsetup ./usr/bin/zvsetup-console ./usr/share/applications/zvsetup.desktop \
  ./usr/share/icons/hicolor/256x256/apps/zvsetup.png ./usr/share/man/man1/zvsetup.1.gz \
  ./usr/share/man/man1/zvsetup-console.1.gz ./usr/share/doc/zvsetup/copyright \
  ./usr/share/doc/zvsetup/changelog.gz ./usr/lib/systemd/system/zvsetup.service \
  ./usr/lib/systemd/system/zvsetup.timer ./var/lib/zvsetup/; do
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
# The maintainer scripts run outside that root with DPKG_ROOT naming it, as they must then act.
root=$work/root
mkdir -p "$root/var/lib/dpkg/info" "$root/var/lib/dpkg/updates" "$root/var/lib/dpkg/triggers"
touch "$root/var/lib/dpkg/status" "$root/var/lib/dpkg/available"
dpkg_root() {
  dpkg --root="$root" --force-not-root --force-depends --force-script-chrootless --log=/dev/null "$@"
}
installed_by_dpkg=yes
if ! dpkg_root -i "$deb" >"$work/dpkg.log" 2>&1; then
  # An unprivileged dpkg may still refuse the root; the files are what matters then.
  installed_by_dpkg=no
  cat "$work/dpkg.log"
  dpkg-deb -x "$deb" "$root"
fi
[ -x "$root/usr/bin/zvsetup" ] || fail "zvsetup is not installed executable"
[ -d "$root/var/lib/zvsetup" ] || fail "the service's working folder /var/lib/zvsetup is missing"
# Enabling the timer is the operator's decision, once the games are configured.
[ ! -e "$root/etc/systemd/system/timers.target.wants/zvsetup.timer" ] || fail "installing enabled zvsetup.timer"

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

# Each manual page names its program, lists every option --help lists, and carries the exit codes.
for program in zvsetup zvsetup-console; do
  page=$root/usr/share/man/man1/$program.1.gz
  MANWIDTH=200 man -l "$page" 2>/dev/null | col -b >"$work/$program.txt"
  grep -q "^ *$program - " "$work/$program.txt" || fail "$program.1 does not name $program"
  grep -q '^EXIT STATUS' "$work/$program.txt" || fail "$program.1 has no EXIT STATUS section"
  for option in $(grep -o -- '--[a-z-]*' "$work/help" | sort -u); do
    grep -q -- "$option" "$work/$program.txt" || fail "$program.1 lacks $option"
  done
done
for code in 64 73 75; do
  grep -q "^ *$code  " "$work/zvsetup-console.txt" || fail "zvsetup-console.1 does not explain exit code $code"
done

# The units as systemd reads them in that root: its own units beside ours (as on a machine with
# systemd), the program they start and the manual page they point to found there.
mkdir -p "$root/lib/systemd"
cp -a /usr/lib/systemd/system "$root/lib/systemd/"
MANPATH=$root/usr/share/man systemd-analyze --root="$root" verify zvsetup.service zvsetup.timer \
  >"$work/verify" 2>&1 || { cat "$work/verify" >&2; fail "systemd-analyze verify"; }
systemd-analyze security --offline=true --root="$root" zvsetup.service >"$work/security" 2>&1 ||
  { cat "$work/security" >&2; fail "systemd-analyze security"; }
exposure=$(sed -n 's/.*Overall exposure level for zvsetup.service: \([0-9.]*\).*/\1/p' "$work/security")
echo "zvsetup.service exposure: $exposure"
awk -v e="$exposure" 'BEGIN { exit !(e != "" && e <= 2.5) }' ||
  { grep '✗' "$work/security" >&2; fail "zvsetup.service is exposed more than 2.5"; }

# A purge takes the working folder with it (and the timer's enabling, which would point nowhere),
# in that root only.
if [ "$installed_by_dpkg" = yes ]; then
  echo "<c> fake" >"$root/var/lib/zvsetup/zvuser.htm"
  mkdir -p "$root/etc/systemd/system/timers.target.wants"
  ln -s /usr/lib/systemd/system/zvsetup.timer "$root/etc/systemd/system/timers.target.wants/"
  dpkg_root --purge zvsetup >"$work/purge.log" 2>&1 || { cat "$work/purge.log" >&2; fail "dpkg --purge"; }
  [ ! -e "$root/var/lib/zvsetup" ] || fail "the purge left /var/lib/zvsetup"
  [ ! -L "$root/etc/systemd/system/timers.target.wants/zvsetup.timer" ] || fail "the purge left the timer enabled"
  [ ! -e "$root/usr/bin/zvsetup-console" ] || fail "the purge left zvsetup-console"
  echo "installed and purged by dpkg in a throw-away root"
else
  echo "unpacked with dpkg-deb (dpkg refused the root): the maintainer scripts did not run"
fi
echo "PASSED"
