#!/usr/bin/env bash
# The Windows leg: cross-builds the 32-bit programs, their zip and their installer (signed with a
# throw-away certificate), checks their resources and signatures, runs the shipped programs
# black-box against loopback servers (the smoke) and the installer as an administrator runs it (the
# installer row) under Wine, then the engine, console and window suites as Windows programs (one
# virtual display, a fresh Wine prefix per run), built meanwhile in the background.
#
# Each step is a file of scripts/windows/, run in this shell in the order below; what they share
# (paths, the run's directory and its cleanup, deadlines, Wine) is scripts/windows/common.sh.
#   test-windows.sh [arguments for the test programs, e.g. --gtest_filter=...]
set -euo pipefail
cd "$(dirname "$0")/.."
. scripts/windows/common.sh

leg_start=$(date +%s)
./scripts/install-windows-deps.sh
step emulation
# The 64-bit libraries and test build need nothing of the 32-bit one: they start at once.
[ "$width" = 32 ] || step test-build
step build
# The 32-bit suites build in the 32-bit build's tree, once the build step is done with it.
[ "$width" = 64 ] || step test-build
step prefix
smoke_start=$(date +%s)
step smoke || status=1
step installer || status=1
echo "32-bit smoke and installer: $(($(date +%s) - smoke_start)) s"
# The suites start their own server of the prefix, as each test program does on Windows.
stop_wineserver
wait_for_test_build
step suites "$@"
# The windows at 100 % and 200 %, as pictures to look at and through their layout tests.
bash scripts/windows/window-screenshots.sh "$tests/tests/gui/zv_gui_tests.exe" \
  "$tests/window-screenshots" || status=1
echo "the whole Windows leg: $(($(date +%s) - leg_start)) s"
echo "windows, $width-bit build under the $width-bit Wine: ${summary}$where32: $smoke_result; $installer_result"
exit "$status"
