#!/usr/bin/env bash
# The Windows leg: cross-builds the 32-bit programs, their zip and their installer (signed with a
# throw-away certificate), checks their resources and signatures, runs the shipped programs
# black-box against loopback servers (the smoke) and the installer as an administrator runs it (the
# installer row) under Wine, then the engine, console and window suites as Windows programs (one
# virtual display, a fresh Wine prefix per run), built meanwhile in the background.
#
# The suites run as the 32-bit build under the 32-bit Wine where the kernel executes 32-bit code;
# elsewhere as a 64-bit build under the 64-bit Wine, and only the smoke and the installer row run
# 32-bit code, under qemu's user-mode emulator (why the suites never run there: the commit log of
# this file, `git log -S'trap number' -- scripts/test-windows.sh`).
#   test-windows.sh [arguments for the test programs, e.g. --gtest_filter=...]
set -euo pipefail
cd "$(dirname "$0")/.."
. scripts/suite-width.sh
root=$(pwd)
build32=${ZV_WINDOWS_BUILD_DIR:-build-windows}
build64=${build32}64
wine64=/usr/lib/wine/wine64 wine32=/usr/lib/wine/wine
export WINESERVER=/usr/lib/wine/wineserver64

# Everything of this run lives in one temporary directory: the Wine prefix, the display's socket
# number, the logs, the probe below, the smoke's and the installer row's trees.
run=$(mktemp -d /tmp/zv-wine-run.XXXXXX)
xvfb_pid='' nginx_pid='' binfmt_entry='' binfmt_mount='' test_build_pid=''
cleanup() {
  if [ -n "$test_build_pid" ]; then kill -- -"$test_build_pid" 2>/dev/null || true; fi
  if [ -n "${WINEPREFIX:-}" ]; then "$WINESERVER" -k >/dev/null 2>&1 || true; fi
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

winpath() { printf 'Z:%s' "${1//\//\\}"; }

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

# ---------------------------------------------------------------------------------------------
# build: the 32-bit programs, signed with a throw-away certificate, their zip and installer; their
# resources and signatures checked, and the test modules' exported names.

# A throw-away certificate authority and a code-signing certificate it issued, in the build
# directory (never in the tree): what the signing and verifying below use. Made again once the
# certificate has less than a day left; the build then signs everything again.
make_signing_certificate() {
  local dir=$1
  openssl x509 -checkend 86400 -noout -in "$dir/signer.pem" >/dev/null 2>&1 && return 0
  rm -rf "$dir" && mkdir -p "$dir"
  openssl req -x509 -newkey rsa:2048 -nodes -keyout "$dir/ca.key" -out "$dir/ca.pem" -days 30 \
    -subj "/CN=ZVSetup throw-away test CA" -addext "basicConstraints=critical,CA:true" \
    -addext "keyUsage=critical,keyCertSign,cRLSign" 2>/dev/null
  openssl req -newkey rsa:2048 -nodes -keyout "$dir/signer.key" -out "$dir/signer.csr" \
    -subj "/CN=ZVSetup throw-away signer/O=Ostrand" 2>/dev/null
  printf 'basicConstraints=CA:FALSE\nkeyUsage=critical,digitalSignature\nextendedKeyUsage=codeSigning\n' \
    >"$dir/signer.ext"
  openssl x509 -req -in "$dir/signer.csr" -CA "$dir/ca.pem" -CAkey "$dir/ca.key" \
    -CAcreateserial -days 30 -extfile "$dir/signer.ext" -out "$dir/signer.pem" 2>/dev/null
}

# The manifest, version and icon of a built program, read from its resources.
check_resources() {
  local exe=$1 level=$2 dpi=$3 manifest version
  manifest=$(wrestool -R -x -t 24 -n 1 "$exe" 2>/dev/null | tr -d '\r')
  version=$(wrestool -R -x -t 16 "$exe" 2>/dev/null | strings -el -n 3)
  local problems=()
  grep -q "requestedExecutionLevel level=\"$level\"" <<<"$manifest" ||
    problems+=("no execution level $level")
  [ "$(grep -c '<supportedOS Id=' <<<"$manifest")" -eq 4 ] ||
    problems+=("not Windows 7 to 11 in supportedOS")
  if [ "$dpi" = yes ]; then
    grep -q '<dpiAwareness[^>]*>PerMonitorV2, PerMonitor</dpiAwareness>' <<<"$manifest" ||
      problems+=("no per-monitor DPI awareness")
    grep -q 'Microsoft.Windows.Common-Controls' <<<"$manifest" || problems+=("no common controls 6")
  fi
  [ "$(grep -A1 -x 'ProductVersion' <<<"$version" | tail -1)" = "$zv_version" ] ||
    problems+=("no ProductVersion $zv_version")
  grep -qx 'Copyright 2026 Ostrand' <<<"$version" || problems+=("no copyright line")
  [ "$(wrestool -l -t 14 "$exe" | head -1 | sed -n "s/.*--name='\([^']*\)'.*/\1/p")" = APP_ICON ] ||
    problems+=("the program icon is not the first")
  if [ ${#problems[@]} -gt 0 ]; then
    printf '%s: %s\n' "$(basename "$exe")" "${problems[*]}" >&2
    return 1
  fi
  echo "$(basename "$exe"): $level, Windows 7 to 11, version $zv_version, program icon first"
}

# Each file's Authenticode signature holds against the throw-away authority; a signed program with
# one byte of its code changed does not.
check_signatures() {
  local file
  for file in "$@"; do
    osslsigncode verify -CAfile "$signing/ca.pem" -in "$file" >"$run/verify.txt" 2>&1 ||
      { cat "$run/verify.txt" >&2; echo "$file: signature does not verify" >&2; return 1; }
  done
  cp "$1" "$run/tampered.exe"
  printf '\x90' | dd of="$run/tampered.exe" bs=1 seek=4096 conv=notrunc status=none
  if osslsigncode verify -CAfile "$signing/ca.pem" -in "$run/tampered.exe" >/dev/null 2>&1; then
    echo "a tampered copy of $1 still verifies" >&2
    return 1
  fi
  echo "signatures: $# files verify against the throw-away authority, a tampered copy does not"
}

# Each 32-bit test module exports exactly its one cdecl entry point, undecorated: "cb" and "_cb"
# are two different names.
check_exports() {
  local pair module entry got
  for pair in zvmod_cb:cb zvmod_alt_cb:_cb zvmod_a:a zvmod_alt_a:_a zvmod_sb:sb zvmod_alt_sb:_sb; do
    module=${pair%%:*} entry=${pair#*:}
    got=$(i686-w64-mingw32-objdump -p "$build32/test-modules/$module.dll" |
      sed -n '/\[Ordinal\/Name Pointer\] Table/,/^$/p' | awk 'NR > 1 && NF { print $NF }' |
      tr '\n' ' ')
    [ "$got" = "$entry " ] || { echo "$module.dll exports '$got', expected '$entry'" >&2; return 1; }
  done
  echo "32-bit test modules export cb, _cb, a, _a, sb, _sb"
}

step_build() {
  local start
  start=$(date +%s)
  wx32=$(./scripts/build-wxmsw.sh i686 | tail -1)
  echo "wxMSW ready in $(($(date +%s) - start)) s"
  gtest32=$(./scripts/build-gtest-mingw.sh i686 | tail -1)
  sodium32=$(./scripts/build-libsodium-mingw.sh i686 | tail -1)
  zstd32=$(./scripts/build-zstd-mingw.sh i686 | tail -1)
  signing=$root/$build32/throw-away-signing
  make_signing_certificate "$signing"

  cmake -S . -B "$build32" -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_TOOLCHAIN_FILE="$root/cmake/toolchain-mingw-i686.cmake" \
    -DZV_WXMSW_PREFIX="$wx32" -DZV_GTEST_PREFIX="$gtest32" -DZV_LIBSODIUM_PREFIX="$sodium32" \
    -DZV_LIBZSTD_PREFIX="$zstd32" \
    -DZV_SIGN_CERT="$signing/signer.pem" -DZV_SIGN_KEY="$signing/signer.key" \
    -DZV_BUILD_BENCH=OFF >/dev/null
  cmake --build "$build32" -j"$(nproc)" --target zvsetup zvsetup-console zvpublish zv_test_modules \
    zv_task_xml zv_installer
  local exe
  for exe in app/zvsetup console/zvsetup-console; do
    i686-w64-mingw32-strip -o "$run/stripped.exe" "$build32/$exe.exe"
    echo "$(basename "$exe").exe stripped: $(stat -c %s "$run/stripped.exe") bytes"
  done
  # The zip for portable use: both programs, stripped and signed, the daily task as schtasks
  # exports it (UTF-16 with its byte-order mark) and the licences.
  (cd "$build32" && cpack -G ZIP >/dev/null)
  # Absolute: the smoke unpacks it from a folder of its own.
  zip=$(realpath "$(ls "$build32"/zvsetup-*-windows.zip)")
  zv_version=$(basename "$zip" | sed 's/^zvsetup-\(.*\)-windows\.zip$/\1/')
  installer=$(realpath "$build32/zvsetup-$zv_version-setup.exe")
  local listed
  listed=$(unzip -Z1 "$zip" | grep -v '/$' | LC_ALL=C sort | tr '\n' ' ')
  [ "$listed" = "licences/gcc-runtime.txt licences/libsodium.txt licences/libzstd.txt \
licences/mingw-w64-runtime.txt licences/wxWidgets.txt licences/zlib.txt zvsetup-console.exe \
zvsetup-task.xml zvsetup.exe " ] ||
    { echo "$zip holds: $listed" >&2; return 1; }
  [ "$(unzip -p "$zip" zvsetup-task.xml | od -An -tx1 -N2 | tr -d " \n")" = fffe ] ||
    { echo "zvsetup-task.xml in $zip is not UTF-16LE with a byte-order mark" >&2; return 1; }
  echo "$(basename "$zip"): $(stat -c %s "$zip") bytes, both programs, the task, the licences"
  echo "$(basename "$installer"): $(stat -c %s "$installer") bytes"

  mkdir -p "$run/zip"
  unzip -q "$zip" -d "$run/zip"
  check_resources "$run/zip/zvsetup.exe" requireAdministrator yes
  check_resources "$run/zip/zvsetup-console.exe" asInvoker no
  check_signatures "$run/zip/zvsetup-console.exe" "$run/zip/zvsetup.exe" "$installer"
  check_exports
}

# ---------------------------------------------------------------------------------------------
# emulation: where the suites run (32-bit or 64-bit build), and how 32-bit programs start.

# The binfmt_misc rule that hands 32-bit x86 programs to qemu's user-mode emulator (the magic and
# mask of qemu's own i386 rule). F: the kernel opens the emulator once, at registration.
binfmt=/proc/sys/fs/binfmt_misc
i386_magic='\x7fELF\x01\x01\x01\x00\x00\x00\x00\x00\x00\x00\x00\x00\x02\x00\x03\x00'
i386_mask='\xff\xff\xff\xff\xff\xfe\xfe\x00\xff\xff\xff\xff\xff\xff\xff\xff\xfe\xff\xff\xff'
i386_rule=":zv-i386-$$:M::$i386_magic:$i386_mask:/usr/bin/qemu-i386-static:F"

runs_32bit() { "$run/probe" 2>/dev/null; }
# Runs a command in a user namespace of its own whose own binfmt_misc (kernels from 6.7) holds the
# i386 rule: no process outside it ever sees the rule, and it ends with the namespace.
in_emulation_namespace() {
  mkdir -p "$run/binfmt"
  # shellcheck disable=SC2016
  unshare --user --map-root-user --mount --fork --kill-child sh -c \
    'mount -t binfmt_misc binfmt_misc "$1" && printf "%s" "$2" >"$1/register" && shift 2 && exec "$@"' \
    sh "$run/binfmt" "$i386_rule" "$@"
}

step_emulation() {
  i386_probe "$run/probe"
  width=$(suite_width "$run/probe")
  # Either way one 64-bit prefix (wineboot by the 64-bit Wine, the 64-bit wineserver) with a
  # 32-bit half, as on a 64-bit Windows: the 32-bit programs see the registry's 32-bit view there,
  # as the shipped program does on the machines of most users.
  if [ "$width" = 32 ]; then
    echo "the suites run as the 32-bit build under the 32-bit Wine"
    tests=$build32 wine=$wine32 emulation=none
    where32="32-bit programs under the 32-bit Wine"
  else
    echo "this kernel runs no 32-bit programs: the suites run as a 64-bit build under the 64-bit Wine"
    tests=$build64 wine=$wine64
    where32="32-bit programs under the 32-bit Wine (emulated)"
    # The 32-bit programs run under qemu: through a rule already there, in a namespace of their
    # own, or (kernels before 6.7) through a rule in the host's binfmt_misc that cleanup removes
    # again, with binfmt_misc unmounted again when this run mounted it.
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
      runs_32bit || { echo "qemu-i386-static runs no 32-bit program here" >&2; return 1; }
    fi
    echo "the 32-bit programs run under the 32-bit Wine through qemu ($emulation rule)"
  fi
  export WINELOADER=$wine
  # What starts a program that starts 32-bit ones, where the kernel runs no 32-bit code and only
  # a namespace of its own hands them to qemu.
  emulated=()
  [ "$emulation" != namespace ] || emulated=(in_emulation_namespace)
}

# ---------------------------------------------------------------------------------------------
# test build: the suites' programs, built in the background at the lowest priority while the 32-bit
# programs are built and the smoke and the installer row run. Under emulation those use about one
# core for twenty minutes, which the 64-bit libraries and test build take instead of running after.

build_suites() {
  if [ "$width" = 64 ]; then
    local wx64 gtest64 sodium64 zstd64
    wx64=$(./scripts/build-wxmsw.sh x86_64 | tail -1)
    gtest64=$(./scripts/build-gtest-mingw.sh x86_64 | tail -1)
    sodium64=$(./scripts/build-libsodium-mingw.sh x86_64 | tail -1)
    zstd64=$(./scripts/build-zstd-mingw.sh x86_64 | tail -1)
    cmake -S . -B "$build64" -DCMAKE_BUILD_TYPE=Release \
      -DCMAKE_TOOLCHAIN_FILE="$root/cmake/toolchain-mingw-x86_64.cmake" \
      -DZV_WXMSW_PREFIX="$wx64" -DZV_GTEST_PREFIX="$gtest64" -DZV_LIBSODIUM_PREFIX="$sodium64" \
      -DZV_LIBZSTD_PREFIX="$zstd64" -DZV_BUILD_BENCH=OFF >/dev/null
  fi
  cmake --build "$tests" -j"$(nproc)" --target zv_engine_tests zv_console_tests zv_gui_tests
}

# The 32-bit build's own tree is the 32-bit suites' too: their build starts once step_build is done
# with it. The background build is a process group of its own (monitor mode), which cleanup ends.
start_test_build() {
  set -m
  (
    renice -n 19 -p "$BASHPID" >/dev/null
    build_suites
  ) >"$run/test-build.log" 2>&1 &
  test_build_pid=$!
  set +m
}

finish_test_build() {
  local start code=0
  start=$(date +%s)
  wait "$test_build_pid" || code=$?
  test_build_pid=''
  tail -3 "$run/test-build.log"
  [ "$code" -eq 0 ] || { tail -60 "$run/test-build.log" >&2; echo "the test build failed" >&2; return 1; }
  echo "the suites' build was waited for $(($(date +%s) - start)) s"
}

# A 32-bit program, bounded in time.
run32() { "${emulated[@]}" env WINELOADER="$wine32" timeout 900 "$wine32" "$@"; }

# ---------------------------------------------------------------------------------------------
# prefix: the display, a fresh Wine prefix with the registry values of the hint tests, and the
# task definition imported as it ships and as it stands in the tree.

step_prefix() {
  Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$run/display" 2>"$run/xvfb.log" &
  xvfb_pid=$!
  for _ in $(seq 100); do [ -s "$run/display" ] && break; sleep 0.1; done
  [ -s "$run/display" ] || { echo "Xvfb did not start" >&2; cat "$run/xvfb.log" >&2; return 1; }
  export DISPLAY=:$(cat "$run/display")
  export WINEPREFIX=$run/prefix WINEDEBUG=-all
  # No Mono or Gecko installer prompts in a fresh prefix.
  export WINEDLLOVERRIDES="mscoree,mshtml="

  # wineboot makes the prefix's 32-bit half with 32-bit programs: emulated where the kernel runs
  # no 32-bit code (without that half no 32-bit program loads, not even kernel32.dll).
  "${emulated[@]}" "$wine64" wineboot --init >"$run/wineboot.log" 2>&1 ||
    { cat "$run/wineboot.log" >&2; return 1; }
  "$WINESERVER" -w
  # No window manager runs on the display: Wine's windows are not to wait for one, which costs
  # about two seconds at every window that is hidden or closed.
  "$wine64" reg add 'HKCU\Software\Wine\X11 Driver' /v Managed /t REG_SZ /d N /f >/dev/null
  # The hint values the registry tests read.
  local hints='HKCU\Software\ZVTest\Game' views='HKLM\Software\ZVTest\Views'
  "$wine64" reg add "$hints" /v Dir /t REG_SZ /d 'C:\ZV Test\Game' /f >/dev/null
  "$wine64" reg add "$hints" /v Expanded /t REG_EXPAND_SZ /d '%ZVTEST_ROOT%\Game' /f >/dev/null
  "$wine64" reg add "$hints" /v Number /t REG_DWORD /d 42 /f >/dev/null
  "$wine64" reg add "$views" /v Only32 /t REG_SZ /d 'C:\ZV Test\32-bit' /reg:32 /f >/dev/null
  "$wine64" reg add "$views" /v Only64 /t REG_SZ /d 'C:\ZV Test\64-bit' /reg:64 /f >/dev/null
  # The task as the zip ships it and as the tree holds it, imported as the README tells an
  # administrator to. Wine's schtasks reads the file (a malformed one it never finishes, hence
  # the limit) but keeps no triggers or actions of it.
  local task
  for task in "$run/zip/zvsetup-task.xml" "$root/packaging/zvsetup-task.xml"; do
    timeout 300 "$wine64" schtasks /Create /F /TN "ZVSetup update" /XML "$(winpath "$task")" ||
      { echo "schtasks /Create /XML refused $task" >&2; return 1; }
    [ -f "$WINEPREFIX/drive_c/windows/system32/tasks/ZVSetup update" ] ||
      { echo "schtasks registered no task from $task" >&2; return 1; }
    "$wine64" schtasks /Delete /F /TN "ZVSetup update" >/dev/null
  done
  echo "zvsetup-task.xml: imported by schtasks /Create /XML as shipped and as in the tree"
}

# ---------------------------------------------------------------------------------------------
# suites: the engine's, the console program's and the windows' tests; each one's counts go on the
# last line.

status=0 summary=
run_suite() {
  local name=$1 program=$2 code passed failed skipped
  shift 2
  set +e
  "$wine" "$program" --gtest_color=no "$@" 2>&1 | tee "$run/$name.log"
  code=${PIPESTATUS[0]}
  set -e
  [ "$code" -eq 0 ] || status=$code
  passed=$(sed -n 's/^\[  PASSED  \] \([0-9]*\) tests\?\..*/\1/p' "$run/$name.log" | tail -1)
  failed=$(sed -n 's/^\[  FAILED  \] \([0-9]*\) tests\?, listed below.*/\1/p' "$run/$name.log" | tail -1)
  skipped=$(sed -n 's/^\[  SKIPPED \] \([0-9]*\) tests\?, listed below.*/\1/p' "$run/$name.log" | tail -1)
  summary="$summary$name suite ${passed:-0} passed, ${failed:-0} failed, ${skipped:-0} skipped; "
}

step_suites() {
  local start
  start=$(date +%s)
  run_suite engine "$tests/tests/zv_engine_tests.exe" "$@"
  run_suite console "$tests/tests/zv_console_tests.exe" "$@"
  run_suite window "$tests/tests/gui/zv_gui_tests.exe" "$@"
  echo "Wine test run: $(($(date +%s) - start)) s"
}

# ---------------------------------------------------------------------------------------------
# smoke: the shipped 32-bit programs, black-box, as users run them: the zip unpacked into a working
# folder, the update servers one nginx on the six loopback ports the program is built for, a tree
# that zvpublish made from the 32-bit test modules, and a game whose install path the registry's
# 32-bit view holds (the 64-bit view names another folder), its zv/ holding older modules. Few
# process starts: under emulation each costs a minute or more.

smoke=$run/smoke
lantern_w=

# zvsetup-console.exe in a working folder (the smoke's by default); its output in $smoke/<log>.txt,
# shown, its exit status returned.
console32() {
  local log=$1 code=0
  shift
  (cd "${work:-$smoke/work}" && run32 zvsetup-console.exe --i-accept-the-zv-eula "$@") \
    >"$smoke/$log.txt" 2>&1 || code=$?
  sed 's/^/  /' "$smoke/$log.txt"
  return "$code"
}
has() { grep -qF -- "$2" "$smoke/$1.txt"; }
same() { cmp -s "$smoke/games/lantern/zv/$1.dll" "$build32/test-modules/$2.dll"; }
# The older modules in the game, answering through the undecorated names; the new ones answer
# through cb, _a and _sb.
older_modules() {
  cp "$build32/test-modules/zvmod_cb.dll" "$smoke/games/lantern/zv/zvcl.dll"
  cp "$build32/test-modules/zvmod_a.dll" "$smoke/games/lantern/zv/zvag.dll"
  cp "$build32/test-modules/zvmod_sb.dll" "$smoke/games/lantern/zv/zvsv.dll"
}

smoke_setup() {
  mkdir -p "$smoke/stage" "$smoke/work" "$smoke/games/lantern/zv" "$smoke/games/other-view"
  lantern_w=$(winpath "$smoke/games/lantern")
  (cd "$smoke/work" && unzip -q "$zip") || return 1
  for module in zvmod_cb_rebuilt zvmod_alt_a zvmod_alt_sb; do
    cp "$build32/test-modules/$module.dll" "$smoke/stage/"
  done
  older_modules
  cat >"$smoke/stage/release.txt" <<'RELEASE'
game lr "Lantern Reach"
game_os lr W
game_hint W lr "HKLM\Software\ZVSmoke[Lantern Reach]@Path"
module lr W c 4321 zvmod_cb_rebuilt.dll
module lr W a 78 zvmod_alt_a.dll
module lr W s 3006 zvmod_alt_sb.dll
zip all
RELEASE
  run32 "$build32/tools/zvpublish/zvpublish.exe" "$(winpath "$smoke/stage/release.txt")" \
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
  bash scripts/nginx-conf.sh "$smoke/nginx" "$smoke/tree" quiet "${ports[@]}"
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
  local pid=$! box='' code=0 waited=0
  while [ -z "$box" ] && kill -0 "$pid" 2>/dev/null; do
    box=$(xdotool search --onlyvisible --name '^zvsetup$' 2>/dev/null | head -1) || true
    [ -n "$box" ] && break
    # A program that shows no box and does not end would hold the leg until CI's own limit.
    if [ "$waited" -ge 120 ]; then
      echo "  no --help box within 120 s"
      kill "$pid" 2>/dev/null || true
      break
    fi
    sleep 1
    waited=$((waited + 1))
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
  # One server of the prefix for the smoke and the installer row, instead of one started at every
  # program start (once wineboot's has ended).
  "$WINESERVER" -w
  "$WINESERVER" -p
  row smoke "-ag takes the install path from the registry's 32-bit view" add_from_registry
  row smoke "-u loads the older modules for their versions and replaces them" update_replaces
  # The update saved the versions it verified in the cache, which the listing takes (also an
  # elevated one, which loads nothing the cache does not vouch for).
  row smoke "-l reads the new versions back" list_reads_back
  row smoke "a second -u finds nothing new" update_finds_nothing
  row smoke "zvsetup.exe shows its --help box and ends when it is answered" window32
  echo "smoke $smoke_passed passed, $smoke_failed failed"
  [ "$smoke_failed" -eq 0 ]
}

# ---------------------------------------------------------------------------------------------
# installer: zvsetup-<version>-setup.exe as an administrator runs it, silent: installed with the
# nightly task, the programs, the uninstall entry, the Start menu entry and the task there; the
# installed console program updating the smoke's game from its install folder (as the task runs
# it); uninstalled, leaving the game list and the files the program keeps; installed again and
# uninstalled with /PURGE, leaving nothing.

instdir_w='C:\Program Files (x86)\ZVSetup'
uninstall_key='HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall\ZVSetup'
kept_files="zvgame.htm zvgame.htm.sig zvrelease.txt zvuser.htm zvversions.cache"

instdir() { printf '%s' "$WINEPREFIX/drive_c/Program Files (x86)/ZVSetup"; }
start_menu_entry() { printf '%s' "$WINEPREFIX/drive_c/ProgramData/Microsoft/Windows/Start Menu/Programs/ZVSetup.lnk"; }
task_file() { printf '%s' "$WINEPREFIX/drive_c/windows/system32/tasks/ZVSetup update"; }
listing() { (cd "$1" && find . -type f | sed 's|^\./||' | LC_ALL=C sort | tr '\n' ' '); }

# The uninstaller copies itself into a folder of its own under the temporary folder
# (~nsu<n>.tmp\Un.exe), starts that copy and ends at once; the copy is done once no process of it
# is left.
uninstall() {
  run32 "$(instdir)/uninstall.exe" /S "$@" || return 1
  uninstaller_done
}
uninstaller_done() {
  local waited=0
  while pgrep -f '~nsu[^ ]*\.tmp' >/dev/null; do
    [ "$waited" -lt 900 ] || { echo "  the uninstaller has not ended in 900 s"; return 1; }
    sleep 1
    waited=$((waited + 1))
  done
}

# Wine keeps the task's description but not its action: the description names the folder too.
task_names_install_folder() {
  [ -f "$(task_file)" ] && tr -d '\0' <"$(task_file)" | grep -qF "configured in $instdir_w."
}

# The programs as the installer's build staged them: the zip's copies carry signatures of another
# time.
installs_with_task() {
  run32 "$installer" /S /TASK >"$run/install.txt" 2>&1 || { cat "$run/install.txt"; return 1; }
  local files
  files=$(listing "$(instdir)")
  echo "  installed: $files"
  [ "$files" = "licences/gcc-runtime.txt licences/libsodium.txt licences/libzstd.txt \
licences/mingw-w64-runtime.txt licences/wxWidgets.txt licences/zlib.txt uninstall.exe \
zvsetup-console.exe zvsetup-task.xml zvsetup.exe " ] &&
    cmp -s "$(instdir)/zvsetup.exe" "$build32/packaging/windows/stage/zvsetup.exe" &&
    cmp -s "$(instdir)/zvsetup-console.exe" "$build32/packaging/windows/stage/zvsetup-console.exe" &&
    [ -f "$(start_menu_entry)" ] && task_names_install_folder &&
    check_signatures "$(instdir)/uninstall.exe"
}

# makensis writes the uninstaller with the installer's version resource and manifest: it must call
# itself the uninstaller, and both must be sharp at any scale.
uninstaller_is_its_own() {
  local exe description
  for exe in "$installer" "$(instdir)/uninstall.exe"; do
    wrestool -R -x -t 24 "$exe" 2>/dev/null | grep -q '<dpiAware[^>]*>true</dpiAware>' ||
      { echo "  $(basename "$exe") is not DPI-aware"; return 1; }
  done
  description=$(wrestool -R -x -t 16 "$(instdir)/uninstall.exe" 2>/dev/null | strings -el -n 3 |
    grep -A1 -x FileDescription | tail -1)
  echo "  uninstall.exe: $description"
  [ "$description" = "ZVSetup $zv_version uninstaller" ]
}

# reg query's lines, "    <name>    <type>    <value>", as "<name>|<type>|<value>".
uninstall_entry_there() {
  "$wine64" reg query "$uninstall_key" /reg:32 >"$run/entry.txt" 2>&1 || { cat "$run/entry.txt"; return 1; }
  tr -d '\r' <"$run/entry.txt" | sed -E 's/^ +//; s/ {4}/|/g' >"$run/values.txt"
  sed 's/^/  /' "$run/values.txt"
  local value
  for value in "DisplayName|REG_SZ|ZVSetup" "DisplayVersion|REG_SZ|$zv_version" \
    "Publisher|REG_SZ|Ostrand" "UninstallString|REG_SZ|\"$instdir_w\\uninstall.exe\"" \
    "InstallLocation|REG_SZ|$instdir_w"; do
    grep -qxF -- "$value" "$run/values.txt" || { echo "  no $value"; return 1; }
  done
  grep -qE '^EstimatedSize\|REG_DWORD\|0x0*[1-9a-f]' "$run/values.txt" || { echo "  no size"; return 1; }
}

installed_console_updates() {
  older_modules
  work=$(instdir) console32 installed-add -ag lr && has installed-add "\"$lantern_w\\\"" &&
    work=$(instdir) console32 installed-update -u && has installed-update "[Finished With Update]" &&
    same zvcl zvmod_cb_rebuilt && same zvag zvmod_alt_a && same zvsv zvmod_alt_sb
}

uninstall_keeps_user_files() {
  uninstall || return 1
  local left file
  left=$(listing "$(instdir)")
  echo "  left: $left"
  for file in $left; do
    [[ " $kept_files " == *" $file "* ]] || { echo "  $file is left"; return 1; }
  done
  [ -f "$(instdir)/zvuser.htm" ] && [ ! -e "$(start_menu_entry)" ] && [ ! -e "$(task_file)" ] &&
    ! "$wine64" reg query "$uninstall_key" /reg:32 >/dev/null 2>&1
}

purge_removes_everything() {
  run32 "$installer" /S >"$run/install.txt" 2>&1 || { cat "$run/install.txt"; return 1; }
  [ -f "$(instdir)/zvuser.htm" ] && [ ! -e "$(task_file)" ] || { echo "  install without /TASK"; return 1; }
  # A file of the user's own in the folder: /PURGE removes what the program made, not that.
  echo "mine" >"$(instdir)/notes.txt"
  uninstall /PURGE || return 1
  local left
  left=$(listing "$(instdir)")
  echo "  left: $left"
  [ "$left" = "notes.txt " ] && [ ! -e "$(start_menu_entry)" ] || return 1
  rm "$(instdir)/notes.txt"
}

# The interactive installer and uninstaller, page by page as a user goes through them, driven by
# their control ids (tests/package/installer_pages.c): the installer's pages in order, its finish
# page's "Run ZVSetup" (cleared, so nothing starts); the uninstaller's choice left as it comes, which
# keeps the game list. The progress pages pass by themselves and are not counted.
pages_of() {
  local title=$1 program=$2
  run32 "$run/installer_pages.exe" "$title" "$(winpath "$program")" >"$run/pages.txt" 2>&1 ||
    { cat "$run/pages.txt"; return 1; }
  tr -d '\r' <"$run/pages.txt" | grep -vE '^(Installing|Installation Complete|Uninstalling|Uninstallation Complete)$' |
    tr '\n' '|'
}
interactive_pages() {
  i686-w64-mingw32-gcc -municode -O2 -o "$run/installer_pages.exe" tests/package/installer_pages.c ||
    return 1
  local pages
  pages=$(pages_of "ZVSetup $zv_version Setup" "$installer") || return 1
  echo "  installer: $pages"
  [ "$pages" = "Welcome to ZVSetup $zv_version Setup|Licence Notices|Choose Install Location|Choose Components|Completing ZVSetup $zv_version Setup|Run ZVSetup|" ] &&
    [ -f "$(instdir)/zvsetup.exe" ] || return 1
  echo "kept" >"$(instdir)/zvuser.htm"
  pages=$(pages_of "ZVSetup $zv_version Uninstall" "$(instdir)/uninstall.exe") || return 1
  uninstaller_done || return 1
  echo "  uninstaller: $pages"
  [ "$pages" = "Uninstall ZVSetup $zv_version|Choose Components|" ] &&
    [ -f "$(instdir)/zvuser.htm" ] && [ ! -e "$(instdir)/zvsetup.exe" ] || return 1
  rm "$(instdir)/zvuser.htm"
}

step_installer() {
  if [ -z "$nginx_pid" ]; then
    echo "installer 0 passed, 1 failed (no servers: the smoke could not set them up)"
    return 1
  fi
  row installer "/S /TASK installs the programs, the Start menu entry and the task" installs_with_task
  row installer "the uninstall entry is in the registry's 32-bit view" uninstall_entry_there
  row installer "the uninstaller calls itself so; both are DPI-aware" uninstaller_is_its_own
  row installer "the installed console program updates from its folder" installed_console_updates
  row installer "/S uninstalls, keeping the game list and the kept files" uninstall_keeps_user_files
  row installer "/S /PURGE removes every file the program made, and none of the user's" purge_removes_everything
  row installer "the pages in order; the uninstaller's window keeps the game list" interactive_pages
  echo "installer $installer_passed passed, $installer_failed failed"
  [ "$installer_failed" -eq 0 ]
}

main() {
  local leg_start start
  leg_start=$(date +%s)
  ./scripts/install-windows-deps.sh
  step_emulation
  # The 64-bit libraries and test build need nothing of the 32-bit one: they start at once.
  [ "$width" = 32 ] || start_test_build
  step_build
  [ "$width" = 64 ] || start_test_build
  step_prefix
  start=$(date +%s)
  # In this shell, not a pipeline's, so that cleanup stops the nginx it starts.
  smoke32 > >(tee "$run/smoke.log") 2>&1 || status=1
  wait $!
  step_installer > >(tee "$run/installer.log") 2>&1 || status=1
  wait $!
  echo "32-bit smoke and installer: $(($(date +%s) - start)) s"
  # The suites start their own server of the prefix, as each test program does on Windows.
  "$WINESERVER" -k 2>/dev/null || true
  finish_test_build
  step_suites "$@"
  bash scripts/windows/window-screenshots.sh "$tests/tests/gui/zv_gui_tests.exe" "$tests/window-screenshots" || status=1
  echo "the whole Windows leg: $(($(date +%s) - leg_start)) s"
  echo "windows, $width-bit build under the $width-bit Wine: ${summary}$where32: $(tail -1 "$run/smoke.log"); $(tail -1 "$run/installer.log")"
  exit "$status"
}

main "$@"
