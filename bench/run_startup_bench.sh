#!/usr/bin/env bash
# Start-up to the shown main window, ZVSetup with 50 games against an empty wxWidgets frame,
# on a virtual display (as nobody when run as root).
#   bench/run_startup_bench.sh [build-dir] [runs]
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
build=${1:-$here/../build}
runs=${2:-15}
cmake -S "$here/.." -B "$build" >/dev/null
cmake --build "$build" --target startup_time -j2 >/dev/null
# Open to every local client: the programs run as nobody when this runs as root.
xvfb-run -a -s "-screen 0 1280x1024x24 -ac" "$build/bench/startup_time" \
  "$build/bench/startup_baseline" "$build/bench/startup_zvsetup" "$build/demo-modules" "$runs"
