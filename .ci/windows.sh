#!/usr/bin/env bash
# The Windows build: cross-built with mingw-w64 into build-win/ (both
# make_user_soil_file.exe and user_soil_file.exe), the unit tests,
# end-to-end cases and user_soil_file's end-to-end scripts run through
# CTest under Wine, then the Windows checks against a Linux reference build
# (build-linux-ref/). Installs what a
# fresh Debian 12 machine lacks; headless, no standard input needed.
set -euo pipefail
cd "$(dirname "$0")/.."

jobs=$(nproc)

. .ci/packages.sh
install_missing cmake g++ perl g++-mingw-w64-x86-64 wine wine64 googletest bsdutils procps \
  "${SOIL_TOOL_PACKAGES[@]}" "${SOIL_TEST_PACKAGES[@]}"

echo "== Building the Windows executable and its tests"
cmake -S . -B build-win -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-x86_64.cmake \
  -DSOIL_GTEST_SOURCE_DIR=/usr/src/googletest >/dev/null
cmake --build build-win --parallel "$jobs"

echo "== Building the Linux reference"
cmake -S . -B build-linux-ref -DSOIL_BUILD_TESTS=OFF >/dev/null
cmake --build build-linux-ref --parallel "$jobs" --target make_user_soil_file

# The Wine prefix the tests run in: the build folder's own. The Wine server
# keeps its socket in a new folder under TMPDIR each time it starts.
WINEPREFIX=$(sed -n 's/^SOIL_WINEPREFIX:PATH=//p' build-win/CMakeCache.txt)
TMPDIR=$PWD/build-win/tmp
export WINEPREFIX WINEDEBUG=-all TMPDIR
mkdir -p "$TMPDIR"
trap 'wineserver -k 2>/dev/null || true; rm -rf "$TMPDIR"' EXIT
if [ ! -f "$WINEPREFIX/system.reg" ]; then
  echo "== Making the Wine prefix $WINEPREFIX"
  # No Mono or Gecko: nothing here needs them, and their installers would
  # want a display.
  WINEDLLOVERRIDES="mscoree,mshtml=" timeout 300 wineboot -i </dev/null >build-win/wineboot.log 2>&1
fi
# One Wine server for every test run, instead of one started per run (the
# server wineboot left behind would not stay).
wineserver -k 2>/dev/null || true
wineserver -w
wineserver -p
# The first program started brings up Wine's own services, which takes
# longer than CTest gives a test listing.
timeout 120 wine cmd /c exit </dev/null

echo "== Unit tests, end-to-end cases and user_soil_file's scripts under Wine"
[ -f build-win/user_soil_file.exe ] || { echo "FAIL: no build-win/user_soil_file.exe"; exit 1; }
ctest --test-dir build-win --output-on-failure --parallel "$jobs" </dev/null

echo "== Windows checks"
bash tests/windows/run_windows_checks.sh build-win/make_user_soil_file.exe \
  build-linux-ref/make_user_soil_file </dev/null
