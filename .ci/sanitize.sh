#!/usr/bin/env bash
# The whole test suite under AddressSanitizer and UndefinedBehaviorSanitizer:
#  - installs the tools a fresh Debian 12 machine lacks;
#  - configures build-asan/ with SOIL_SANITIZE=ON (every target, the program
#    the end-to-end cases run included) and builds it;
#  - runs every CTest test there, stopping a test at its first report;
#  - fails when any test fails or any sanitizer wrote a report, even one a
#    test did not notice (the reports go to build-asan/sanitizer-reports/).
#
# usage: .ci/sanitize.sh
set -euo pipefail

cd "$(dirname "$0")/.."
root=$(pwd)
build=$root/build-asan

. .ci/packages.sh
install_missing cmake make g++ libgtest-dev "${SOIL_TOOL_PACKAGES[@]}" "${SOIL_TEST_PACKAGES[@]}"

echo "== configuring and building build-asan/ with the sanitizers"
cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DSOIL_SANITIZE=ON
cmake --build "$build" -j"$(nproc)"

reports=$build/sanitizer-reports
rm -rf "$reports"
mkdir -p "$reports"
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1:log_path=$reports/asan
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1:log_path=$reports/ubsan

echo "== running the tests in build-asan/"
status=0
ctest --test-dir "$build" --output-on-failure -j"$(nproc)" || status=$?

if compgen -G "$reports/*" >/dev/null; then
  echo "== sanitizer reports:"
  for report in "$reports"/*; do
    echo "--- $report"
    cat "$report"
  done
  status=1
fi
if ((status != 0)); then
  echo "== FAILED under the sanitizers"
  exit 1
fi
echo "== all tests passed under the sanitizers, no reports"
