#!/usr/bin/env bash
# Runs one end-to-end case: the program in a new empty folder, its standard
# input from the case's replies, and every output compared byte for byte.
#
# usage: run_case.sh CASE_DIR PROGRAM [LAUNCHER...]
#
# SOIL_CASE_VARIANT, when set, names a row of the case's `variants` table:
# the same case with other line ends or another file before the run.
#
# A case folder holds:
#   replies          standard input, exactly as piped to the program
#   file-name        (optional) the user soil file's name; soils.txt if absent
#   before           (optional) the user soil file before the run
#   expected-stdout  what the console shows
#   expected-stderr  (optional; empty when absent) the failure report, in
#                    which @DIR@ stands for the full path of the run folder
#   expected-status  the exit status
#   expected-file    (optional) the user soil file after the run; when absent,
#                    the run must leave no such file behind
# LAUNCHER, when given, runs the program (for example under an emulator);
# SOIL_RUN_DIR_PATH, when set, is a command that turns the run folder into
# the form the program shows for it.
set -u
case_dir=$(cd "$1" && pwd) || exit 2
program=$2
shift 2

. "$(dirname "${BASH_SOURCE[0]}")/case_folder.sh"
enter_run_folder "$case_dir" "${SOIL_CASE_VARIANT:-}"

"$@" "$program" <"$replies" >stdout 2>stderr
status=$?

dir_shown=$work
if [ -n "${SOIL_RUN_DIR_PATH:-}" ]; then
  dir_shown=$($SOIL_RUN_DIR_PATH "$work")
fi

failed=0
compare() { # name expected actual
  if ! cmp -s "$2" "$3"; then
    echo "FAIL $(basename "$case_dir"): $1 differs"
    diff <(od -c "$2") <(od -c "$3") | head -n 20
    failed=1
  fi
}

compare stdout "$case_dir/expected-stdout" stdout
if [ -f "$case_dir/expected-stderr" ]; then
  # The path is put in as it stands, whatever characters it holds.
  DIR="$dir_shown" perl -0777 -pe 's/\@DIR\@/$ENV{DIR}/g' "$case_dir/expected-stderr" >expected-stderr
else
  : >expected-stderr
fi
compare stderr expected-stderr stderr
expected_status=$(tr -d ' \r\n' <"$case_dir/expected-status")
if [ "$status" != "$expected_status" ]; then
  echo "FAIL $(basename "$case_dir"): exit status $status, expected $expected_status"
  failed=1
fi
if [ -n "$expected_file" ]; then
  if [ -f "$name" ]; then
    compare file "$expected_file" "$name"
  else
    echo "FAIL $(basename "$case_dir"): $name missing"
    failed=1
  fi
elif [ -e "$name" ]; then
  echo "FAIL $(basename "$case_dir"): $name should not exist"
  failed=1
fi
exit $failed
