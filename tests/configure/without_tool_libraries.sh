#!/usr/bin/env bash
# The README's commands on a machine without the libraries of
# user_soil_file (here: looked for in an empty folder). Configure must warn
# once, naming the missing libraries and the install line; the whole build
# must succeed without any target that needs them; the program must run the
# example; and the test command must fail on suite.incomplete, naming
# user_soil_file.
#
# usage: without_tool_libraries.sh SOURCE_DIR CMAKE CTEST
# shellcheck source=configure_lib.sh
. "$(dirname "$0")/configure_lib.sh"

mkdir "$work/no-libraries"
configure "without the libraries" -DSOIL_TOOL_INCLUDE_ROOT="$work/no-libraries"
# CMake wraps a warning's lines: read the log as one line.
said=$(tr -s ' \n' '  ' <"$work/configure.log")
[ "$(grep -o 'user_soil_file is not built' <<<"$said" | wc -l)" -eq 1 ] ||
  fail "configure does not warn exactly once" "$work/configure.log"
grep -q "missing CLI11, nlohmann-json, Eigen, Boost.Math" <<<"$said" ||
  fail "the warning does not name the missing libraries" "$work/configure.log"
grep -q "apt-get install libcli11-dev nlohmann-json3-dev libeigen3-dev libboost-dev" <<<"$said" ||
  fail "the warning does not give the install line" "$work/configure.log"

"$cmake" --build "$build" --parallel 4 >"$work/build.log" 2>&1 ||
  fail "the build fails without the libraries" "$work/build.log"
for target in soil_science soil_fit soil_sheets soil_file soil_plot soil_tool user_soil_file tool_tests; do
  "$cmake" --build "$build" --target "$target" >/dev/null 2>&1 &&
    fail "the target $target exists although its libraries are missing"
done
runs_the_example

incomplete_names 'user_soil_file (missing CLI11'
echo "configure without the libraries: warned once, built without user_soil_file, suite.incomplete fails"
