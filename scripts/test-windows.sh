#!/usr/bin/env bash
# The Windows leg: installs the cross tools and Wine, builds (once per machine) static wxMSW and
# GoogleTest prefixes, cross-builds the 32-bit program (zvsetup.exe) and the test modules, checks
# the modules' exported entry points, and runs the engine, console and window test suites as
# Windows executables under Wine: one virtual display for every Wine command, a fresh Wine prefix
# per run, the registry values of the hint tests written with `"$wine" reg add`.
#
# The suites run as the 32-bit build, next to the program, under the 32-bit Wine when the kernel
# executes 32-bit code. Where it does not, the suites run as a 64-bit build of the same sources,
# against a 64-bit wxMSW, under the 64-bit Wine, and only the smoke below runs 32-bit code, under
# qemu's user-mode emulation: a suite's thousands of steps would take hours there. Last, the
# shipped 32-bit programs run black-box against loopback servers (the smoke).
#
# The emulator is no place for the suites for a second reason: qemu's user-mode emulator (7.2, as
# Debian 12 ships it) hands a program's SIGSEGV handler the trap number -1 for a page fault, where
# the kernel hands it 14. A 32-bit program that reads address 0 and exits with the trap number
# from its handler's context exits with 255 under qemu-i386-static; the same program built for
# x86-64 prints 14 run directly and -1 under qemu-x86_64-static. The 32-bit Wine picks the
# exception from that number: under the emulator a read of address 0 that a vectored handler would
# catch ends as "Unhandled illegal instruction at address ...", and no page fault reaches Wine's own
# handling (guard pages, write-watched memory, faults inside its system calls) as one. The 32-bit
# window suite ended there in its second test with "qemu: uncaught target signal 11 (Segmentation
# fault)". Run alone with WINEDEBUG=+seh it ends the same way, right after the progress dialog's
# first progress value reaches the taskbar, and the trace shows no Windows exception dispatched
# from the faulting thread: the fault never became one, so there is no fault of the program's own
# code (which Wine would dispatch as an exception) to look up in its map. It is a host fault that
# Wine's own handler resolves on a real kernel; the same test passes in the 64-bit window suite. A
# smoke program that needed such a fault would fail its row under the emulator only, and the line
# below says where it ran.
# Arguments are passed to the test program (e.g. --gtest_filter=...).
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)
build32=${ZV_WINDOWS_BUILD_DIR:-build-windows}
build64=${build32}64

leg_start=$(date +%s)
./scripts/install-windows-deps.sh
start=$(date +%s)
wx32=$(./scripts/build-wxmsw.sh i686 | tail -1)
echo "wxMSW ready in $(( $(date +%s) - start )) s"
gtest32=$(./scripts/build-gtest-mingw.sh i686 | tail -1)
sodium32=$(./scripts/build-libsodium-mingw.sh i686 | tail -1)

# The program: 32-bit, static, with its resources.
cmake -S . -B "$build32" -DCMAKE_BUILD_TYPE=Release \
  -DCMAKE_TOOLCHAIN_FILE="$root/cmake/toolchain-mingw-i686.cmake" \
  -DZV_WXMSW_PREFIX="$wx32" -DZV_GTEST_PREFIX="$gtest32" -DZV_LIBSODIUM_PREFIX="$sodium32" \
  -DZV_BUILD_BENCH=OFF >/dev/null
cmake --build "$build32" -j"$(nproc)" --target zvsetup zvsetup-console zvpublish zv_test_modules \
  zv_task_xml
i686-w64-mingw32-strip -o "$build32/zvsetup-stripped.exe" "$build32/app/zvsetup.exe"
echo "zvsetup.exe stripped: $(stat -c %s "$build32/zvsetup-stripped.exe") bytes"
i686-w64-mingw32-strip -o "$build32/zvsetup-console-stripped.exe" \
  "$build32/console/zvsetup-console.exe"
echo "zvsetup-console.exe stripped: $(stat -c %s "$build32/zvsetup-console-stripped.exe") bytes"
# The zip users download: both programs, stripped, and the daily task at the top of the archive;
# the task as schtasks exports it, UTF-16 with its byte-order mark.
(cd "$build32" && cpack -G ZIP >/dev/null)
# Absolute: the smoke unpacks it from a folder of its own.
zip=$(realpath "$(ls "$build32"/zvsetup-*-windows.zip)")
listed=$(unzip -Z1 "$zip" | LC_ALL=C sort | tr '\n' ' ')
[ "$listed" = "zvsetup-console.exe zvsetup-task.xml zvsetup.exe " ] ||
  { echo "$zip holds: $listed" >&2; exit 1; }
[ "$(unzip -p "$zip" zvsetup-task.xml | od -An -tx1 -N2 | tr -d " \n")" = fffe ] ||
  { echo "zvsetup-task.xml in $zip is not UTF-16LE with a byte-order mark" >&2; exit 1; }
echo "$(basename "$zip"): $(stat -c %s "$zip") bytes, zvsetup.exe, zvsetup-console.exe, zvsetup-task.xml"

# Each 32-bit test module exports exactly its one cdecl entry point, undecorated: "cb" and "_cb"
# are two different names.
exports() {
  i686-w64-mingw32-objdump -p "$build32/test-modules/$1.dll" |
    sed -n '/\[Ordinal\/Name Pointer\] Table/,/^$/p' | awk 'NR > 1 && NF { print $NF }' | tr '\n' ' '
}
for pair in zvmod_cb:cb zvmod_alt_cb:_cb zvmod_a:a zvmod_alt_a:_a zvmod_sb:sb zvmod_alt_sb:_sb; do
  module=${pair%%:*} entry=${pair#*:}
  got=$(exports "$module")
  [ "$got" = "$entry " ] || { echo "$module.dll exports '$got', expected '$entry'" >&2; exit 1; }
done
echo "32-bit test modules export cb, _cb, a, _a, sb, _sb"

# Everything of this run lives in one temporary directory: the Wine prefix, the display's socket
# number, the logs, the probe below, the smoke's tree and working folder.
run=$(mktemp -d /tmp/zv-wine-run.XXXXXX)
xvfb_pid='' nginx_pid='' binfmt_entry='' binfmt_mount=''
cleanup() {
  if [ -n "${WINESERVER:-}" ]; then WINEPREFIX=$run/prefix "$WINESERVER" -k >/dev/null 2>&1 || true; fi
  for pid in $xvfb_pid $nginx_pid; do
    kill "$pid" 2>/dev/null || true
    wait "$pid" 2>/dev/null || true
  done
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

# A 32-bit Linux program that only exits: if it runs, a 32-bit Wine can run too.
printf '.globl _start\n_start:\n movl $1, %%eax\n xorl %%ebx, %%ebx\n int $0x80\n' >"$run/probe.s"
as --32 "$run/probe.s" -o "$run/probe.o" && ld -m elf_i386 "$run/probe.o" -o "$run/probe"
runs_32bit() { "$run/probe" 2>/dev/null; }

# The binfmt_misc rule that hands 32-bit x86 programs to qemu's user-mode emulator (the magic and
# mask of qemu's own i386 rule). F: the kernel opens the emulator once, at registration.
binfmt=/proc/sys/fs/binfmt_misc
i386_magic='\x7fELF\x01\x01\x01\x00\x00\x00\x00\x00\x00\x00\x00\x00\x02\x00\x03\x00'
i386_mask='\xff\xff\xff\xff\xff\xfe\xfe\x00\xff\xff\xff\xff\xff\xff\xff\xff\xfe\xff\xff\xff'
i386_rule=":zv-i386-$$:M::$i386_magic:$i386_mask:/usr/bin/qemu-i386-static:F"
# An enabled i386 rule someone else registered: it makes the probe run without the kernel's own
# 32-bit support, and it is left as it is.
i386_rule_registered() {
  local entry
  for entry in "$binfmt"/*; do
    grep -qx enabled "$entry" 2>/dev/null &&
      grep -qE '^magic 7f454c460101[0-9a-f]{20}0[23]000300' "$entry" && return 0
  done
  return 1
}
# Runs a command in a user namespace of its own whose own binfmt_misc (kernels from 6.7) holds the
# i386 rule: no process outside it ever sees the rule, and it ends with the namespace.
in_emulation_namespace() {
  mkdir -p "$run/binfmt"
  # shellcheck disable=SC2016
  unshare --user --map-root-user --mount --fork --kill-child sh -c \
    'mount -t binfmt_misc binfmt_misc "$1" && printf "%s" "$2" >"$1/register" && shift 2 && exec "$@"' \
    sh "$run/binfmt" "$i386_rule" "$@"
}

# The engine's tests for Wine: the 32-bit build where the kernel runs 32-bit code, otherwise a
# 64-bit build. Either way one 64-bit prefix (wineboot by the 64-bit Wine, the 64-bit wineserver)
# with a 32-bit half, as on a 64-bit Windows: the 32-bit programs see the registry's 32-bit view
# there, as the shipped program does on the machines of most users.
wine64=/usr/lib/wine/wine64 wine32=/usr/lib/wine/wine
export WINESERVER=/usr/lib/wine/wineserver64
if [ -x "$wine32" ] && runs_32bit && ! i386_rule_registered; then
  echo "the suites run as the 32-bit build under the 32-bit Wine"
  tests=$build32 width=32 wine=$wine32 emulation=none
  where32="32-bit programs under the 32-bit Wine"
else
  echo "this kernel runs no 32-bit programs: the suites run as a 64-bit build under the 64-bit Wine"
  wx64=$(./scripts/build-wxmsw.sh x86_64 | tail -1)
  gtest64=$(./scripts/build-gtest-mingw.sh x86_64 | tail -1)
  sodium64=$(./scripts/build-libsodium-mingw.sh x86_64 | tail -1)
  cmake -S . -B "$build64" -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_TOOLCHAIN_FILE="$root/cmake/toolchain-mingw-x86_64.cmake" \
    -DZV_WXMSW_PREFIX="$wx64" -DZV_GTEST_PREFIX="$gtest64" -DZV_LIBSODIUM_PREFIX="$sodium64" \
    -DZV_BUILD_BENCH=OFF >/dev/null
  tests=$build64 width=64 wine=$wine64
  where32="32-bit programs under the 32-bit Wine (emulated)"
  # The 32-bit programs of the smoke below run under qemu: through a rule already there, in a
  # namespace of their own, or (kernels before 6.7) through a rule in the host's binfmt_misc that
  # cleanup removes again, with binfmt_misc unmounted again when this run mounted it.
  if runs_32bit; then
    emulation=registered
  elif in_emulation_namespace "$run/probe" 2>/dev/null; then
    emulation=namespace
  else
    if [ ! -e "$binfmt/register" ]; then
      mount -t binfmt_misc binfmt_misc "$binfmt"
      binfmt_mount=$binfmt
    fi
    printf '%s' "$i386_rule" >"$binfmt/register"
    binfmt_entry=$binfmt/zv-i386-$$
    emulation=host
    runs_32bit || { echo "qemu-i386-static runs no 32-bit program here" >&2; exit 1; }
  fi
  echo "the 32-bit programs' smoke runs under the 32-bit Wine through qemu ($emulation rule)"
fi
export WINELOADER=$wine
# What starts a program that starts 32-bit ones, where the kernel runs no 32-bit code and only a
# namespace of its own hands them to qemu.
emulated=()
[ "$emulation" != namespace ] || emulated=(in_emulation_namespace)
cmake --build "$tests" -j"$(nproc)" --target zvpublish zv_engine_tests zv_console_tests \
  zv_gui_tests

Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$run/display" 2>"$run/xvfb.log" &
xvfb_pid=$!
for _ in $(seq 100); do [ -s "$run/display" ] && break; sleep 0.1; done
[ -s "$run/display" ] || { echo "Xvfb did not start" >&2; cat "$run/xvfb.log" >&2; exit 1; }
export DISPLAY=:$(cat "$run/display")
export WINEPREFIX=$run/prefix WINEDEBUG=-all
# No Mono or Gecko installer prompts in a fresh prefix.
export WINEDLLOVERRIDES="mscoree,mshtml="

start=$(date +%s)
# wineboot makes the prefix's 32-bit half with 32-bit programs: emulated where the kernel runs no
# 32-bit code (without that half no 32-bit program loads, not even kernel32.dll).
"${emulated[@]}" "$wine64" wineboot --init >"$run/wineboot.log" 2>&1 ||
  { cat "$run/wineboot.log" >&2; exit 1; }
"$WINESERVER" -w
# No window manager runs on the display: Wine's windows are not to wait for one, which costs about
# two seconds at every window that is hidden or closed.
"$wine64" reg add 'HKCU\Software\Wine\X11 Driver' /v Managed /t REG_SZ /d N /f >/dev/null
# The hint values the registry tests read.
hints='HKCU\Software\ZVTest\Game'
"$wine64" reg add "$hints" /v Dir /t REG_SZ /d 'C:\ZV Test\Game' /f >/dev/null
"$wine64" reg add "$hints" /v Expanded /t REG_EXPAND_SZ /d '%ZVTEST_ROOT%\Game' /f >/dev/null
"$wine64" reg add "$hints" /v Number /t REG_DWORD /d 42 /f >/dev/null
views='HKLM\Software\ZVTest\Views'
"$wine64" reg add "$views" /v Only32 /t REG_SZ /d 'C:\ZV Test\32-bit' /reg:32 /f >/dev/null
"$wine64" reg add "$views" /v Only64 /t REG_SZ /d 'C:\ZV Test\64-bit' /reg:64 /f >/dev/null
# The zip's task imported as the README tells an administrator to. Wine's schtasks reads the file
# (a malformed one it never finishes, hence the limit) but keeps no triggers or actions of it.
unzip -q "$zip" zvsetup-task.xml -d "$run"
timeout 300 "$wine64" schtasks /Create /TN "ZVSetup update" /XML "Z:${run//\//\\}\\zvsetup-task.xml" ||
  { echo "schtasks /Create /XML refused zvsetup-task.xml" >&2; exit 1; }
[ -f "$WINEPREFIX/drive_c/windows/system32/tasks/ZVSetup update" ] ||
  { echo "schtasks registered no task from zvsetup-task.xml" >&2; exit 1; }
echo "zvsetup-task.xml: imported by schtasks /Create /XML"

# Each suite in turn; the counts of every suite go on the last line.
status=0
summary=
run_suite() {
  local name=$1 program=$2
  shift 2
  set +e
  "$wine" "$program" --gtest_color=no "$@" 2>&1 | tee "$run/$name.log"
  local code=${PIPESTATUS[0]}
  set -e
  [ "$code" -eq 0 ] || status=$code
  local passed failed skipped
  passed=$(sed -n 's/^\[  PASSED  \] \([0-9]*\) tests\?\..*/\1/p' "$run/$name.log" | tail -1)
  failed=$(sed -n 's/^\[  FAILED  \] \([0-9]*\) tests\?, listed below.*/\1/p' "$run/$name.log" | tail -1)
  skipped=$(sed -n 's/^\[  SKIPPED \] \([0-9]*\) tests\?, listed below.*/\1/p' "$run/$name.log" | tail -1)
  summary="$summary$name suite ${passed:-0} passed, ${failed:-0} failed, ${skipped:-0} skipped; "
}
run_suite engine "$tests/tests/zv_engine_tests.exe" "$@"
run_suite console "$tests/tests/zv_console_tests.exe" "$@"
run_suite window "$tests/tests/gui/zv_gui_tests.exe" "$@"
echo "Wine test run: $(( $(date +%s) - start )) s (prefix set-up included)"

# The shipped 32-bit programs, black-box, as users run them: the zip unpacked into a working
# folder, the update servers one nginx on the six loopback ports the program is built for, a tree
# that zvpublish made from the 32-bit test modules, and a game whose install path the registry's
# 32-bit view holds (the 64-bit view names another folder), its zv/ holding older modules. Few
# process starts: under emulation each costs a minute or more.
smoke=$run/smoke
smoke_passed=0 smoke_failed=0
winpath() { printf 'Z:%s' "${1//\//\\}"; }
# A smoke row: its name, then a command that succeeds when the row holds.
smoke_row() {
  local name=$1
  shift
  if "$@"; then
    smoke_passed=$((smoke_passed + 1))
    echo "smoke: $name: passed"
  else
    smoke_failed=$((smoke_failed + 1))
    echo "smoke: $name: FAILED"
  fi
}
# A 32-bit program, bounded in time.
run32() { "${emulated[@]}" env WINELOADER="$wine32" timeout 900 "$wine32" "$@"; }
# zvsetup-console.exe in the working folder; its output in $smoke/<log>.txt, shown, its exit status
# returned.
console32() {
  local log=$1 code=0
  shift
  (cd "$smoke/work" && run32 zvsetup-console.exe --i-accept-the-zv-eula "$@") \
    >"$smoke/$log.txt" 2>&1 || code=$?
  sed 's/^/  /' "$smoke/$log.txt"
  return "$code"
}
has() { grep -qF -- "$2" "$smoke/$1.txt"; }
same() { cmp -s "$smoke/games/lantern/zv/$1.dll" "$build32/test-modules/$2.dll"; }
lantern_w=$(winpath "$smoke/games/lantern")

smoke_setup() {
  mkdir -p "$smoke/stage" "$smoke/work" "$smoke/games/lantern/zv" "$smoke/games/other-view" \
    "$smoke/nginx"
  (cd "$smoke/work" && unzip -q "$zip") || return 1
  for module in zvmod_cb_rebuilt zvmod_alt_a zvmod_alt_sb; do
    cp "$build32/test-modules/$module.dll" "$smoke/stage/"
  done
  # Older modules, answering through the undecorated names; the new ones answer through cb, _a
  # and _sb.
  cp "$build32/test-modules/zvmod_cb.dll" "$smoke/games/lantern/zv/zvcl.dll"
  cp "$build32/test-modules/zvmod_a.dll" "$smoke/games/lantern/zv/zvag.dll"
  cp "$build32/test-modules/zvmod_sb.dll" "$smoke/games/lantern/zv/zvsv.dll"
  cat >"$smoke/stage/release.txt" <<'RELEASE'
game lr "Lantern Reach"
game_os lr W
game_hint W lr "HKLM\Software\ZVSmoke[Lantern Reach]@Path"
module lr W c 4321 zvmod_cb_rebuilt.dll
module lr W a 78 zvmod_alt_a.dll
module lr W s 3006 zvmod_alt_sb.dll
zip all
RELEASE
  "$wine" "$tests/tools/zvpublish/zvpublish.exe" "$(winpath "$smoke/stage/release.txt")" \
    "$(winpath "$smoke/tree")" >"$smoke/publish.txt" 2>&1 || { cat "$smoke/publish.txt"; return 1; }
  local key='HKLM\Software\ZVSmoke\Lantern Reach'
  "$wine64" reg add "$key" /v Path /t REG_SZ /d "$lantern_w" /reg:32 /f >/dev/null
  "$wine64" reg add "$key" /v Path /t REG_SZ /d "$(winpath "$smoke/games/other-view")" /reg:64 \
    /f >/dev/null

  local ports=(18081 18082 18083 18091 18092 18093) port
  for port in "${ports[@]}"; do
    if (exec 3<>"/dev/tcp/127.0.0.1/$port") 2>/dev/null; then
      echo "port $port on 127.0.0.1 is taken: the smoke's servers need it (is the demo running?)"
      return 1
    fi
  done
  {
    echo "daemon off; master_process off; pid $smoke/nginx/nginx.pid;"
    echo "error_log $smoke/nginx/error.log; events { worker_connections 64; }"
    echo "http {"
    echo "  access_log off; types { text/html htm; application/zip zip; }"
    for dir in client_body proxy fastcgi uwsgi scgi; do
      echo "  ${dir}_temp_path $smoke/nginx/$dir;"
    done
    echo "  server {"
    for port in "${ports[@]}"; do echo "    listen 127.0.0.1:$port;"; done
    echo "    root $smoke/tree;"
    echo "  }"
    echo "}"
  } >"$smoke/nginx/nginx.conf"
  nginx -p "$smoke/nginx" -c "$smoke/nginx/nginx.conf" -e "$smoke/nginx/error.log" &
  nginx_pid=$!
  for _ in $(seq 100); do
    (exec 3<>/dev/tcp/127.0.0.1/18093) 2>/dev/null && return 0
    sleep 0.1
  done
  echo "nginx did not start"
  cat "$smoke/nginx/error.log"
  return 1
}

# The windowed program with --help: its box, titled with the program's name, looked for while the
# program runs and answered with Enter.
window32() {
  (cd "$smoke/work" && run32 zvsetup.exe --help) >"$smoke/window.txt" 2>&1 &
  local pid=$! box='' code=0
  while [ -z "$box" ] && kill -0 "$pid" 2>/dev/null; do
    box=$(xdotool search --onlyvisible --name '^zvsetup$' 2>/dev/null | head -1) || true
    [ -n "$box" ] || sleep 1
  done
  if [ -n "$box" ]; then
    echo "  the --help box is shown, titled \"$(xdotool getwindowname "$box")\""
    xdotool windowfocus --sync "$box" key Return || true
  fi
  wait "$pid" || code=$?
  [ -n "$box" ] && [ "$code" -eq 0 ]
}

# The rows. The game list that -ag prints shows the older modules' versions where the program
# runs unelevated and loads them; Wine's default token is an elevated administrator's, and an
# elevated run loads no module that no index or cache of its own vouched for, so there they are
# listed as answering no version.
add_from_registry() {
  console32 add -ag lr && has add "\"$lantern_w\\\"" &&
    { has add "(v1.234 | A77)" || has add "Not Installed  Not Installed"; } && ! has add other-view
}
update_replaces() {
  console32 update -u && has update "[Finished With Update]" && same zvcl zvmod_cb_rebuilt &&
    same zvag zvmod_alt_a && same zvsv zvmod_alt_sb
}
list_reads_back() { console32 list -l && has list "(v4.321 | A78)" && has list "(v3.006"; }
update_finds_nothing() { console32 again -u && has again "[No New Updates]"; }

smoke32() {
  if ! smoke_setup; then
    echo "smoke 0 passed, 1 failed"
    return 1
  fi
  # One server of the prefix for the whole smoke, instead of one started at every program start
  # (once the suites' server has ended).
  "$WINESERVER" -w
  "$WINESERVER" -p
  smoke_row "-ag takes the install path from the registry's 32-bit view" add_from_registry
  smoke_row "-u loads the older modules for their versions and replaces them" update_replaces
  # The update saved the versions it verified in the cache, which the listing takes (also an
  # elevated one, which loads nothing the cache does not vouch for).
  smoke_row "-l reads the new versions back" list_reads_back
  smoke_row "a second -u finds nothing new" update_finds_nothing
  smoke_row "zvsetup.exe shows its --help box and ends when it is answered" window32
  echo "smoke $smoke_passed passed, $smoke_failed failed"
  [ "$smoke_failed" -eq 0 ]
}

start=$(date +%s)
# In this shell, not a pipeline's, so that cleanup stops the nginx it starts.
smoke32 > >(tee "$run/smoke.log") 2>&1 || status=1
wait $!
echo "32-bit smoke: $(($(date +%s) - start)) s; the whole Windows leg: $(($(date +%s) - leg_start)) s"
echo "windows, $width-bit build under the $width-bit Wine: ${summary}$where32: $(tail -1 "$run/smoke.log")"
exit "$status"
