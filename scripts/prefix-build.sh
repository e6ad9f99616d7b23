# Shared by the scripts that build a library once per machine into a prefix outside the
# repository (build-wxmsw.sh, build-gtest-mingw.sh, build-libsodium-mingw.sh). A stamp file in
# the prefix records what the build was made from (version, configure line, compiler); a prefix
# whose stamp matches is reused, any other is built again from scratch.
#
# The prefixes live in one folder, a cache of this machine's user unless ZV_PREFIX_ROOT moves it;
# cmake/toolchain-mingw-common.cmake looks in the same place.
zv_prefix_root=${ZV_PREFIX_ROOT:-${XDG_CACHE_HOME:-$HOME/.cache}/zvsetup}

# lock_prefix <prefix>: holds the prefix's lock for the rest of the script, so that a second build
# of one prefix (CI starts them early, the Windows leg asks again) waits for the first and then
# finds it current. Not for ever: a build that holds it an hour is taken for one that hangs.
lock_prefix() {
  mkdir -p "$(dirname "$1")"
  exec 9>"$1.lock"
  flock -w 3600 9 || { echo "another build has held $1.lock for 3600 s" >&2; exit 1; }
}

# newest_source_version <source package>: the newest version of the package's source apt knows.
newest_source_version() {
  local version
  version=$(apt-cache showsrc "$1" | sed -n 's/^Version: //p' | sort -V | tail -1)
  [ -n "$version" ] || { echo "no source package $1 (deb-src entry missing?)" >&2; exit 1; }
  echo "$version"
}

# unpack_source <source package> <version> <folder>: the package's source unpacked in <folder>/src.
unpack_source() {
  (cd "$3" && apt-get source --download-only "$1=$2" >/dev/null 2>&1 &&
     dpkg-source --no-check -x ./*.dsc src >/dev/null)
}

# reuse_current_prefix <prefix> <stamp text>: takes the prefix's lock for the rest of the script;
# a prefix already made from the same stamp is printed and the script ends there.
reuse_current_prefix() {
  lock_prefix "$1"
  if prefix_is_current "$1" "$2"; then
    echo "$1"
    exit 0
  fi
}

# prefix_is_current <prefix> <stamp text>
prefix_is_current() {
  [ -f "$1/zv-build-stamp.txt" ] && [ "$(cat "$1/zv-build-stamp.txt")" = "$2" ]
}

# stamp_prefix <prefix> <stamp text>: the build in <prefix> is complete.
stamp_prefix() {
  printf '%s\n' "$2" > "$1/zv-build-stamp.txt"
}

# step <log> <command...>: runs a build step quietly; on failure shows the end of its log.
step() {
  local log=$1; shift
  "$@" > "$log" 2>&1 || { tail -40 "$log" >&2; echo "build step failed: $*" >&2; exit 1; }
}
