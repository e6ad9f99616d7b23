# test build: the suites' programs, built in the background at the lowest priority while the 32-bit
# programs are built and the smoke and the installer row run. Under emulation those use about one
# core for twenty minutes, which the 64-bit libraries and test build take instead of running after.
# step_test_build starts it (where the emulation step said, once it has run); wait_for_test_build
# waits for it before the suites.
set -euo pipefail

# How long the suites wait for their build once the smoke and the installer row are done: a build
# that has not ended by then is taken for one that never will.
test_build_deadline=3600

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

# The 32-bit build's own tree is the 32-bit suites' too: their build starts once the build step is
# done with it. The background build is a process group of its own (monitor mode), which cleanup
# ends.
step_test_build() {
  set -m
  (
    renice -n 19 -p "$BASHPID" >/dev/null
    build_suites
  ) >"$run/test-build.log" 2>&1 &
  test_build_pid=$!
  set +m
}

wait_for_test_build() {
  local start code=0
  start=$(date +%s)
  if ! wait_until "$test_build_deadline" "the suites' build ending" not_running "$test_build_pid"; then
    tail -60 "$run/test-build.log" >&2
    return 1
  fi
  wait "$test_build_pid" || code=$?
  test_build_pid=''
  tail -3 "$run/test-build.log"
  [ "$code" -eq 0 ] || { tail -60 "$run/test-build.log" >&2; echo "the test build failed" >&2; return 1; }
  echo "the suites' build was waited for $(($(date +%s) - start)) s"
}
