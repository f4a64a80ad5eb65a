#!/usr/bin/env bash
# A machine with the GoogleTest sources (/usr/src/googletest) but not the
# built package: find_package is told not to find it. Configure must build
# GoogleTest from the sources, with the tests on, and a test of the suite
# must build and pass.
#
# usage: googletest_from_sources.sh SOURCE_DIR CMAKE
# shellcheck source=configure_lib.sh
. "$(dirname "$0")/configure_lib.sh"

[ -f /usr/src/googletest/CMakeLists.txt ] || { echo "SKIP: no /usr/src/googletest here"; exit 0; }
configure "without the GoogleTest package" -DCMAKE_DISABLE_FIND_PACKAGE_GTest=ON
grep -q 'tests are off' "$work/configure.log" &&
  fail "configure turns the tests off although the sources are there" "$work/configure.log"
"$cmake" --build "$build" --parallel 4 --target schema_tests >"$work/build.log" 2>&1 ||
  fail "the unit tests do not build against GoogleTest built from its sources" "$work/build.log"
"$build/tests/schema_tests" --gtest_brief=1 >"$work/run.log" 2>&1 ||
  fail "the unit tests do not pass" "$work/run.log"
echo "GoogleTest built from /usr/src/googletest: unit tests built and passed"
