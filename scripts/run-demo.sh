#!/usr/bin/env bash
# The demo: builds ZVSetup, publishes the sample release (tools/demo) with zvpublish, serves it on
# the loopback ports the program is built for (file servers 18081-18083, security servers
# 18091-18093) and starts ZVSetup in ./demo, whose user list names two games at demo install
# directories. "Check for Updates" installs the sample modules there. The servers stop when
# ZVSetup exits. The release is signed with a publisher key made afresh in ./demo, and the
# program is built (in a build directory of its own) with that key's public half, so it checks
# the catalogue's and the index's signatures as a signed release would be checked.
# ZV_PLATFORM=L builds the Linux program and publishes the sample modules for L instead of W.
# With --console first, zvsetup-console runs instead of the window (no display needed), e.g.
# "./scripts/run-demo.sh --console --i-accept-the-zv-eula -u".
#   [ZV_PLATFORM=L] ./scripts/run-demo.sh [--console] [program arguments...]
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)
build=${ZV_DEMO_BUILD_DIR:-build-demo}
platform=${ZV_PLATFORM:-W}
case $platform in
  W) setup_version=31 ;;
  L) setup_version=21 ;;
  *) echo "ZV_PLATFORM is \"$platform\"; give W or L." >&2; exit 64 ;;
esac

./scripts/install-deps.sh
configure() {
  cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Release -DZV_BUILD_TESTS=OFF -DZV_BUILD_BENCH=OFF \
    -DZV_PLATFORM="$platform" "$@" >/dev/null
}
configure  # the publishing tool first, with whatever key the last run left
cmake --build "$build" -j"$(nproc)" --target zvpublish

demo=$root/demo
run=$demo/.servers
rm -rf "$demo"
mkdir -p "$run/stage" "$demo/games/et" "$demo/games/q3a"

# The publisher's key pair: the secret half stays in demo/ (a real publisher keeps it off the
# servers), the program is built with the public half.
public_key=$("$build/tools/zvpublish/zvpublish" keygen "$demo/publisher.key")
configure -DZV_UPDATE_PUBLIC_KEYS="$public_key"
cmake --build "$build" -j"$(nproc)" --target zvsetup zvsetup-console zvpublish zv_demo_modules

# The release, published and signed as the update servers hold it.
# The sample release names the W program and W modules; the L program gets the same for L.
sed -e "s/^setup W 31 /setup $platform $setup_version /" \
  -e "s/^module \([a-z0-9]*\) W /module \1 $platform /" tools/demo/release.txt >"$run/stage/release.txt"
cp "$build"/demo-modules/*.so "$run/stage/"
cp "$build/app/zvsetup" "$run/stage/zvsetup.run"
"$build/tools/zvpublish/zvpublish" --sign "$demo/publisher.key" "$run/stage/release.txt" "$run/tree"

# Six servers on one nginx of our own (python3's http.server when nginx is missing).
ports=(18081 18082 18083 18091 18092 18093)
pids=()
stop_servers() {
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  wait 2>/dev/null || true
}
trap stop_servers EXIT
if command -v nginx >/dev/null 2>&1; then
  bash scripts/nginx-conf.sh "$run/nginx" "$run/tree" quiet "${ports[@]}"
  nginx -p "$run/nginx" -c "$run/nginx/nginx.conf" -e "$run/nginx/error.log" &
  pids+=($!)
else
  for port in "${ports[@]}"; do
    python3 -m http.server --bind 127.0.0.1 --directory "$run/tree" "$port" >/dev/null 2>&1 &
    pids+=($!)
  done
fi
for port in "${ports[@]}"; do
  for _ in $(seq 50); do
    (exec 3<>"/dev/tcp/127.0.0.1/$port") 2>/dev/null && break
    sleep 0.1
  done
done

# The user's side: the program as installed, the catalogue from an earlier run with the
# signature that run kept beside it (without it the signed program forgets the catalogue and
# starts as on a first start), and a user list with two games whose modules are not installed yet.
cp "$build/app/zvsetup" "$demo/zvsetup.run"
cp "$build/console/zvsetup-console" "$demo/zvsetup-console"
cp "$run/tree/downloads/zvgame.htm" "$run/tree/downloads/zvgame.htm.sig" "$demo/"
printf '<p> game et %s/\n<p> game q3a %s/\n' "$demo/games/et" "$demo/games/q3a" >"$demo/zvuser.htm"

echo "Update servers on 127.0.0.1:${ports[*]} serving $run/tree"
cd "$demo"
if [ "${1:-}" = --console ]; then
  shift
  echo "Running zvsetup-console in $demo"
  set +e
  ./zvsetup-console "$@"
  status=$?
  echo "zvsetup-console ended with $status"
  exit "$status"
fi
echo "Starting ZVSetup in $demo: agree to the licence, then press \"Check for Updates\"."
if [ -n "${DISPLAY:-}" ]; then
  ./zvsetup.run "$@"
else
  echo "No DISPLAY: running on a virtual display (xvfb-run); nothing will be visible."
  xvfb-run -a ./zvsetup.run "$@"
fi
