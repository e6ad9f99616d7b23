# installer: zvsetup-<version>-setup.exe as an administrator runs it, silent: installed with the
# nightly task, the programs, the uninstall entry, the Start menu entry and the task there; the
# installed console program updating the smoke's game from its install folder (as the task runs
# it); uninstalled, leaving the game list and the files the program keeps; installed again and
# uninstalled with /PURGE, leaving nothing; then the interactive pages. Needs the smoke's servers,
# game and helpers (scripts/windows/smoke.sh), so it runs after the smoke.
set -euo pipefail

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
uninstaller_gone() { ! pgrep -f '~nsu[^ ]*\.tmp' >/dev/null; }
uninstaller_done() { wait_until 900 "  the uninstaller's copy ending" uninstaller_gone; }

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
  run64 reg query "$uninstall_key" /reg:32 >"$run/entry.txt" 2>&1 || { cat "$run/entry.txt"; return 1; }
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

# reg query fails where the key is not there; a reg that did not end in time says nothing of it.
no_uninstall_entry() {
  local code=0
  run64 reg query "$uninstall_key" /reg:32 >/dev/null 2>&1 || code=$?
  [ "$code" -ne 0 ] && [ "$code" -ne 124 ]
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
    no_uninstall_entry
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
    installer_failed=1
    group_result installer "(no servers: the smoke could not set them up)"
    return 1
  fi
  row installer "/S /TASK installs the programs, the Start menu entry and the task" installs_with_task
  row installer "the uninstall entry is in the registry's 32-bit view" uninstall_entry_there
  row installer "the uninstaller calls itself so; both are DPI-aware" uninstaller_is_its_own
  row installer "the installed console program updates from its folder" installed_console_updates
  row installer "/S uninstalls, keeping the game list and the kept files" uninstall_keeps_user_files
  row installer "/S /PURGE removes every file the program made, and none of the user's" purge_removes_everything
  row installer "the pages in order; the uninstaller's window keeps the game list" interactive_pages
  group_result installer
}
