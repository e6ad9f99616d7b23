# What the Windows leg's steps share, sourced once by scripts/test-windows.sh from the top of the
# tree: where things are, the run's temporary directory and its cleanup on every exit, deadlines,
# the rows' counts, and the Wine programs and their server. Each step is a file beside this one
# that defines step_<name> (dashes as underscores) and whatever helpers it alone needs; `step`
# sources it and runs it in this shell, so what a step sets (the width, the zip, the servers'
# process ids) is there for the steps after it and for cleanup.
set -euo pipefail

root=$(pwd)
build32=${ZV_WINDOWS_BUILD_DIR:-build-windows}
build64=${build32}64
wine64=/usr/lib/wine/wine64 wine32=/usr/lib/wine/wine
export WINESERVER=/usr/lib/wine/wineserver64
# The leg's exit status: a failed row group or suite sets it, and the leg goes on.
status=0

# step <name> [arguments]: the step in scripts/windows/<name>.sh.
step() {
  local name=$1
  shift
  . "$root/scripts/windows/$name.sh"
  "step_${name//-/_}" "$@"
}

# Everything of this run lives in one temporary directory: the Wine prefix, the display's socket
# number, the logs, the probe, the smoke's and the installer row's trees.
run=$(mktemp -d /tmp/zv-wine-run.XXXXXX)
xvfb_pid='' nginx_pid='' binfmt_entry='' binfmt_mount='' test_build_pid=''
cleanup() {
  if [ -n "$test_build_pid" ]; then kill -- -"$test_build_pid" 2>/dev/null || true; fi
  if [ -n "${WINEPREFIX:-}" ]; then stop_wineserver; fi
  local pid
  for pid in $xvfb_pid $nginx_pid; do stop_process "$pid"; done
  if [ -n "$binfmt_entry" ]; then echo -1 >"$binfmt_entry" 2>/dev/null || true; fi
  if [ -n "$binfmt_mount" ]; then umount "$binfmt_mount" 2>/dev/null || true; fi
  rm -rf "$run"
}
trap cleanup EXIT
# A signal ends the script through the EXIT trap too, so the emulator's registration never outlives
# the run.
trap 'exit 129' HUP
trap 'exit 130' INT
trap 'exit 143' TERM

# wait_until <seconds> <what> <command...>: runs the command every tenth of a second until it
# succeeds; once <seconds> have passed, says that <what> did not happen in time and fails.
wait_until() {
  local seconds=$1 what=$2 deadline
  shift 2
  deadline=$((SECONDS + seconds))
  until "$@"; do
    if [ "$SECONDS" -ge "$deadline" ]; then
      echo "$what: not within $seconds s" >&2
      return 1
    fi
    sleep 0.1
  done
}

running() { kill -0 "$1" 2>/dev/null; }
not_running() { ! running "$1"; }

# stop_process <pid>: a child of this shell, asked to end, then made to once 10 s have passed.
stop_process() {
  kill "$1" 2>/dev/null || true
  wait_until 10 "process $1 ending" not_running "$1" 2>/dev/null || kill -KILL "$1" 2>/dev/null || true
  wait "$1" 2>/dev/null || true
}

winpath() { printf 'Z:%s' "${1//\//\\}"; }

# A program of the 64-bit Wine (reg, schtasks), bounded in time.
run64() { timeout 300 "$wine64" "$@"; }
# A 32-bit program, bounded in time. Where the kernel runs no 32-bit code and only a namespace of
# its own hands them to qemu, `emulated` (set by the emulation step) starts it in one.
run32() { "${emulated[@]}" env WINELOADER="$wine32" timeout 900 "$wine32" "$@"; }

# The prefix's server: waited for until every program of the prefix has ended (bounded: a program
# that never ends would hold the leg), started to stay for the programs to come, or stopped.
wait_for_wineserver() {
  timeout 900 "$WINESERVER" -w ||
    { echo "the prefix's programs have not all ended within 900 s" >&2; return 1; }
}
start_wineserver() { "$WINESERVER" -p; }
stop_wineserver() { "$WINESERVER" -k >/dev/null 2>&1 || true; }

# A row of the smoke or of the installer: its group, its name, then a command that succeeds when
# the row holds. Each group's counts are kept in <group>_passed and <group>_failed.
smoke_passed=0 smoke_failed=0 installer_passed=0 installer_failed=0
row() {
  local group=$1 name=$2
  shift 2
  if "$@"; then
    eval "${group}_passed=\$((${group}_passed + 1))"
    echo "$group: $name: passed"
  else
    eval "${group}_failed=\$((${group}_failed + 1))"
    echo "$group: $name: FAILED"
  fi
}

# group_result <group> [note]: the group's closing line, "<group> N passed, M failed" and the note,
# printed and kept in <group>_result for the leg's last line; fails where a row failed.
smoke_result='smoke did not run' installer_result='installer did not run'
group_result() {
  local group=$1 passed failed line
  passed=$((${group}_passed)) failed=$((${group}_failed))
  line="$group $passed passed, $failed failed${2:+ $2}"
  eval "${group}_result=\$line"
  echo "$line"
  [ "$failed" -eq 0 ]
}
