#!/usr/bin/env bash
# The Windows build: cross-built with mingw-w64 into build-win/ (both
# make_user_soil_file.exe and user_soil_file.exe), its unit tests, end-to-end
# cases and user_soil_file's end-to-end scripts run through CTest under Wine,
# then the process tests (a native build of them in build-linux-ref/) with
# the Windows program under Wine, and last what only a real console shows.
# Installs what a fresh Debian 12 machine lacks; headless, no standard input
# needed.
set -euo pipefail
cd "$(dirname "$0")/.."

jobs=$(nproc)

. .ci/packages.sh
install_missing cmake g++ perl g++-mingw-w64-x86-64 wine wine64 googletest libgtest-dev bsdutils \
  procps util-linux "${SOIL_TOOL_PACKAGES[@]}" "${SOIL_TEST_PACKAGES[@]}"

echo "== Building the Windows executable and its tests"
cmake -S . -B build-win -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-x86_64.cmake \
  -DSOIL_GTEST_SOURCE_DIR=/usr/src/googletest >/dev/null
cmake --build build-win --parallel "$jobs"

echo "== Building the process tests natively"
cmake -S . -B build-linux-ref >/dev/null
cmake --build build-linux-ref --parallel "$jobs" --target process_tests

# The Wine prefix the tests run in: the build folder's own. The Wine server
# keeps its socket in a new folder under TMPDIR each time it starts.
WINEPREFIX=$(sed -n 's/^SOIL_WINEPREFIX:PATH=//p' build-win/CMakeCache.txt)
TMPDIR=$PWD/build-win/tmp
export WINEPREFIX WINEDEBUG=-all TMPDIR
mkdir -p "$TMPDIR"
# Runs as the user nobody, in a Wine prefix of nobody's own (a Wine prefix
# belongs to one user), for the process tests of refused access; root
# would override the permission bits.
nobody_home=$PWD/build-win/nobody
as_nobody=()
if [ "$(id -u)" = 0 ] && id nobody >/dev/null 2>&1; then
  as_nobody=(setpriv --reuid=nobody --regid="$(id -g nobody)" --clear-groups)
fi
nobody_wine=(env HOME="$nobody_home" TMPDIR="$nobody_home" WINEPREFIX="$nobody_home/wineprefix"
  WINEDEBUG=-all)
stop_wine() {
  wineserver -k 2>/dev/null || true
  ((${#as_nobody[@]} == 0)) || "${as_nobody[@]}" "${nobody_wine[@]}" wineserver -k 2>/dev/null || true
}
trap 'stop_wine; rm -rf "$TMPDIR"' EXIT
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

# Under Wine, and only here, a test that fails is run once more: a busy
# machine has been seen to fail a test that then passes alone, or to end
# one with no output as if the process never started. Each test that
# needed the second run is named, so that a real fault still shows: it
# fails twice.
echo "== Unit tests, end-to-end cases and user_soil_file's scripts under Wine"
[ -f build-win/user_soil_file.exe ] || { echo "FAIL: no build-win/user_soil_file.exe"; exit 1; }
if ! ctest --test-dir build-win --output-on-failure --parallel "$jobs" </dev/null; then
  failed_log=build-win/Testing/Temporary/LastTestsFailed.log
  [ -s "$failed_log" ] || { echo "FAIL: ctest failed and named no failed test"; exit 1; }
  echo "== Run once more under Wine, after failing once:"
  sed 's/^[0-9]*:/  /' "$failed_log"
  ctest --test-dir build-win --output-on-failure --rerun-failed </dev/null
fi

echo "== The process tests with the Windows program under Wine"
wine_env="env WINEDEBUG=-all WINEPREFIX=$WINEPREFIX"
process_settings=(
  SOIL_PROGRAM="$PWD/build-win/make_user_soil_file.exe" SOIL_TARGET=windows
  SOIL_LAUNCHER="$wine_env wine" SOIL_RUN_DIR_PATH="$wine_env winepath -w"
  SOIL_CONSOLE_EVENT="$wine_env wine $PWD/build-win/tests/send_ctrl_event.exe"
  # Each interrupt starts a Wine program of its own: fewer random ones.
  SOIL_INTERRUPT_RUNS=20)
if ((${#as_nobody[@]} > 0)); then
  mkdir -p "$nobody_home"
  chown nobody "$nobody_home"
  if [ -f "$nobody_home/wineprefix/system.reg" ] ||
    "${as_nobody[@]}" "${nobody_wine[@]}" WINEDLLOVERRIDES="mscoree,mshtml=" timeout 300 \
      wineboot -i </dev/null >build-win/wineboot-nobody.log 2>&1; then
    process_settings+=(SOIL_NOBODY_LAUNCHER="${nobody_wine[*]} wine")
  else
    echo "no Wine prefix could be made for nobody: the refused-access cases are skipped"
  fi
fi
process_report=build-win/process-tests.txt
if ! env "${process_settings[@]}" build-linux-ref/tests/process_tests --gtest_brief=1 </dev/null |
  tee "$process_report"; then
  mapfile -t failed_tests < <(sed -n 's/^\[  FAILED  \] \([A-Za-z0-9_/.]*\.[A-Za-z0-9_/]*\)\( (.*\)\{0,1\}$/\1/p' \
    "$process_report" | sort -u)
  ((${#failed_tests[@]})) || { echo "FAIL: the process tests failed and named no failed test"; exit 1; }
  echo "== Run once more under Wine, after failing once:"
  printf '  %s\n' "${failed_tests[@]}"
  for test_name in "${failed_tests[@]}"; do
    env "${process_settings[@]}" build-linux-ref/tests/process_tests --gtest_brief=1 \
      --gtest_filter="$test_name" </dev/null
  done
fi

echo "== At a real console"
bash tests/windows/run_windows_checks.sh build-win/make_user_soil_file.exe </dev/null
