#!/usr/bin/env bash
# The Debian packages as a user gets them: made by cpack from the built tree into a directory of
# their own, judged by lintian (no error, no warning, and nothing at all with -I --pedantic), their
# contents and control fields read back, installed into a throw-away root with their maintainer
# scripts, the programs, manual pages, completions, AppStream data and systemd units checked
# there; then the other platform's package replaced by this one and back, and everything purged.
#   deb_package.sh <build directory> <cpack> [hardened|unhardened]
set -euo pipefail
build=$1
cpack=${2:-cpack}
# A build made without the hardening flags (the sanitizers' build) cannot carry them: lintian's
# hardening tags are then all it may report.
hardening=${3:-hardened}

if ! command -v dpkg-deb >/dev/null 2>&1; then
  echo "SKIPPED: dpkg-deb is missing; the Debian package cannot be made or inspected here."
  exit 77
fi

for tool in lintian systemd-analyze man appstreamcli bash; do
  command -v "$tool" >/dev/null 2>&1 ||
    { echo "FAILED: $tool is missing (scripts/install-deps.sh installs it)" >&2; exit 1; }
done
completion_main=/usr/share/bash-completion/bash_completion
[ -f "$completion_main" ] || { echo "FAILED: bash-completion is missing (scripts/install-deps.sh installs it)" >&2; exit 1; }

work=$(mktemp -d "${TMPDIR:-/tmp}/zv-deb.XXXXXX")
trap 'rm -rf "$work"' EXIT
fail() {
  echo "FAILED: $*" >&2
  exit 1
}

platform=$(sed -n 's/^set(CPACK_ZV_PLATFORM "\(.\)")$/\1/p' "$build/CPackConfig.cmake")
case $platform in
  L) program=zvsetup other=zvsetup-w other_platform=W ;;
  W) program=zvsetup-w other=zvsetup other_platform=L ;;
  *) fail "no platform letter in $build/CPackConfig.cmake" ;;
esac

pack() {  # <configuration> <directory> [cpack option]...
  local config=$1 out=$2
  shift 2
  "$cpack" -G DEB --config "$build/$config" -B "$out" "$@" >"$work/cpack.log" 2>&1 ||
    { cat "$work/cpack.log" >&2; fail "cpack -G DEB --config $config $*"; }
}
pack CPackConfig.cmake "$work/out"
pack CPackPublisherConfig.cmake "$work/out"
# The other platform's packages as its build labels them (names, version, relations), made from
# this build's files by the same rules: what dpkg does on a switch depends on those fields alone.
pack CPackConfig.cmake "$work/other" -D CPACK_ZV_PLATFORM="$other_platform"
pack CPackPublisherConfig.cmake "$work/other" -D CPACK_ZV_PLATFORM="$other_platform"

package_file() {  # <directory> <package name>
  set -- "$1"/"$2"_*_amd64.deb
  [ -f "$1" ] || fail "no $(basename "$1") among: $(ls "$(dirname "$1")")"
  echo "$1"
}
deb=$(package_file "$work/out" "$program")
publisher=$(package_file "$work/out" zvsetup-publisher)
other_deb=$(package_file "$work/other" "$other")
other_publisher=$(package_file "$work/other" zvsetup-publisher)

# One publisher's package whichever build packs it: the same file under either platform's labels,
# with the tool's own version, not one of the programs'.
dpkg-deb -f "$publisher" >"$work/publisher-control"
dpkg-deb -f "$other_publisher" >"$work/other-publisher-control"
diff "$work/publisher-control" "$work/other-publisher-control" >&2 ||
  fail "zvsetup-publisher's control fields differ between the $platform and $other_platform builds"
[ "$(basename "$publisher")" = "$(basename "$other_publisher")" ] ||
  fail "zvsetup-publisher is $(basename "$publisher") from $platform, $(basename "$other_publisher") from $other_platform"
publisher_version=$(dpkg-deb -f "$publisher" Version)
for package in "$deb" "$other_deb"; do
  [ "$publisher_version" != "$(dpkg-deb -f "$package" Version)" ] ||
    fail "zvsetup-publisher carries the version of $(dpkg-deb -f "$package" Package)"
done
echo "zvsetup-publisher $publisher_version, the same from the $platform and $other_platform builds"

# Run as root, lintian warns about that on standard error; its findings are on standard output.
for package in "$deb" "$publisher"; do
  name=$(dpkg-deb -f "$package" Package)
  echo "package: $(basename "$package") ($(wc -c <"$package") bytes, installed $(dpkg-deb -f "$package" Installed-Size) KiB)"
  lintian --fail-on error,warning "$package" >"$work/lintian" 2>/dev/null ||
    { cat "$work/lintian" >&2; fail "lintian found errors or warnings in $name"; }
  lintian -I --pedantic "$package" >"$work/lintian" 2>/dev/null || true
  if [ "$hardening" = unhardened ]; then
    grep -v ': hardening-' "$work/lintian" >"$work/lintian.rest" || true
    mv "$work/lintian.rest" "$work/lintian"
  fi
  [ ! -s "$work/lintian" ] || { cat "$work/lintian" >&2; fail "lintian -I --pedantic has findings in $name"; }
done
echo "lintian -I --pedantic: nothing to report for $program and zvsetup-publisher"

dpkg-deb -c "$deb" >"$work/contents"
for path in ./usr/bin/zvsetup ./usr/bin/zvsetup-console ./usr/share/applications/zvsetup.desktop \
  ./usr/share/icons/hicolor/256x256/apps/zvsetup.png ./usr/share/man/man1/zvsetup.1.gz \
  ./usr/share/man/man1/zvsetup-console.1.gz ./usr/share/doc/$program/copyright \
  ./usr/share/doc/$program/changelog.gz ./usr/lib/systemd/system/zvsetup.service \
  ./usr/lib/systemd/system/zvsetup.timer ./var/lib/zvsetup/ \
  ./usr/share/metainfo/net.example.zvsetup.metainfo.xml \
  ./usr/share/bash-completion/completions/zvsetup-console \
  ./usr/share/bash-completion/completions/zvsetup; do
  grep -q " $path\$" "$work/contents" || { cat "$work/contents" >&2; fail "$path is not in $program"; }
done
dpkg-deb -c "$publisher" >"$work/publisher-contents"
for path in ./usr/bin/zvpublish ./usr/share/man/man1/zvpublish.1.gz \
  ./usr/share/doc/zvsetup-publisher/copyright ./usr/share/doc/zvsetup-publisher/changelog.gz \
  ./usr/share/bash-completion/completions/zvpublish; do
  grep -q " $path\$" "$work/publisher-contents" ||
    { cat "$work/publisher-contents" >&2; fail "$path is not in zvsetup-publisher"; }
done

dpkg-deb -I "$deb" >"$work/info"
grep -q '^ Architecture: amd64$' "$work/info" || fail "Architecture is not amd64"
for field in Conflicts Replaces; do
  grep -q "^ $field: $other\$" "$work/info" || { cat "$work/info" >&2; fail "$program: $field is not $other"; }
done
# The windowed program links the GUI toolkit, the console program its base library.
for runtime in libwxgtk3.2 libwxbase3.2; do
  grep '^ Depends:' "$work/info" | grep "$runtime" >/dev/null || { cat "$work/info" >&2; fail "Depends names no $runtime"; }
done
# The description says which build this is and what the other one is for.
grep -q "(platform $platform)" "$work/info" || { cat "$work/info" >&2; fail "the description does not name platform $platform"; }

# Installed as dpkg installs it, into a root of our own (not the package database of the machine).
# The maintainer scripts run outside that root with DPKG_ROOT naming it, as they must then act.
root=$work/root
mkdir -p "$root/var/lib/dpkg/info" "$root/var/lib/dpkg/updates" "$root/var/lib/dpkg/triggers"
touch "$root/var/lib/dpkg/status" "$root/var/lib/dpkg/available"
dpkg_root() {
  dpkg --root="$root" --force-not-root --force-depends --force-script-chrootless --log=/dev/null "$@"
}
status_of() {
  dpkg-query --root="$root" -W -f='${db:Status-Status} ${Version}' "$1" 2>/dev/null || echo "unknown"
}
installed_by_dpkg=yes
if ! dpkg_root -i "$deb" "$publisher" >"$work/dpkg.log" 2>&1; then
  # An unprivileged dpkg may still refuse the root; the files are what matters then.
  installed_by_dpkg=no
  cat "$work/dpkg.log"
  dpkg-deb -x "$deb" "$root"
  dpkg-deb -x "$publisher" "$root"
fi
[ -x "$root/usr/bin/zvsetup" ] || fail "zvsetup is not installed executable"
[ -d "$root/var/lib/zvsetup" ] || fail "the service's working folder /var/lib/zvsetup is missing"
# Enabling the timer is the operator's decision, once the games are configured.
[ ! -e "$root/etc/systemd/system/timers.target.wants/zvsetup.timer" ] || fail "installing enabled zvsetup.timer"

# In a folder of its own: the program keeps its lock file in the working folder.
(cd "$work" && "$root/usr/bin/zvsetup-console" --help) >"$work/help" 2>&1 || { cat "$work/help" >&2; fail "zvsetup-console --help did not exit with 0"; }
grep -q '^Usage: zvsetup-console ' "$work/help" || { cat "$work/help" >&2; fail "zvsetup-console --help printed no usage"; }
# The package carries the version the program calls itself (3.1.0 for "ZVSetup v3.1").
version=$(dpkg-deb -f "$deb" Version)
grep -q "^ZVSetup v${version%.0}\$" "$work/help" || fail "package version $version, but the program says: $(head -1 "$work/help")"
(cd "$work" && "$root/usr/bin/zvsetup-console" --version) >"$work/version" 2>&1 || fail "zvsetup-console --version did not exit with 0"
grep -q "^Platform: $platform\$" "$work/version" || { cat "$work/version" >&2; fail "--version names another platform"; }
# A build for packages (ZV_SELF_UPDATE=OFF, as the README's package commands make it) leaves
# updating to the package manager; the test build keeps the self-update on.
if grep -q '^ZV_SELF_UPDATE:BOOL=OFF$' "$build/CMakeCache.txt"; then
  updates='no (the package manager updates it)'
else
  updates='no (the windowed program does)'
fi
grep -qxF "Updates itself: $updates" "$work/version" ||
  { cat "$work/version" >&2; fail "zvsetup-console --version does not say: Updates itself: $updates"; }
(cd "$work" && "$root/usr/bin/zvsetup-console" --codes) >"$work/codes" 2>&1 || fail "zvsetup-console --codes did not exit with 0"
"$root/usr/bin/zvpublish" --version | grep -x "zvpublish (ZVSetup) $publisher_version" >/dev/null ||
  fail "zvsetup-publisher $publisher_version, but zvpublish says: $("$root/usr/bin/zvpublish" --version)"
zcat "$root/usr/share/doc/zvsetup-publisher/changelog.gz" | head -1 |
  grep -q "^zvsetup-publisher ($publisher_version) " || fail "zvsetup-publisher's changelog is not of $publisher_version"

# A PNG starts with its signature and the IHDR chunk: width and height are bytes 17-24.
png=$root/usr/share/icons/hicolor/256x256/apps/zvsetup.png
[ "$(od -An -tx1 -j1 -N3 "$png" | tr -d ' \n')" = 504e47 ] || fail "the icon is not a PNG"
size=$(od -An -tx1 -j16 -N8 "$png" | tr -d ' \n')
[ "$size" = 0000010000000100 ] || fail "the icon is not 256 x 256 (IHDR width and height: $size)"

desktop=$root/usr/share/applications/zvsetup.desktop
grep -q '^Exec=zvsetup$' "$desktop" || fail "the menu entry does not start zvsetup"
grep -q '^Keywords=..*;$' "$desktop" || fail "the menu entry has no keywords"
appstreamcli validate --no-net "$root/usr/share/metainfo/net.example.zvsetup.metainfo.xml" \
  >"$work/appstream" 2>&1 || { cat "$work/appstream" >&2; fail "appstreamcli validate"; }
grep -q "<release version=\"$version\"" "$root/usr/share/metainfo/net.example.zvsetup.metainfo.xml" ||
  fail "the metainfo's release is not $version"

# Each manual page names its program and lists every option --help lists (the windowed program
# offers no --json), without the usage's logo line; zvsetup-console's page lists every code with
# its meaning as --codes lists them, the windowed program's says it always ends with 0.
for program_name in zvsetup zvsetup-console; do
  page=$root/usr/share/man/man1/$program_name.1.gz
  MANWIDTH=300 man -l "$page" 2>/dev/null | col -b >"$work/$program_name.txt" ||
    fail "man cannot read $program_name.1"
  grep -q "^ *$program_name - " "$work/$program_name.txt" || fail "$program_name.1 does not name $program_name"
  grep -q '^EXIT STATUS' "$work/$program_name.txt" || fail "$program_name.1 has no EXIT STATUS section"
  ! grep -q '^ *ZVSetup v' "$work/$program_name.txt" || fail "$program_name.1 carries the usage's logo line"
  for option in $(grep -o -- '--[a-z-]*' "$work/help" | sort -u); do
    if [ "$program_name" = zvsetup ] && [ "$option" = --json ]; then
      ! grep -q -- --json "$work/$program_name.txt" || fail "zvsetup.1 offers --json"
      continue
    fi
    grep -q -- "$option" "$work/$program_name.txt" || fail "$program_name.1 lacks $option"
  done
done
grep -q '^ *Always 0' "$work/zvsetup.txt" || fail "zvsetup.1 does not say it always exits with 0"
while read -r code meaning; do
  tr -s ' ' <"$work/zvsetup-console.txt" | grep -F " $code $meaning" >/dev/null ||
    fail "zvsetup-console.1 does not explain code $code as --codes does: $meaning"
done <"$work/codes"
grep -q '^JSON OUTPUT' "$work/zvsetup-console.txt" || fail "zvsetup-console.1 does not document --json"
MANWIDTH=300 man -l "$root/usr/share/man/man1/zvpublish.1.gz" 2>/dev/null | col -b >"$work/zvpublish.txt" ||
  fail "man cannot read zvpublish.1"
# The package ships no source: the page itself tells the manifest's format.
for section in MANIFEST KEYS SIGNING RE-SIGNING PATCHES; do
  grep -q "^$section" "$work/zvpublish.txt" || fail "zvpublish.1 has no $section section"
done
! grep -q 'main\.cpp' "$work/zvpublish.txt" || fail "zvpublish.1 sends readers to a source file"
grep -q '^ *0 3 \* \* 1 *zvpublish resign ' "$work/zvpublish.txt" || fail "zvpublish.1 shows no cron line"

# bash-completion loads each command's completion from where the package put it (the root's
# share folder stands in for the machine's).
for command in zvsetup-console zvpublish; do
  XDG_DATA_DIRS=$root/usr/share bash --norc --noprofile -c '
    . "$1"
    __load_completion "$2" || exit 3
    function=$(complete -p "$2" | sed -n "s/.* -F \([^ ]*\) .*/\1/p")
    COMP_WORDS=("$2" -); COMP_CWORD=1; COMP_LINE="$2 -"; COMP_POINT=${#COMP_LINE}
    "$function" "$2" - "$2"
    printf "%s\n" "${COMPREPLY[@]}"' sh "$completion_main" "$command" >"$work/completed" 2>&1 ||
    { cat "$work/completed" >&2; fail "bash does not complete $command from $root"; }
  case $command in
    zvsetup-console) (cd "$work" && "$root/usr/bin/zvsetup-console" --help) >"$work/options" ;;
    zvpublish) "$root/usr/bin/zvpublish" --help >"$work/options" ;;
  esac
  for option in $(grep -o -- ' --\{0,1\}[a-z][a-z-]*' "$work/options" | sed 's/^ //' | sort -u); do
    grep -qx -- "$option" "$work/completed" || { cat "$work/completed" >&2; fail "$command - does not complete to $option"; }
  done
done
echo "bash completes zvsetup-console - and zvpublish - to every option"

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

if [ "$installed_by_dpkg" = no ]; then
  echo "unpacked with dpkg-deb (dpkg refused the root): the maintainer scripts did not run"
  echo "PASSED"
  exit 0
fi

# A switch between the two builds: each replaces the other, and dpkg sees an installation of one
# package and the removal of another, never a downgrade. The game list stays where both work.
echo "<c> fake" >"$root/var/lib/zvsetup/zvuser.htm"
for step in "$other_deb:$other:$program" "$deb:$program:$other"; do
  file=${step%%:*} rest=${step#*:}
  new=${rest%%:*} old=${rest#*:}
  dpkg_root -i "$file" >"$work/switch.log" 2>&1 || { cat "$work/switch.log" >&2; fail "$new does not replace $old"; }
  ! grep -qi downgrad "$work/switch.log" || { cat "$work/switch.log" >&2; fail "installing $new is a downgrade"; }
  case $(status_of "$new") in installed\ *) ;; *) fail "$new is not installed after the switch: $(status_of "$new")" ;; esac
  case $(status_of "$old") in installed\ *) fail "$old stays installed beside $new" ;; esac
  [ -x "$root/usr/bin/zvsetup-console" ] || fail "the switch to $new left no zvsetup-console"
  [ -f "$root/var/lib/zvsetup/zvuser.htm" ] || fail "the switch to $new lost the game list"
done
echo "$other and $program replace each other: $(status_of "$other") -> $(status_of "$program")"
# Purging the replaced one leaves the working folder to the installed one.
dpkg_root --purge "$other" >"$work/purge.log" 2>&1 || { cat "$work/purge.log" >&2; fail "dpkg --purge $other"; }
[ -f "$root/var/lib/zvsetup/zvuser.htm" ] || fail "purging the replaced $other removed the game list of $program"

# A purge takes the working folder with it (and the timer's enabling, which would point nowhere),
# in that root only.
mkdir -p "$root/etc/systemd/system/timers.target.wants"
ln -s /usr/lib/systemd/system/zvsetup.timer "$root/etc/systemd/system/timers.target.wants/"
dpkg_root --purge "$program" zvsetup-publisher >"$work/purge.log" 2>&1 || { cat "$work/purge.log" >&2; fail "dpkg --purge"; }
[ ! -e "$root/var/lib/zvsetup" ] || fail "the purge left /var/lib/zvsetup"
[ ! -L "$root/etc/systemd/system/timers.target.wants/zvsetup.timer" ] || fail "the purge left the timer enabled"
[ ! -e "$root/usr/bin/zvsetup-console" ] || fail "the purge left zvsetup-console"
[ ! -e "$root/usr/bin/zvpublish" ] || fail "the purge left zvpublish"
echo "installed, switched and purged by dpkg in a throw-away root"
echo "PASSED"
