#!/usr/bin/env bash
# The README's first command on a machine without GoogleTest: find_package is
# told not to find the package, and the sources are looked for in an empty
# folder. Configure must succeed and say that the tests are off, the program must build and write the example's file, and
# the test command in that build must fail, naming the tests not built.
#
# usage: without_googletest.sh SOURCE_DIR CMAKE CTEST
set -u
source=$1
cmake=$2
ctest=$3
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
build=$work/build

fail() { # WHAT [LOG]
  echo "FAIL: $1"
  [ -n "${2:-}" ] && tail -n 40 "$2"
  exit 1
}

mkdir "$work/no-googletest"
"$cmake" -S "$source" -B "$build" -DCMAKE_DISABLE_FIND_PACKAGE_GTest=ON \
  -DSOIL_GTEST_SOURCE_DIR="$work/no-googletest" >"$work/configure.log" 2>&1 ||
  fail "configure stops without GoogleTest" "$work/configure.log"
grep -q 'tests are off' "$work/configure.log" ||
  fail "configure does not say that the tests are off" "$work/configure.log"

"$cmake" --build "$build" --parallel --target make_user_soil_file >"$work/build.log" 2>&1 ||
  fail "the program is not built" "$work/build.log"
mkdir "$work/run"
(cd "$work/run" && "$build/make_user_soil_file" <"$source/examples/silty-sand.txt" >/dev/null) ||
  fail "the program does not run the example"
cmp -s "$work/run/silty-sand-soils.txt" "$source/tests/e2e/cases/example-silty-sand/expected-file" ||
  fail "the program does not write the example's file"

# Only the test that stands for what is missing: the others need a full build.
"$ctest" --test-dir "$build" -R '^suite[.]incomplete$' --output-on-failure >"$work/ctest.log" 2>&1 &&
  fail "the test command passes without the GoogleTest tests" "$work/ctest.log"
grep -q 'GoogleTest not found' "$work/ctest.log" ||
  fail "the failing test does not name the tests left out" "$work/ctest.log"
echo "configure without GoogleTest: program built and run, tests off, suite.incomplete fails"
