#!/usr/bin/env bash
# A machine with the GoogleTest sources (/usr/src/googletest) but not the
# built package: find_package is told not to find it. Configure must build
# GoogleTest from the sources, with the tests on, and a test of the suite
# must build and pass.
#
# usage: googletest_from_sources.sh SOURCE_DIR CMAKE
set -u
source=$1
cmake=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
build=$work/build

fail() { # WHAT [LOG]
  echo "FAIL: $1"
  [ -n "${2:-}" ] && tail -n 40 "$2"
  exit 1
}

[ -f /usr/src/googletest/CMakeLists.txt ] || { echo "SKIP: no /usr/src/googletest here"; exit 0; }
"$cmake" -S "$source" -B "$build" -DCMAKE_DISABLE_FIND_PACKAGE_GTest=ON >"$work/configure.log" 2>&1 ||
  fail "configure stops" "$work/configure.log"
grep -q 'tests are off' "$work/configure.log" &&
  fail "configure turns the tests off although the sources are there" "$work/configure.log"
"$cmake" --build "$build" --parallel 4 --target unit_tests >"$work/build.log" 2>&1 ||
  fail "the unit tests do not build against GoogleTest built from its sources" "$work/build.log"
"$build/tests/unit_tests" --gtest_brief=1 >"$work/run.log" 2>&1 ||
  fail "the unit tests do not pass" "$work/run.log"
echo "GoogleTest built from /usr/src/googletest: unit tests built and passed"
