# Sourced by the configure tests: a build folder of their own, removed on
# exit, and the checks they share. Each test is run as
#   SCRIPT SOURCE_DIR CMAKE [CTEST]
set -u
source=$1
cmake=$2
ctest=${3:-}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
build=$work/build

fail() { # WHAT [LOG]
  echo "FAIL: $1"
  [ -n "${2:-}" ] && tail -n 40 "$2"
  exit 1
}

# configure WHAT ARGUMENTS...: configures $build from $source, or fails.
configure() {
  local what=$1
  shift
  "$cmake" -S "$source" -B "$build" "$@" >"$work/configure.log" 2>&1 ||
    fail "configure stops $what" "$work/configure.log"
}

# runs_the_example: the program built in $build writes the example's file.
runs_the_example() {
  mkdir "$work/run"
  (cd "$work/run" && "$build/make_user_soil_file" <"$source/examples/silty-sand.txt" >/dev/null) ||
    fail "the program does not run the example"
  cmp -s "$work/run/silty-sand-soils.txt" "$source/tests/make_user_soil_file/cases/example-silty-sand/expected-file" ||
    fail "the program does not write the example's file"
}

# incomplete_names PATTERN: the test command fails on suite.incomplete (the
# others need a whole build), and its message matches PATTERN.
incomplete_names() {
  "$ctest" --test-dir "$build" -R '^suite[.]incomplete$' --output-on-failure >"$work/ctest.log" 2>&1 &&
    fail "the test command passes with a part missing" "$work/ctest.log"
  grep -q "$1" "$work/ctest.log" ||
    fail "the failing test does not name what was left out" "$work/ctest.log"
}
