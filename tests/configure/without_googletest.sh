#!/usr/bin/env bash
# The README's first command on a machine without GoogleTest: find_package is
# told not to find the package, and the sources are looked for in an empty
# folder. Configure must succeed and say that the tests are off, the program
# must build and write the example's file, and the test command in that
# build must fail, naming the tests not built.
#
# usage: without_googletest.sh SOURCE_DIR CMAKE CTEST
# shellcheck source=configure_lib.sh
. "$(dirname "$0")/configure_lib.sh"

mkdir "$work/no-googletest"
configure "without GoogleTest" -DCMAKE_DISABLE_FIND_PACKAGE_GTest=ON \
  -DSOIL_GTEST_SOURCE_DIR="$work/no-googletest"
grep -q 'tests are off' "$work/configure.log" ||
  fail "configure does not say that the tests are off" "$work/configure.log"

"$cmake" --build "$build" --parallel --target make_user_soil_file >"$work/build.log" 2>&1 ||
  fail "the program is not built" "$work/build.log"
runs_the_example

incomplete_names 'GoogleTest not found'
echo "configure without GoogleTest: program built and run, tests off, suite.incomplete fails"
