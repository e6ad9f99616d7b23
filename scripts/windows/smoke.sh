# smoke: the shipped 32-bit programs, black-box, as users run them: the zip unpacked into a working
# folder, the update servers one nginx on the six loopback ports the program is built for, a tree
# that zvpublish made from the 32-bit test modules, and a game whose install path the registry's
# 32-bit view holds (the 64-bit view names another folder), its zv/ holding older modules. Few
# process starts: under emulation each costs a minute or more. The installer row after it uses its
# servers, its game and the helpers console32, has, same and older_modules.
set -euo pipefail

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

port_answers() { (exec 3<>"/dev/tcp/127.0.0.1/$1") 2>/dev/null; }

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
  run64 reg add "$key" /v Path /t REG_SZ /d "$lantern_w" /reg:32 /f >/dev/null
  run64 reg add "$key" /v Path /t REG_SZ /d "$(winpath "$smoke/games/other-view")" /reg:64 \
    /f >/dev/null

  local ports=(18081 18082 18083 18091 18092 18093) port
  for port in "${ports[@]}"; do
    if port_answers "$port"; then
      echo "port $port on 127.0.0.1 is taken: the smoke's servers need it (is the demo running?)"
      return 1
    fi
  done
  bash scripts/nginx-conf.sh "$smoke/nginx" "$smoke/tree" quiet "${ports[@]}"
  nginx -p "$smoke/nginx" -c "$smoke/nginx/nginx.conf" -e "$smoke/nginx/error.log" &
  nginx_pid=$!
  wait_until 10 "nginx answering on 127.0.0.1:18093" port_answers 18093 ||
    { cat "$smoke/nginx/error.log"; return 1; }
}

# The windowed program with --help: its box, titled with the program's name, looked for while the
# program runs and answered with Enter. A program that shows no box and does not end would hold
# the leg until CI's own limit: the box is looked for 120 s at most.
help_box_seconds=120
window32() {
  (cd "$smoke/work" && run32 zvsetup.exe --help) >"$smoke/window.txt" 2>&1 &
  local pid=$! box='' code=0 deadline=$((SECONDS + help_box_seconds))
  while [ -z "$box" ] && running "$pid"; do
    box=$(xdotool search --onlyvisible --name '^zvsetup$' 2>/dev/null | head -1) || true
    [ -n "$box" ] && break
    if [ "$SECONDS" -ge "$deadline" ]; then
      echo "  no --help box within $help_box_seconds s"
      kill "$pid" 2>/dev/null || true
      break
    fi
    sleep 1
  done
  if [ -n "$box" ]; then
    echo "  the --help box is shown, titled \"$(xdotool getwindowname "$box")\""
    xdotool windowfocus --sync "$box" key Return || true
  fi
  # Bounded too: run32 ends the program after 900 s.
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

step_smoke() {
  if ! smoke_setup; then
    smoke_failed=1
    group_result smoke
    return 1
  fi
  # One server of the prefix for the smoke and the installer row, instead of one started at every
  # program start (once wineboot's has ended).
  wait_for_wineserver
  start_wineserver
  row smoke "-ag takes the install path from the registry's 32-bit view" add_from_registry
  row smoke "-u loads the older modules for their versions and replaces them" update_replaces
  # The update saved the versions it verified in the cache, which the listing takes (also an
  # elevated one, which loads nothing the cache does not vouch for).
  row smoke "-l reads the new versions back" list_reads_back
  row smoke "a second -u finds nothing new" update_finds_nothing
  row smoke "zvsetup.exe shows its --help box and ends when it is answered" window32
  group_result smoke
}
