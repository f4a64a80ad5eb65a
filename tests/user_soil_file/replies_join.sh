#!/usr/bin/env bash
# user_soil_file replies joining tables by name: a lab table and a table of
# fitted parameters make one stream that make_user_soil_file builds a file
# from; a name missing from a table, a name twice and a value that two
# tables give differently stop it with one message and no stream; a
# measured value beats a fitted one, a fitted one an estimate.
. "$(dirname "$0")/e2e_lib.sh"
fresh_folder
set -o pipefail
printf 'name,sand,silt,clay,bulk_density\r\nSM01,0.82,0.12,0.06,1.49\r\nLOAM,0.40,0.40,0.20,1.30\r\n' >lab.csv
printf 'name,residual_water_content,maximum_water_content,bubbling_pressure_head,van_genuchten_n\n' >fit.csv
printf 'LOAM,0.05,0.40,30,1.5\nSM01,0.026,0.408,2310,1.5\n' >>fit.csv

# field FILE LINE: the value field of a line of the built file, trimmed.
field() { sed -n "$2p" "$1" | cut -c1-22 | tr -d ' '; }

run_tool replies --from lab.csv --from - --file soils.txt <fit.csv >replies.txt
status=$?
[ "$status" -eq 0 ] || fail "join: exit status $status"
run_program <replies.txt >/dev/null 2>&1 || fail "join: make_user_soil_file failed"
# In the first table's order: SM01 first, its block's records 1 to 23.
[ "$(field soils.txt 1)" = SM01 ] || fail "join: first material $(field soils.txt 1)"
[ "$(field soils.txt 3)" = 1.490 ] || fail "join: SM01's bulk density $(field soils.txt 3)"
[ "$(field soils.txt 16)" = 2310.0 ] || fail "join: SM01's bubbling head $(field soils.txt 16)"
[ "$(field soils.txt 18)" = 0.820 ] || fail "join: SM01's sand $(field soils.txt 18)"
[ "$(field soils.txt 25)" = LOAM ] || fail "join: second material $(field soils.txt 25)"
[ "$(field soils.txt 38)" = 0.050 ] || fail "join: LOAM's residual water $(field soils.txt 38)"
[ "$(field soils.txt 41)" = 1.500 ] || fail "join: LOAM's n $(field soils.txt 41)"

# refused WHAT EXPECTED_MESSAGE ARGUMENTS...: exit 2, the message, no stream.
refused() {
  local what=$1 expected=$2
  shift 2
  run_tool replies --file soils.txt "$@" >stdout 2>stderr
  local status=$?
  [ "$status" -eq 2 ] || fail "$what: exit status $status"
  [ -s stdout ] && fail "$what: a reply stream was written"
  local actual
  actual=$(tr -d '\r' <stderr)
  [ "$actual" = "$expected" ] || fail "$what: '$actual', expected '$expected'"
}

printf 'name,van_genuchten_n\nSM01,1.5\n' >one.csv
refused "missing" "lab.csv:3:1: error: the material 'LOAM' of lab.csv is not in one.csv (--allow-missing builds it from the tables that have it)" \
  --from lab.csv --from one.csv
run_tool replies --file soils.txt --from lab.csv --from one.csv --allow-missing >allowed.txt ||
  fail "allow missing: exit status $?"
[ "$(grep -c . allowed.txt)" = 49 ] || fail "allow missing: not two materials"

printf 'name,bulk_density\nSM01,1.490\nLOAM,1.31\n' >density.csv
refused "conflict" "density.csv:3:2: error: the bulk_density of 'LOAM' is 1.30 in lab.csv row 3 column 5 and 1.31 in density.csv row 3 column 2" \
  --from lab.csv --from density.csv
printf 'name,bulk_density\nSM01,1.490\nLOAM,1.3\n' >same.csv
run_tool replies --file soils.txt --from lab.csv --from same.csv >/dev/null ||
  fail "1.30 and 1.3 do not agree"

printf 'name,clay\nSM01,0.06\nLOAM,0.2\nSM01,0.06\n' >twice.csv
refused "twice" "twice.csv:4:1: error: the name 'SM01' stands twice in twice.csv, first in row 2" \
  --from lab.csv --from twice.csv
refused "standard input twice" "user_soil_file: --from -: standard input can be read as one table only" \
  --from - --from - </dev/null

# The README's pipeline on a lab sheet that measured Ks, theta_s and theta_r
# of the loam: the measured values are written, the estimates set aside,
# a note each; the dense silt's theta_s, not measured, is the estimate
# held to its porosity (1 - 1.95 / 2.65).
printf 'name,sand,silt,clay,bulk_density,Ks,theta_s,theta_r\nLOAM,0.40,0.40,0.20,1.45,0.0005,0.41,0.07\nDS,0.05,0.85,0.10,1.95,,,\n' >measured.csv
rm -f soils.txt
run_tool estimate measured.csv --format csv 2>/dev/null |
  run_tool replies --from - --from measured.csv --file soils.txt --estimate 2>notes.txt |
  run_program >/dev/null
expect_status "measured beats estimated" 0 $?
same_text "measured beats estimated: the notes" "measured.csv:2:6: note: the saturated_hydraulic_conductivity of 'LOAM' is the measured 0.0005; the estimate 0.000155183 in <stdin> row 2 column 2 is set aside
measured.csv:2:8: note: the residual_water_content of 'LOAM' is the measured 0.07; the estimate 0.085 in <stdin> row 2 column 3 is set aside
measured.csv:2:7: note: the maximum_water_content of 'LOAM' is the measured 0.41; the estimate 0.392 in <stdin> row 2 column 4 is set aside
" notes.txt
[ "$(field soils.txt 13)" = 0.000500000 ] || fail "measured Ks: $(field soils.txt 13)"
[ "$(field soils.txt 14)" = 0.070 ] || fail "measured theta_r: $(field soils.txt 14)"
[ "$(field soils.txt 15)" = 0.410 ] || fail "measured theta_s: $(field soils.txt 15)"
[ "$(field soils.txt 16)" = 132.2 ] || fail "estimated bubbling head: $(field soils.txt 16)"
[ "$(field soils.txt 39)" = 0.264 ] || fail "theta_s held to the porosity: $(field soils.txt 39)"
run_tool check --strict soils.txt >/dev/null 2>&1 || fail "measured beats estimated: check fails"

# Two measured tables that disagree stay an error, whatever the estimate.
printf 'name,Ks\nLOAM,0.0006\nDS,\n' >other.csv
run_tool estimate measured.csv --format csv 2>/dev/null >estimated.csv
refused "two measured values" "other.csv:2:2: error: 'Ks': the saturated_hydraulic_conductivity of 'LOAM' is 0.0005 in measured.csv row 2 column 6 and 0.0006 in other.csv row 2 column 2" \
  --from estimated.csv --from measured.csv --from other.csv

# A fit beats an estimate, and an export counts as measured.
run_tool fit "$SOIL_SOURCE_DIR/examples/points.csv" --format csv >fitted.csv 2>/dev/null
run_tool estimate "$SOIL_SOURCE_DIR/examples/lab.csv" --format csv >lab-estimates.csv
run_tool replies --from lab-estimates.csv --from fitted.csv --from "$SOIL_SOURCE_DIR/examples/lab.csv" \
  --file fitted-soils.txt >fitted-replies.txt 2>fitted-notes.txt
expect_status "a fit over an estimate" 0 $?
grep -qxF "fitted.csv:4:3: note: the residual_water_content of 'SAND' is the fit 0.000; the estimate 0.055 in lab-estimates.csv row 4 column 3 is set aside" fitted-notes.txt ||
  fail "a fit over an estimate: $(head -n 3 fitted-notes.txt)"
run_program <fitted-replies.txt >/dev/null 2>&1 || fail "a fit over an estimate: make_user_soil_file failed"
run_tool export fitted-soils.txt --format csv >exported.csv
run_tool replies --from lab-estimates.csv --from exported.csv --file again.txt >again.txt 2>again-notes.txt
expect_status "an export over an estimate" 0 $?
grep -qF "exported.csv:2:15: note: the maximum_water_content of 'LOAM' is the measured 0.436; the estimate 0.392" again-notes.txt ||
  fail "an export over an estimate: $(head -n 3 again-notes.txt)"

finish
