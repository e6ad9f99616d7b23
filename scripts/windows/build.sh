# build: the 32-bit programs, signed with a throw-away certificate, their zip and installer; their
# resources and signatures checked, and the test modules' exported names. Sets zip, installer,
# zv_version and signing for the steps after it.
set -euo pipefail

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
# one byte of its code changed does not. The installer row checks the uninstaller with it too.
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
    zv_task_xml zv_installer zv_update_driver
  # The shipped programs hold no test seam; the update driver, a test program, must.
  bash tests/package/programs_without_seams.sh i686-w64-mingw32-nm \
    "$build32/tests/zv_update_driver.exe" "$build32/app/zvsetup.exe" \
    "$build32/console/zvsetup-console.exe" "$build32/tools/zvpublish/zvpublish.exe"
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
