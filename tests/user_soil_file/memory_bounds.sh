#!/usr/bin/env bash
# What fit and plot hold, and memory that runs out anyway: --max-points
# counts the points of a whole table (fit, plot --points); --max-materials
# the materials plot draws, those of --material alone where it is given.
# Under a limit of address space (ulimit -v, in a subshell) fit and plot
# fed without end stop with one line, "out of memory", and exit status 2,
# while estimate, which streams, reports a large table whole; a file that
# would be read a block ahead is read on where no thread can start.
. "$(dirname "$0")/e2e_lib.sh"
fresh_folder

run_program <"$SOIL_SOURCE_DIR/examples/silty-sand.txt" >/dev/null
soil=silty-sand-soils.txt

# expect_refusal WHAT STATUS MESSAGE: the last run (out, err) ended with
# STATUS, nothing on standard output, MESSAGE alone on standard error, and
# no picture written.
expect_refusal() {
  expect_status "$1" "$2" "$run_status"
  [ -s out ] && fail "$1: standard output: $(head -c 200 out)"
  same_text "$1: its message" "$3" err
  [ -e drawn.svg ] && fail "$1: a picture written"
  rm -f drawn.svg
}

# --- --max-points ---------------------------------------------------------
# Three samples of five points, their rows in turn: 15 points on lines 2 to
# 16, no sample more than 5.
{
  echo name,head,theta
  for point in 0,0.45 30,0.41 300,0.30 3000,0.18 15000,0.11; do
    for name in A B SM01; do echo "$name,$point"; done
  done
} >points.csv
for command in "fit points.csv" "plot $soil --points points.csv --out drawn.svg"; do
  for most in 15 0; do
    # The command is several words.
    # shellcheck disable=SC2086
    run_tool $command --max-points $most >out 2>err
    run_status=$?
    expect_status "$command --max-points $most" 0 $run_status
    grep -q max-points err && fail "$command --max-points $most: $(cat err)"
    rm -f drawn.svg
  done
  # shellcheck disable=SC2086
  run_tool $command --max-points 14 >out 2>err
  run_status=$?
  case $command in
  fit*) message="points.csv:16: error: more than 14 points in the table (--max-points sets the limit)\n" ;;
  *) message="user_soil_file: points.csv:16: more than 14 points in the table (--max-points sets the limit)\n" ;;
  esac
  expect_refusal "$command --max-points 14" 2 "$message"
done

# --- --max-materials --------------------------------------------------------
# materials N FILE: N materials of the example, all named SM01.
materials() {
  yes "$(cat "$soil")" | head -n $((24 * $1)) >"$2"
}
sed -e '1s/^SM01/SM02/' "$soil" >second.txt
sed -e '1s/^SM01/SM03/' "$soil" >third.txt
cat "$soil" second.txt third.txt >three.txt
run_tool plot three.txt --max-materials 3 --out drawn.svg >out 2>err
expect_status "three materials, at most 3" 0 $?
rm -f drawn.svg
run_tool plot three.txt --max-materials 2 --out drawn.svg >out 2>err
run_status=$?
expect_refusal "three materials, at most 2" 2 \
  "user_soil_file: three.txt:49: more than 2 materials, more than a picture shows: choose those to draw with --material (--max-materials sets the limit)\n"
# Only the materials chosen count.
run_tool plot three.txt --max-materials 1 --material SM02 --out drawn.svg >out 2>err
expect_status "one material of three chosen, at most 1" 0 $?
grep -q '>SM02</text>' drawn.svg || fail "--material SM02: no label SM02"
grep -q '>SM01</text>' drawn.svg && fail "--material SM02: SM01 drawn too"
rm -f drawn.svg
# The default: 1,000.
materials 1000 thousand.txt
run_tool plot thousand.txt --out drawn.svg >out 2>err
expect_status "1,000 materials" 0 $?
rm -f drawn.svg
materials 1001 more.txt
run_tool plot more.txt --out drawn.svg >out 2>err
run_status=$?
expect_refusal "1,001 materials" 2 \
  "user_soil_file: more.txt:24001: more than 1000 materials, more than a picture shows: choose those to draw with --material (--max-materials sets the limit)\n"
run_tool plot more.txt --max-materials 0 --out drawn.svg >out 2>err
expect_status "1,001 materials, --max-materials 0" 0 $?
rm -f drawn.svg

# --- Memory that runs out -------------------------------------------------------
if [ -n "${SOIL_LAUNCHER:-}" ]; then
  echo "memory_bounds: the address space of a program under an emulator is the emulator's; the memory limits skipped"
  finish
fi
# The least address space, in MiB, in which check reads the example: about
# what the program takes to start.
least=
for mib in $(seq 4 64); do
  if (ulimit -v $((mib * 1024)) && run_tool check "$soil" >/dev/null 2>&1); then
    least=$mib
    break
  fi
done
if [ -z "$least" ]; then
  echo "memory_bounds: check does not run in 64 MiB of address space here (a sanitizer's build?); the memory limits skipped"
  finish
fi

# under MIB COMMAND...: the command within MIB MiB of address space, its
# standard input this shell's, outputs to out and err; run_status its status.
under() {
  local mib=$1
  shift
  (
    ulimit -v $((mib * 1024))
    exec timeout 120 "$@"
  ) >out 2>err
  run_status=$?
}

# Fed without end, each command holds more and more, and stops where the
# memory runs out.
limit=$((least + 48))
# estimate reads a row at a time and holds its report back beyond 4 MiB
# in a temporary file: 20,000 samples of JSON (55 MB) within the limit.
under $limit "$SOIL_TOOL" estimate - --format json < <(echo name,sand,silt,clay,bulk_density
  yes A,0.4,0.4,0.2,1.45 | head -n 20000)
expect_status "estimate of 20,000 samples within the limit" 0 "$run_status"
[ "$(grep -c '"name": "A"' out)" -eq 20000 ] || fail "estimate: not 20,000 samples in its report"
tail -c 3 out | od -c | grep -q ']  \\n' || fail "estimate: the report does not end whole"
under $limit "$SOIL_TOOL" fit - --max-points 0 < <(echo name,head,theta; yes A,10,0.3)
expect_refusal "fit, without end" 2 "user_soil_file: out of memory\n"
under $limit "$SOIL_TOOL" plot - --max-materials 0 --out drawn.svg < <(yes "$(cat "$soil")")
expect_refusal "plot, without end" 2 "user_soil_file: out of memory\n"
under $limit "$SOIL_TOOL" plot "$soil" --points - --max-points 0 --out drawn.svg \
  < <(echo name,head,theta; yes SM01,10,0.3)
expect_refusal "plot --points, without end" 2 "user_soil_file: out of memory\n"

# A file of 5 MB, past the 4 MiB after which it is read a block ahead, in
# too little memory for the reading thread's stack: read on without it.
materials 4000 large.txt
run_tool check large.txt >expected 2>&1
expected_status=$?
under $((least + 2)) "$SOIL_TOOL" check large.txt
expect_status "check of 5 MB, no room for a thread" $expected_status "$run_status"
same_bytes "check of 5 MB, no room for a thread" expected out

finish
