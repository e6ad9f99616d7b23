#!/usr/bin/env bash
# window-screenshots: the program's windows under Wine at 100 % and at 200 % (the prefix's
# LogPixels 96 and 192; the value the prefix had is put back at the end), for a person to look
# at: the main window with a row in each state at two widths, the Add and Remove Game dialogs and
# the progress dialog (tests/gui/test_window_pictures.cpp), as PNG files in <folder>/100 and
# <folder>/200. At each scale the window tests of those windows' layout run as well, so that
# nothing is cut off at either; a picture without text where a control has some fails too.
# Runs in the Windows leg's prefix (WINEPREFIX and WINELOADER exported), on a display of its own
# that is large enough for the wide main window at 200 %, with Wine's own fonts in the prefix's
# font folder for as long as it runs: Debian's Wine does not load them from where fonts-wine puts
# them, and without them the windows are drawn in a fallback font, their caption buttons as the
# letters "0 1 r" where Marlett's glyphs belong.
#   window-screenshots.sh <zv_gui_tests.exe> <folder>
set -euo pipefail

program=$1
# Absolute: the test program is told it as a Windows path.
out=$(realpath -m "$2")
for variable in WINEPREFIX WINELOADER; do
  [ -n "${!variable:-}" ] || { echo "window-screenshots: $variable is not set" >&2; exit 1; }
done
for tool in Xvfb convert; do
  command -v "$tool" >/dev/null 2>&1 ||
    { echo "window-screenshots: $tool is missing (scripts/install-windows-deps.sh installs it)" >&2; exit 1; }
done
wine=$WINELOADER
server=${WINESERVER:-wineserver}

winpath() { printf 'Z:%s' "${1//\//\\}"; }

# The tests whose windows are pictured, and those that check the same windows' layout.
filter='WindowPictures.*'
filter+=':MainWindowTest.ColumnsFitTheirHeaderAndWidestCell'
filter+=':AddGameDialogTest.LayoutShowsEveryControlWhole'
filter+=':RemoveGameTest.LayoutShowsEveryControlWhole'
filter+=':UpdateCommandTest.ProgressDialogIsTheUpdatesOwn'
pictures=(main-window-first-size main-window-wide add-game remove-game progress)

# Every wait below has a deadline of its own: a Wine or a display that hangs would otherwise hold
# the leg until CI's own limit.
reg() { timeout 120 "$wine" reg "$@"; }
stop_server() { timeout 60 "$server" -k >/dev/null 2>&1 || true; }

wine_fonts=/usr/share/wine/fonts
prefix_fonts=$WINEPREFIX/drive_c/windows/Fonts
if [ ! -f "$wine_fonts/tahoma.ttf" ] || [ ! -f "$wine_fonts/marlett.ttf" ]; then
  echo "window-screenshots: Wine's fonts are missing (scripts/install-windows-deps.sh installs fonts-wine)" >&2
  exit 1
fi

work=$(mktemp -d /tmp/zv-window-screenshots.XXXXXX)
desktop='HKCU\Control Panel\Desktop'
xvfb_pid='' previous='' changed=no linked=()
cleanup() {
  if [ "$changed" = yes ]; then
    if [ -n "$previous" ]; then
      reg add "$desktop" /v LogPixels /t REG_DWORD /d "$((previous))" /f >/dev/null || true
    else
      reg delete "$desktop" /v LogPixels /f >/dev/null 2>&1 || true
    fi
  fi
  # The prefix's server is bound to this display: the leg's programs after this step start one
  # on the leg's.
  stop_server
  local font
  for font in "${linked[@]}"; do rm -f "$font"; done
  if [ -n "$xvfb_pid" ]; then
    kill "$xvfb_pid" 2>/dev/null || true
    wait "$xvfb_pid" 2>/dev/null || true
  fi
  rm -rf "$work"
}
trap cleanup EXIT

stop_server
for font in "$wine_fonts"/*.ttf; do
  [ -e "$prefix_fonts/$(basename "$font")" ] && continue
  ln -s "$font" "$prefix_fonts/"
  linked+=("$prefix_fonts/$(basename "$font")")
done
Xvfb -displayfd 3 -screen 0 2880x1800x24 -nolisten tcp 3>"$work/display" 2>"$work/xvfb.log" &
xvfb_pid=$!
for _ in $(seq 100); do
  [ -s "$work/display" ] && break
  sleep 0.1
done
[ -s "$work/display" ] || { cat "$work/xvfb.log" >&2; echo "Xvfb did not start within 10 s" >&2; exit 1; }
DISPLAY=:$(cat "$work/display")
export DISPLAY

previous=$(reg query "$desktop" /v LogPixels 2>/dev/null | tr -d '\r' |
  sed -n 's/^ *LogPixels *REG_DWORD *\(0x[0-9a-fA-F]*\)$/\1/p') || true
changed=yes
status=0
rm -rf "$out"
for scale in 100 200; do
  mkdir -p "$out/$scale"
  reg add "$desktop" /v LogPixels /t REG_DWORD /d $((96 * scale / 100)) /f >/dev/null
  code=0
  ZV_WINDOW_PICTURES=$(winpath "$out/$scale") timeout 600 "$wine" "$program" --gtest_color=no \
    --gtest_filter="$filter" >"$out/$scale/tests.log" 2>&1 || code=$?
  if [ "$code" -ne 0 ]; then
    [ "$code" -ne 124 ] || echo "the window tests at $scale % have not ended within 600 s" >&2
    grep -E 'Failure|FAILED|^ *(Expected|Value of|Which is|  Actual)|no text drawn' \
      "$out/$scale/tests.log" >&2 || tail -20 "$out/$scale/tests.log" >&2
    status=1
  fi
  missing=()
  for picture in "${pictures[@]}"; do
    if [ -f "$out/$scale/$picture.bmp" ]; then
      convert "$out/$scale/$picture.bmp" "$out/$scale/$picture.png" && rm "$out/$scale/$picture.bmp"
    else
      missing+=("$picture")
    fi
  done
  if [ ${#missing[@]} -gt 0 ]; then
    echo "no picture at $scale %: ${missing[*]}" >&2
    status=1
  fi
  passed=$(sed -n 's/^\[  PASSED  \] \([0-9]*\) tests\?\..*/\1/p' "$out/$scale/tests.log" | tail -1)
  echo "window screenshots at $scale %: $(find "$out/$scale" -name '*.png' | wc -l) pictures in" \
    "$out/$scale, ${passed:-0} window tests passed"
done
exit "$status"
