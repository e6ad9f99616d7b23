# suites: the engine's, the console program's and the windows' tests, as Windows programs under the
# Wine the emulation step chose, once the test build is done; each one's counts go in summary, for
# the leg's last line. A failed suite sets the leg's status; the next one runs all the same.
set -euo pipefail

# A suite that has not ended after this long is taken for one that hangs.
suite_seconds=1800

summary=
run_suite() {
  local name=$1 program=$2 code passed failed skipped
  shift 2
  set +e
  timeout "$suite_seconds" "$wine" "$program" --gtest_color=no "$@" 2>&1 | tee "$run/$name.log"
  code=${PIPESTATUS[0]}
  set -e
  [ "$code" -ne 124 ] || echo "the $name suite has not ended within $suite_seconds s" >&2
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
