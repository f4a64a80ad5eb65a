#!/usr/bin/env bash
# Bad tables for user_soil_file replies: one message naming the row and
# column, exit status 2, and no reply stream at all, so that nothing is
# built from it.
. "$(dirname "$0")/e2e_lib.sh"
fresh_folder
set -o pipefail
header="name,sand,silt,clay,bulk_density"
good="SM01,0.82,0.12,0.06,1.49"
# table | expected message (standard error, line ends dropped)
cases=(
  "name,BD (cm/d)\nSM01,1\n|bad.csv:1:2: error: 'BD (cm/d)': a bulk density cannot be in cm/d"
  "$header\n$good\n,0.4,0.4,0.2,1.3\n|bad.csv:3:1: error: the material has no name"
  "$header\n$good\nSM002,0.4,0.4,0.2,1.3\n|bad.csv:3:1: error: the name 'SM002' is five characters; a name holds 4; give --column name=HEADER for another column, or --short-names"
  "$header\n$good\nSM02,0.4,0.4,0.2,1.3x\n|bad.csv:3:5: error: '1.3x' is not a number"
  "$header\n$good\nSM02,0.5,0.4,0.2,1.3\n|bad.csv:3:2: error: sand, silt and clay add up to 1.1, not 1 within 0.01"
  "name,classification\nSM01,88\n|bad.csv:2:2: error: 88 asks the dialogue for help instead"
  "name,specific_heat\nSM01,8888.0002\n|bad.csv:2:2: error: 8888.0002 is 8888 in single precision, which asks the dialogue for help instead"
  "$header\n$good\nSM02,0.84,0.10,0.06,2.9\n|bad.csv:3:5: error: bulk density 2.9 g/cm3 is not below the intrinsic density 2.65 g/cm3: no porosity can be estimated"
  "name,maximum_water_content,clay,sand,silt\nSM02,0.05,0.2,0.4,0.4\n|bad.csv:2:2: error: maximum water content 0.05 is not above the Rosetta 3 residual water content 0.089: no residual water content can be estimated"
  # A value its field would show as asterisks, named with the field's
  # width; 1/alpha beyond any head, at the alpha; an estimate that its
  # field shows outside its range.
  "name,classification\nSM01,1000\n|bad.csv:2:2: error: classification 1000 is too wide for its field of 3 characters (I3): the file would show asterisks"
  "name,specific_heat\nSM01,12000\n|bad.csv:2:2: error: specific_heat 12000 is too wide for its field of 7 characters (F7.2): the file would show asterisks"
  "name,bubbling_pressure_head\nSM01,150000\n|bad.csv:2:2: error: bubbling_pressure_head 150000 is too wide for its field of 7 characters (F7.1): the file would show asterisks"
  "name,alpha\nSM01,1e-7\n|bad.csv:2:2: error: alpha 1e-7 /cm: bubbling_pressure_head 1/alpha = 1e+07 is too wide for its field of 7 characters (F7.1): the file would show asterisks"
  "name,depth,alpha\nSM01,5,1e-45\n|bad.csv:2:3: error: alpha 1e-45 /cm: 1/alpha is beyond any head, and no bubbling_pressure_head can be given"
  "name,alpha\nSM01,5e-324\n|bad.csv:2:2: error: alpha 5e-324 /cm: 1/alpha is beyond any head, and no bubbling_pressure_head can be given"
  "name,porosity\nSM01,0.9999\n|bad.csv:2:2: error: bulk_density estimated as 0.000265 rounds to 0.000 in its field (F8.3), outside its range (above 0): no estimate is written"
  # A name twice in one table, padded or not, by both rows.
  "$header\n$good\nSM02,0.4,0.4,0.2,1.3\nSM01  ,0.4,0.4,0.2,1.3\n|bad.csv:4:1: error: the name 'SM01' stands twice in bad.csv, first in row 2"
  # Control bytes escaped; the line ends of an old Mac.
  "name,porosity\nSM01,0.45\x1b[2J\n|bad.csv:2:2: error: '0.45\\x1b[2J' is not a number"
  "$header\r$good\r|bad.csv:1: error: line ends are CR only; save it with LF or CR LF line ends"
  # A problem in the last row of many: still no reply at all.
  "$header\n$(for i in $(seq -w 0 999); do printf 'S%s,0.4,0.4,0.2,1.3\\n' "$i"; done)S99,0.4,0.4,0.2,x\n|bad.csv:1002:5: error: 'x' is not a number"
)
for entry in "${cases[@]}"; do
  table=${entry%%|*}
  expected=${entry#*|}
  printf "$table" >bad.csv
  rm -f soils.txt
  run_tool replies --from bad.csv --file soils.txt --estimate >stdout 2>stderr
  status=$?
  [ "$status" -eq 2 ] || { echo "FAIL: exit status $status for: $expected"; failures=$((failures + 1)); }
  [ -s stdout ] && { echo "FAIL: a reply stream for: $expected"; failures=$((failures + 1)); }
  actual=$(tr -d '\r' <stderr)
  [ "$actual" = "$expected" ] || { echo "FAIL: '$actual', expected '$expected'"; failures=$((failures + 1)); }
  # Piped on, nothing is built.
  run_tool replies --from bad.csv --file soils.txt --estimate 2>/dev/null | run_program >/dev/null 2>&1
  [ -e soils.txt ] && { echo "FAIL: a file was built for: $expected"; failures=$((failures + 1)); }
done

# Every bad cell is told, each at its row and column, and still no reply.
printf '\xEF\xBB\xBFline,clay,silt,sand,name\r\n1,6,12,82,SM01\r\n' >bad.csv
run_tool replies --from bad.csv --file soils.txt --estimate >stdout 2>stderr
status=$?
expected="bad.csv:2:2: error: '6' is above 1: are these percents? give --percent or a header unit
bad.csv:2:3: error: '12' is above 1: are these percents? give --percent or a header unit
bad.csv:2:4: error: '82' is above 1: are these percents? give --percent or a header unit"
[ "$status" -eq 2 ] && [ ! -s stdout ] && [ "$(tr -d '\r' <stderr)" = "$expected" ] ||
  { echo "FAIL: every bad cell: status $status, '$(cat stderr)'"; failures=$((failures + 1)); }

# The class averages have a domain of their own.
printf 'name,maximum_water_content,clay,sand,silt\nSM02,0.05,0.2,0.4,0.4\n' >bad.csv
run_tool replies --from bad.csv --file soils.txt --estimate --estimator class-averages >stdout 2>stderr
status=$?
expected="bad.csv:2:2: error: maximum water content 0.05 is not above the class average residual water content 0.078: no residual water content can be estimated"
[ "$status" -eq 2 ] && [ ! -s stdout ] && [ "$(tr -d '\r' <stderr)" = "$expected" ] ||
  { echo "FAIL: class averages below theta_r: status $status, '$(cat stderr)'"; failures=$((failures + 1)); }

# Values on the command line are named by their option.
run_tool replies --file soils.txt --name SM01 --specific-heat 8888 >stdout 2>stderr
status=$?
expected="user_soil_file: --specific-heat: 8888 is 8888 in single precision, which asks the dialogue for help instead"
[ "$status" -eq 2 ] && [ ! -s stdout ] && [ "$(tr -d '\r' <stderr)" = "$expected" ] ||
  { echo "FAIL: --specific-heat 8888: status $status, '$(cat stderr)'"; failures=$((failures + 1)); }
run_tool replies --file soils.txt --name SM01 --classification 1000 >stdout 2>stderr
status=$?
expected="user_soil_file: --classification: classification 1000 is too wide for its field of 3 characters (I3): the file would show asterisks"
[ "$status" -eq 2 ] && [ ! -s stdout ] && [ "$(tr -d '\r' <stderr)" = "$expected" ] ||
  { echo "FAIL: --classification 1000: status $status, '$(cat stderr)'"; failures=$((failures + 1)); }
# An estimate from a value outside its estimator's domain.
run_tool replies --file soils.txt --name X2 --sand 0.84 --silt 0.10 --clay 0.06 --bulk-density 1580 \
  --estimate >stdout 2>stderr
status=$?
expected="user_soil_file: --bulk-density: 1580 g/cm3 is above any soil's: denser than the solids of mineral soils (at most 3 g/cm3); in kg/m3 it would be 1.58 g/cm3"
[ "$status" -eq 2 ] && [ ! -s stdout ] && [ "$(tr -d '\r' <stderr)" = "$expected" ] ||
  { echo "FAIL: --bulk-density 1580: status $status, '$(cat stderr)'"; failures=$((failures + 1)); }
run_tool replies --file soils.txt --sand 0.5 >stdout 2>stderr
[ $? -eq 2 ] && [ ! -s stdout ] && grep -q "the material has no name" stderr ||
  { echo "FAIL: a material without a name"; failures=$((failures + 1)); }
# A table and options at once.
printf 'name\nSM01\n' >good.csv
run_tool replies --from good.csv --sand 0.5 --file soils.txt >stdout 2>stderr
[ $? -eq 2 ] && [ ! -s stdout ] && grep -q "from a table or from options, not both" stderr ||
  { echo "FAIL: a table and options at once"; failures=$((failures + 1)); }
# A table that is not there.
run_tool replies --from missing.csv --file soils.txt >stdout 2>stderr
[ $? -eq 2 ] && [ ! -s stdout ] && grep -q "missing.csv" stderr ||
  { echo "FAIL: a missing table"; failures=$((failures + 1)); }

finish
