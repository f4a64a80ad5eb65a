#!/usr/bin/env bash
# Every file that make_user_soil_file writes to the end of a run checks
# with no error and exports exactly the values its records show: the files
# of the end-to-end cases (earlier content, LF-only lines and a last line
# without line end among them), and the files of random reply streams run
# through the real program. A run ended early leaves a block cut short,
# which check reports as an error.
. "$(dirname "$0")/e2e_lib.sh"
fresh_folder

# reads_clean WHAT FILE: check finds no error, and the CSV export renders
# back into the file's lines.
reads_clean() {
  run_tool check "$2" >check.out 2>check.err
  local status=$?
  if [ "$status" -ne 0 ] || grep -q ': error: ' check.out; then
    fail "$1: check exit status $status: $(head -n 5 check.out check.err)"
    return
  fi
  run_tool export "$2" --format csv >export.csv 2>export.err
  status=$?
  expect_status "$1: export" 0 "$status"
  round_trip "$2" || {
    # Under an emulator a start can fail on its own (a status other than
    # the comparison's 1, nothing said): once more before it counts.
    [ -n "${SOIL_LAUNCHER:-}" ] && [ "$status" -ne 1 ] && round_trip "$2"
  } || fail "$1: the export differs from the file (exit status $status):" \
    "$(cat round-trip.out round-trip.err)"
}

# round_trip FILE: the comparison of FILE with export.csv; sets `status`.
round_trip() {
  run_built "$SOIL_EXPORT_ROUND_TRIP" "$1" export.csv >round-trip.out 2>round-trip.err
  status=$?
  return "$status"
}

# Every file the end-to-end cases' complete runs write, their table rows
# (earlier content, LF-only lines, no final line end) included.
mkdir case-files
bash "$SOIL_SOURCE_DIR/tests/make_user_soil_file/expected_files.sh" case-files
cases=0
for case_file in case-files/*; do
  cp "$case_file" case-file.txt
  reads_clean "case $(basename "$case_file")" case-file.txt
  cases=$((cases + 1))
done
[ "$cases" -ge 12 ] || fail "only $cases end-to-end runs wrote a file to the end of a run"

# Random reply streams (the fuzzing's whole-run generator), each run in a
# new folder of its own; fewer under an emulator, where each start is slow.
runs=${SOIL_RANDOM_RUNS:-200}
[ -z "${SOIL_LAUNCHER:-}" ] || runs=${SOIL_RANDOM_RUNS:-60}
complete=0
interrupted=0
for ((seed = 1; seed <= runs; seed++)); do
  rm -rf run
  mkdir run
  run_built "$SOIL_REPLY_GENERATOR" "$seed" >run/replies
  (cd run && run_program <replies >stdout 2>stderr)
  status=$?
  [ -f run/soils.txt ] || continue
  if [ "$status" -eq 0 ]; then
    reads_clean "seed $seed" run/soils.txt
    complete=$((complete + 1))
  elif grep -q '!new soil name' run/soils.txt; then
    # Ended in a block: its block is cut short, unless the run ended at the
    # another-material question, after a whole block and its separator.
    run_tool check run/soils.txt >check.out 2>&1
    check_status=$?
    if [ "$check_status" -eq 1 ]; then
      grep -q ': error: the material block is cut short' check.out ||
        fail "seed $seed: an interrupted run, but: $(head -n 5 check.out)"
    elif [ "$check_status" -ne 0 ]; then
      fail "seed $seed: check exit status $check_status on an interrupted run"
    fi
    interrupted=$((interrupted + 1))
  fi
done
echo "random runs: $complete complete, $interrupted ended in a material"
[ "$complete" -gt 0 ] || fail "no random run was complete"

finish
