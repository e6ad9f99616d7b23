# prefix: the display, a fresh Wine prefix with the registry values of the hint tests, and the
# task definition imported as it ships and as it stands in the tree. Exports DISPLAY, WINEPREFIX,
# WINEDEBUG and WINEDLLOVERRIDES for every program after it.
set -euo pipefail

display_ready() { [ -s "$run/display" ]; }

step_prefix() {
  Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$run/display" 2>"$run/xvfb.log" &
  xvfb_pid=$!
  wait_until 10 "Xvfb telling its display" display_ready || { cat "$run/xvfb.log" >&2; return 1; }
  export DISPLAY=:$(cat "$run/display")
  export WINEPREFIX=$run/prefix WINEDEBUG=-all
  # No Mono or Gecko installer prompts in a fresh prefix.
  export WINEDLLOVERRIDES="mscoree,mshtml="

  # wineboot makes the prefix's 32-bit half with 32-bit programs: emulated where the kernel runs
  # no 32-bit code (without that half no 32-bit program loads, not even kernel32.dll).
  "${emulated[@]}" timeout 1800 "$wine64" wineboot --init >"$run/wineboot.log" 2>&1 ||
    { cat "$run/wineboot.log" >&2; echo "wineboot failed or did not end within 1800 s" >&2; return 1; }
  wait_for_wineserver
  # No window manager runs on the display: Wine's windows are not to wait for one, which costs
  # about two seconds at every window that is hidden or closed.
  run64 reg add 'HKCU\Software\Wine\X11 Driver' /v Managed /t REG_SZ /d N /f >/dev/null
  # The hint values the registry tests read.
  local hints='HKCU\Software\ZVTest\Game' views='HKLM\Software\ZVTest\Views'
  run64 reg add "$hints" /v Dir /t REG_SZ /d 'C:\ZV Test\Game' /f >/dev/null
  run64 reg add "$hints" /v Expanded /t REG_EXPAND_SZ /d '%ZVTEST_ROOT%\Game' /f >/dev/null
  run64 reg add "$hints" /v Number /t REG_DWORD /d 42 /f >/dev/null
  run64 reg add "$views" /v Only32 /t REG_SZ /d 'C:\ZV Test\32-bit' /reg:32 /f >/dev/null
  run64 reg add "$views" /v Only64 /t REG_SZ /d 'C:\ZV Test\64-bit' /reg:64 /f >/dev/null
  # The task as the zip ships it and as the tree holds it, imported as the README tells an
  # administrator to. Wine's schtasks reads the file (a malformed one it never finishes, hence
  # the limit) but keeps no triggers or actions of it.
  local task
  for task in "$run/zip/zvsetup-task.xml" "$root/packaging/zvsetup-task.xml"; do
    run64 schtasks /Create /F /TN "ZVSetup update" /XML "$(winpath "$task")" ||
      { echo "schtasks /Create /XML refused $task" >&2; return 1; }
    [ -f "$WINEPREFIX/drive_c/windows/system32/tasks/ZVSetup update" ] ||
      { echo "schtasks registered no task from $task" >&2; return 1; }
    run64 schtasks /Delete /F /TN "ZVSetup update" >/dev/null
  done
  echo "zvsetup-task.xml: imported by schtasks /Create /XML as shipped and as in the tree"
}
