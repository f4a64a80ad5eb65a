#!/usr/bin/env bash
# user_soil_file replies joining tables by name: a lab table and a table of
# fitted parameters make one stream that make_user_soil_file builds a file
# from; a name missing from a table, a name twice and a value that two
# tables give differently stop it with one message and no stream.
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

finish
