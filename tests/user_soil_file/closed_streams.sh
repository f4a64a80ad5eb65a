#!/usr/bin/env bash
# Every command of user_soil_file started with standard output or standard
# error closed (>&-, 2>&-). Output closed: a command whose output goes there
# fails with one line and status 2 before it reads anything (its input a
# FIFO that nobody writes, which an open would wait on for ever); plot
# --out FILE needs no standard output. Error closed: the command writes the
# same bytes to standard output, with the same status, as when its messages
# go to /dev/null: no file it opens takes the place of standard error, the
# temporary file of replies beyond 4 MiB among them.
. "$(dirname "$0")/e2e_lib.sh"
fresh_folder

if [ -n "${SOIL_LAUNCHER:-}" ]; then
  echo "closed_streams: a closed descriptor is a POSIX one; skipped under an emulator"
  exit 0
fi

src=$SOIL_SOURCE_DIR
run_program <"$src/examples/silty-sand.txt" >/dev/null
mv silty-sand-soils.txt soils.txt
cp "$src/examples/lab.csv" "$src/examples/points.csv" .
mkfifo never.fifo
# A table whose replies pass the 4 MiB held in memory, with a column that
# is ignored: its note comes at the end, after the temporary file is made.
loam_table 30000 depth 10 >many.csv

# Each command, INPUT standing for the file it reads.
commands=(
  'check INPUT'
  'list INPUT'
  'export INPUT --format csv'
  'export INPUT --format json'
  'classify 0.4 0.4 0.2'
  'replies --from INPUT --file x.txt --estimate'
  'plot INPUT'
  'plot INPUT --out -'
  'fit INPUT'
  'estimate INPUT'
)
# The input of each command by its first word.
input_of() {
  case $1 in
  replies | estimate) echo lab.csv ;;
  fit) echo points.csv ;;
  *) echo soils.txt ;;
  esac
}

# run WORDS INPUT REDIRECTION: the command with INPUT for INPUT (- reads
# standard input from the file the command reads, so that the command
# opens no file before it writes), standard output to out and standard
# error to err unless REDIRECTION closes one; sets `status`.
run() {
  local words=${1//INPUT/$2}
  local stdin=/dev/null
  [ "$2" != - ] || stdin=$(input_of "${1%% *}")
  # shellcheck disable=SC2086
  case $3 in
  out) timeout 20 "$SOIL_TOOL" $words <"$stdin" >&- 2>err ;;
  err) timeout 20 "$SOIL_TOOL" $words <"$stdin" >out 2>&- ;;
  none) timeout 20 "$SOIL_TOOL" $words <"$stdin" >out 2>/dev/null ;;
  esac
  status=$?
}

closed_out="user_soil_file: cannot write to standard output: it is closed\n"
for command in "${commands[@]}"; do
  # Standard output closed: refused before the input is opened.
  run "$command" never.fifo out
  expect_status "$command >&-" 2 "$status"
  same_text "$command >&-: standard error" "$closed_out" err
  # Standard error closed: what a run with it shows, and its status.
  run "$command" - none
  expected_status=$status
  mv out expected
  run "$command" - err
  expect_status "$command 2>&-" "$expected_status" "$status"
  same_bytes "$command 2>&-: standard output" expected out
done

# Beyond 4 MiB, in the temporary file, the table from standard input.
input_of() { echo many.csv; }
command='replies --from INPUT --file x.txt'
run "$command" - out
expect_status "replies of 30,000 rows >&-" 2 "$status"
same_text "replies of 30,000 rows >&-: standard error" "$closed_out" err
run "$command" - none
expect_status "replies of 30,000 rows" 0 "$status"
[ "$(stat -c %s out)" -gt $((4 * 1024 * 1024)) ] || fail "the replies of 30,000 rows are not beyond 4 MiB"
mv out expected
run "$command" - err
expect_status "replies of 30,000 rows 2>&-" 0 "$status"
same_bytes "replies of 30,000 rows 2>&-: standard output" expected out

# plot --out FILE writes no standard output.
"$SOIL_TOOL" plot soils.txt --out closed.svg >&- 2>err
expect_status "plot --out FILE >&-" 0 $?
same_text "plot --out FILE >&-: standard error" '' err
"$SOIL_TOOL" plot soils.txt --out expected.svg
same_bytes "plot --out FILE >&-: the picture" expected.svg closed.svg
# ... but /dev/stdout is standard output.
"$SOIL_TOOL" plot soils.txt --out /dev/stdout >&- 2>err
expect_status "plot --out /dev/stdout >&-" 2 $?
same_text "plot --out /dev/stdout >&-: standard error" "$closed_out" err

finish
