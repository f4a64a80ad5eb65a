#!/usr/bin/env bash
# Writes a case's expected-* files from a run of the program, for a new case
# or after an intended change of behaviour. Review every byte before keeping
# them: the runner compares against these files exactly.
#
# usage: record_case.sh CASE_DIR PROGRAM
set -u
case_dir=$(cd "$1" && pwd) || exit 2
program=$(cd "$(dirname "$2")" && pwd)/$(basename "$2")
. "$(dirname "${BASH_SOURCE[0]}")/case_folder.sh"
enter_run_folder "$case_dir"
"$program" <"$case_dir/replies" >"$case_dir/expected-stdout" 2>stderr
echo $? >"$case_dir/expected-status"
rm -f "$case_dir/expected-stderr" "$case_dir/expected-file"
if [ -s stderr ]; then
  DIR="$work" perl -0777 -pe 's/\Q$ENV{DIR}\E/\@DIR\@/g' stderr >"$case_dir/expected-stderr"
fi
[ -f "$name" ] && cp "$name" "$case_dir/expected-file"
exit 0
