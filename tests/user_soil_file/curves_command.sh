#!/usr/bin/env bash
# user_soil_file curves through the built programs, on a file that
# make_user_soil_file builds from tests/user_soil_file/curves/replies.txt (a
# loam, the loam without Ks, the loam without n): the table byte for byte,
# the CSV (CR LF) and the JSON byte for byte with their numbers cut to ten
# significant digits (their digits are checked by the unit tests), heads in
# pF and kPa, the notes, --material, and the statuses of a failure before
# and after the output began.
. "$(dirname "$0")/e2e_lib.sh"
data=$SOIL_SOURCE_DIR/tests/user_soil_file/curves
fresh_folder

# ten FILE: FILE with each number at no more than ten significant digits.
ten() {
  python3 -c '
import re, sys
text = open(sys.argv[1], "rb").read().decode()
number = re.compile(r"-?[0-9]+(\.[0-9]+)?([eE][-+]?[0-9]+)?")
sys.stdout.write(number.sub(lambda m: format(float(m.group()), ".10g"), text))
' "$1"
}

# The fixture of the unit tests is what make_user_soil_file makes.
run_program <"$data/replies.txt" >/dev/null || fail "make_user_soil_file failed on the replies"
same_bytes "the fixture" "$data/curves-soils.txt" curves-soils.txt
notes="curves-soils.txt:25: note: NOKS: no conductivities: saturated_hydraulic_conductivity is unknown (999.0)
curves-soils.txt:49: note: NORT: no curves: van_genuchten_n is unknown (999.0)
"

run_tool curves curves-soils.txt >out 2>err
expect_status "table" 0 $?
same_bytes "table" "$data/expected-table" out
same_text "table: notes" "$notes" err

# From a pipe into a pipe.
cat curves-soils.txt | run_tool curves - --format csv 2>err | cat >out
expect_status "csv" 0 "${PIPESTATUS[1]}"
ten out >out.ten
same_bytes "csv" "$data/expected-csv" out.ten
same_text "csv: notes" "${notes//curves-soils.txt/<stdin>}" err

run_tool curves curves-soils.txt --format json >out 2>err
expect_status "json" 0 $?
ten out >out.ten
same_bytes "json" "$data/expected-json" out.ten
same_text "json: notes" "$notes" err

# Heads in pF: a head of 0 is an empty cell and null; --pf-steps writes pF.
run_tool curves curves-soils.txt --material LOAM --heads 0,2,4.2 --head-unit pF --format csv >out 2>err
expect_status "pF heads" 0 $?
ten out >out.ten
same_text "pF heads" 'name,head,theta,se,k,fc_100,fc_330,pwp,aw_100,aw_330\r
LOAM,0,0.4292965209,0.9980014799,0.0002060521908,0.2421965192,0.1654154168,0.08838934376,0.1538071755,0.07702607303\r
LOAM,2,0.2421965192,0.4664673842,3.936145301e-07,0.2421965192,0.1654154168,0.08838934376,0.1538071755,0.07702607303\r
LOAM,4.2,0.08807395306,0.02861918484,1.587059338e-14,0.2421965192,0.1654154168,0.08838934376,0.1538071755,0.07702607303\r
' out.ten
run_tool curves curves-soils.txt --material LOAM --pf-steps 2.1 >out 2>err
expect_status "pF steps" 0 $?
same_text "pF steps" 'LOAM: fc_100 0.242197, fc_330 0.165415, pwp 0.0883893, aw_100 0.153807, aw_330 0.0770261 (cm3/cm3)
     head (pF)  theta (cm3/cm3)          se      k (cm/s)
             -             0.43           1     0.0002889
             0         0.429297    0.998001   0.000206052
           2.1         0.224248    0.415478   1.90487e-07
           4.2         0.088074   0.0286192   1.58706e-14
' out
run_tool curves curves-soils.txt --material LOAM --pf-steps 2.1 --format json >out 2>err
grep -q '{"head": null, "theta": 0.43, "se": 1, "k": 0.0002889}' out ||
  fail "pF steps: no null head at saturation: $(head -n 12 out)"

# Heads in kPa, written in kPa.
run_tool curves curves-soils.txt --material LOAM --heads 0,1,33,1500 --head-unit kPa >out 2>err
expect_status "kPa heads" 0 $?
same_text "kPa heads" 'LOAM: fc_100 0.242197, fc_330 0.165415, pwp 0.0883893, aw_100 0.153807, aw_330 0.0770261 (cm3/cm3)
    head (kPa)  theta (cm3/cm3)          se      k (cm/s)
             0             0.43           1     0.0002889
             1         0.406799    0.934088    6.0976e-05
            33         0.164484    0.245693   7.50436e-09
          1500        0.0882764   0.0291942   1.79082e-14
' out
same_text "kPa heads: no notes" '' err

# --material for a name the file lacks: status 2 once the report is
# written, whole, for the names it has.
run_tool curves curves-soils.txt --material NONE >out 2>err
expect_status "a name not in the file" 2 $?
same_text "a name not in the file: nothing" '' out
same_text "a name not in the file: its message" \
  "user_soil_file: curves-soils.txt: no material named 'NONE'\n" err
run_tool curves curves-soils.txt --material NONE --material NORT --format json >out 2>err
expect_status "a name not in the file, another in it" 2 $?
grep -c '"name": "NORT"' out | grep -qx 1 && tail -n 1 out | grep -qx ']' ||
  fail "a name not in the file, another in it: $(cat out)"
[ "$(tail -n 1 err)" = "user_soil_file: curves-soils.txt: no material named 'NONE'" ] ||
  fail "a name not in the file, another in it: $(cat err)"

# A material with errors is left out (status 1); a stop keeps what was
# written, with one line (status 2), as list and export.
sed -e '3s/1\.450/1.4x0/' curves-soils.txt >errors.txt
run_tool curves errors.txt --format csv >out 2>err
expect_status "a material with errors" 1 $?
grep -q '^LOAM,' out && fail "a material with errors: written"
[ "$(grep -c '^NOKS,' out)" = 9 ] || fail "a material with errors: the others: $(cat out)"
grep -qx 'errors.txt:1: error: LOAM: left out: the material has errors (user_soil_file check tells them)' err ||
  fail "a material with errors: $(cat err)"
cat errors.txt errors.txt >four-errors.txt
run_tool curves four-errors.txt --max-errors 1 >out 2>err
expect_status "stopped" 2 $?
[ "$(grep -c ': fc_100 ' out)" = 1 ] || fail "stopped: what it wrote: $(cat out)"
[ "$(tail -n 1 err)" = 'user_soil_file: four-errors.txt:75: too many errors; stopping (--max-errors sets the limit)' ] ||
  fail "stopped: $(cat err)"

# What is no user soil file, and options that are refused: one line, no output.
printf 'name,head\n' >table.csv
for args in "table.csv" "curves-soils.txt --heads 1,x" "curves-soils.txt --heads -1" \
  "curves-soils.txt --pf-steps 0.0001" "curves-soils.txt --heads 1 --pf-steps 1" \
  "curves-soils.txt --head-unit furlong" "curves-soils.txt --format xml"; do
  # The arguments are several words.
  # shellcheck disable=SC2086
  run_tool curves $args >out 2>err
  expect_status "curves $args" 2 $?
  [ -s out ] && fail "curves $args: standard output: $(head -c 200 out)"
  [ -s err ] || fail "curves $args: no message"
done
run_tool curves curves-soils.txt --heads 1,x >out 2>err
same_text "a head that is no number" "user_soil_file: --heads: 'x' is not a number\n" err

run_tool curves --help >out 2>err
for word in --material --heads --pf-steps --head-unit --format --max-preamble --max-errors \
  'cm,mm,m,hPa,kPa,MPa,bar,pF'; do
  grep -q -- "$word" out || fail "curves --help does not tell $word"
done

finish
