#!/usr/bin/env bash
# The Windows leg: installs the cross tools and Wine, builds (once per machine) static wxMSW and
# GoogleTest prefixes, cross-builds the 32-bit program (zvsetup.exe) and the test modules, checks
# the modules' exported entry points, and runs the engine, console and window test suites as
# Windows executables under Wine: one virtual display for every Wine command, a fresh Wine prefix
# per run, the registry values of the hint tests written with `"$wine" reg add`.
#
# The suites run as the 32-bit build, next to the program, under the 32-bit Wine when the kernel
# executes 32-bit code. Where it does not, a 32-bit Wine cannot start at all, and the suites run
# as a 64-bit build of the same sources, against a 64-bit wxMSW, under the 64-bit Wine.
# Arguments are passed to the test program (e.g. --gtest_filter=...).
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)
build32=${ZV_WINDOWS_BUILD_DIR:-build-windows}
build64=${build32}64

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
cmake --build "$build32" -j"$(nproc)" --target zvsetup zvsetup-console zvpublish zv_test_modules
i686-w64-mingw32-strip -o "$build32/zvsetup-stripped.exe" "$build32/app/zvsetup.exe"
echo "zvsetup.exe stripped: $(stat -c %s "$build32/zvsetup-stripped.exe") bytes"
i686-w64-mingw32-strip -o "$build32/zvsetup-console-stripped.exe" \
  "$build32/console/zvsetup-console.exe"
echo "zvsetup-console.exe stripped: $(stat -c %s "$build32/zvsetup-console-stripped.exe") bytes"
# The zip users download: both programs, stripped, and the daily task at the top of the archive;
# the task as schtasks exports it, UTF-16 with its byte-order mark.
(cd "$build32" && cpack -G ZIP >/dev/null)
zip=$(ls "$build32"/zvsetup-*-windows.zip)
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
# number, the logs, the probe below.
run=$(mktemp -d /tmp/zv-wine-run.XXXXXX)
xvfb_pid=
cleanup() {
  if [ -n "${WINESERVER:-}" ]; then WINEPREFIX=$run/prefix "$WINESERVER" -k >/dev/null 2>&1 || true; fi
  if [ -n "$xvfb_pid" ]; then kill "$xvfb_pid" 2>/dev/null || true; wait "$xvfb_pid" 2>/dev/null || true; fi
  rm -rf "$run"
}
trap cleanup EXIT

# A 32-bit Linux program that only exits: if the kernel runs it, a 32-bit Wine can run too.
kernel_runs_32bit() {
  printf '.globl _start\n_start:\n movl $1, %%eax\n xorl %%ebx, %%ebx\n int $0x80\n' >"$run/probe.s"
  as --32 "$run/probe.s" -o "$run/probe.o" && ld -m elf_i386 "$run/probe.o" -o "$run/probe" &&
    "$run/probe" 2>/dev/null
}

# The engine's tests for Wine.
if [ -x /usr/lib/wine/wine ] && kernel_runs_32bit; then
  echo "the suites run as the 32-bit build under the 32-bit Wine"
  tests=$build32 width=32
  wine=/usr/lib/wine/wine
  export WINESERVER=/usr/lib/wine/wineserver32
else
  echo "this kernel runs no 32-bit programs: the suites run as a 64-bit build under the 64-bit Wine"
  wx64=$(./scripts/build-wxmsw.sh x86_64 | tail -1)
  gtest64=$(./scripts/build-gtest-mingw.sh x86_64 | tail -1)
  sodium64=$(./scripts/build-libsodium-mingw.sh x86_64 | tail -1)
  cmake -S . -B "$build64" -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_TOOLCHAIN_FILE="$root/cmake/toolchain-mingw-x86_64.cmake" \
    -DZV_WXMSW_PREFIX="$wx64" -DZV_GTEST_PREFIX="$gtest64" -DZV_LIBSODIUM_PREFIX="$sodium64" \
    -DZV_BUILD_BENCH=OFF >/dev/null
  tests=$build64 width=64
  wine=/usr/lib/wine/wine64
  export WINESERVER=/usr/lib/wine/wineserver64
fi
export WINELOADER=$wine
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
"$wine" wineboot --init >"$run/wineboot.log" 2>&1 || { cat "$run/wineboot.log" >&2; exit 1; }
"$WINESERVER" -w
# No window manager runs on the display: Wine's windows are not to wait for one, which costs about
# two seconds at every window that is hidden or closed.
"$wine" reg add 'HKCU\Software\Wine\X11 Driver' /v Managed /t REG_SZ /d N /f >/dev/null
# The hint values the registry tests read.
hints='HKCU\Software\ZVTest\Game'
"$wine" reg add "$hints" /v Dir /t REG_SZ /d 'C:\ZV Test\Game' /f >/dev/null
"$wine" reg add "$hints" /v Expanded /t REG_EXPAND_SZ /d '%ZVTEST_ROOT%\Game' /f >/dev/null
"$wine" reg add "$hints" /v Number /t REG_DWORD /d 42 /f >/dev/null
# The zip's task imported as the README tells an administrator to. Wine's schtasks reads the file
# (a malformed one it never finishes, hence the limit) but keeps no triggers or actions of it.
unzip -q "$zip" zvsetup-task.xml -d "$run"
timeout 300 "$wine" schtasks /Create /TN "ZVSetup update" /XML "Z:${run//\//\\}\\zvsetup-task.xml" ||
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
echo "windows, $width-bit build under Wine: ${summary%; }"
exit "$status"
