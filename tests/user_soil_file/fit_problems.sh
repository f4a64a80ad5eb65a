#!/usr/bin/env bash
# user_soil_file fit on what it cannot fit: a problem in the table (status
# 2, nothing on standard output, one message naming its row and column), a
# sample left out (status 1, the others written), and usage errors.
#
# Environment: SOIL_TOOL, SOIL_LAUNCHER (empty, or what runs it under Wine),
# SOIL_SOURCE_DIR.
. "$(dirname "$0")/e2e_lib.sh"
data=$SOIL_SOURCE_DIR/tests/user_soil_file/fit
fresh_folder
cp "$SOIL_SOURCE_DIR/examples/points.csv" .


expect() { # what status stdout stderr: the last run's outputs in out, err
  local status=$2
  if [ "$status" != "$run_status" ]; then
    echo "FAIL $1: exit status $run_status, expected $status"
    failures=$((failures + 1))
  fi
  if ! cmp -s <(printf '%s' "$3") out; then
    echo "FAIL $1: standard output differs:"
    head -n 20 out
    failures=$((failures + 1))
  fi
  if ! cmp -s <(printf '%s' "$4") err; then
    echo "FAIL $1: standard error differs:"
    od -c err | head -n 20
    failures=$((failures + 1))
  fi
}
# The warnings that points.csv gives, without their summary line.
warnings_before_summary() {
  sed -e '$d' -e 's|@FILE@|points.csv|' "$data/expected-warnings"
}
run() { # arguments...; standard input from $input
  printf '%s' "$input" | run_tool "$@" >out 2>err
  run_status=${PIPESTATUS[1]}
}

for format in table csv json; do
  input=$'name,head,theta\nS,0,0.40\nS,abc,0.30\n'
  run fit - --format "$format"
  expect "a cell that is not a number ($format)" 2 "" \
    "<stdin>:3:2: error: the head 'abc' is not a number"$'\n'
done

input=$'name,head,theta\r\nS,0,0.40\r\nS,10,1.2\r\n'
run fit -
expect "a water content above 1" 2 "" \
  "<stdin>:3:3: error: the theta 1.2 cm3/cm3 is above 1, all of the volume; in %vol it would be 0.012 cm3/cm3"$'\n'

input=$'name,head,theta,depth\nS,0,0.40,5\n'
run fit - --strict-columns
expect "an unknown column" 2 "" \
  "<stdin>:1:4: error: unknown column 'depth'; the keys are name, head, theta and conductivity"$'\n'

input=$'name,head,theta\nS,8,0.40\n'
run fit - --head-unit pF
expect "a pF above 7.5" 2 "" "<stdin>:2:2: error: a pF above 7.5"$'\n'

# Three values for four free parameters: left out; the loam still comes out.
input=$'name,head,theta,conductivity\nFEW,0,0.4,\nFEW,100,0.3,\nFEW,1000,0.2,\n'$(grep '^LOAM' points.csv)$'\n'
run fit - --format csv
expect "a sample left out" 1 \
  $'name,residual_water_content,maximum_water_content,bubbling_pressure_head,van_genuchten_n,source\r\nLOAM,0.077,0.436,24.3,1.538,fit\r\n' \
  "<stdin>:2: error: sample 'FEW' left out: 3 values for 4 free parameters: at least 5 are needed
user_soil_file fit: 1 fitted, 1 left out, 0 warnings
"

# A table of nothing but its header.
input=$'name,head,theta\n'
run fit - --format csv
expect "a header alone" 2 "" "<stdin>:1: error: the table holds no sample"$'\n'

# A value no soil has, given by --fix, is refused as a table's value is:
# a Ks beyond single precision never reaches the fit, nor the CSV.
input=$(grep -E '^(name|LOAM)' points.csv)$'\n'
run fit - --format csv --fix saturated_hydraulic_conductivity=1e39
expect "Ks beyond any soil's" 2 "" \
  "user_soil_file: --fix saturated_hydraulic_conductivity=1e39: 1e+39 cm/s is above any soil's, clean gravel's too (at most 100 cm/s)"$'\n'
run fit - --format csv --fix saturated_hydraulic_conductivity=18.5
expect_status "Ks of gravel" 0 "$run_status"
grep -q "^user_soil_file: --fix saturated_hydraulic_conductivity=18.5: warning: 18.5 cm/s is above any soil finer than gravel; in cm/d it would be 2.1e-04 cm/s$" err ||
  fail "Ks of gravel: no warning: $(cat err)"

# Conductivities at 1000 cm and drier, far from saturation, from which the
# fit puts Ks at 500 cm/s (more than any soil has: left out), 5 cm/s (a
# warning) and 0.01 cm/s: each says that Ks is extrapolated, and how to
# give the measured one. The CSV's values are those of a fit to rounded
# points: its names are compared.
input=$(cat "$data/far-conductivities.csv")$'\n'
run fit - --format csv
way_out="Ks is extrapolated from conductivities at 1000 cm and drier; give the measured Ks as a conductivity at head 0"
names=$(cut -d, -f1 out | tr -d '\r' | tr '\n' ' ')
if [ "$run_status" != 1 ] || [ "$names" != "name GRAVEL FAR " ]; then
  echo "FAIL Ks no soil has: exit status $run_status, the CSV's samples: $names"
  failures=$((failures + 1))
fi
if ! cmp -s err - <<EOF; then
<stdin>:2: error: sample 'NOSOIL' left out: saturated_hydraulic_conductivity 499.771 cm/s is more than any soil has (above 100 cm/s): $way_out
<stdin>:14: warning: sample 'GRAVEL': saturated_hydraulic_conductivity 4.99771 cm/s is as much as only gravel and clean sand have (1 cm/s or more): $way_out
<stdin>:26: warning: sample 'FAR': $way_out
user_soil_file fit: 2 fitted, 1 left out, 2 warnings
EOF
  echo "FAIL Ks no soil has: standard error differs:"
  cat err
  failures=$((failures + 1))
fi

# Standard output that cannot be written (a device like /dev/full, made
# here): the failure, and no summary, which would say the report was made.
if [ -z "${SOIL_LAUNCHER:-}" ] && mknod full c 1 7 2>/dev/null; then
  : >out
  "$SOIL_TOOL" fit points.csv >full 2>err
  run_status=$?
  expect "standard output that fails" 2 "" \
    "$(warnings_before_summary)"$'\n'"user_soil_file: cannot write to standard output: No space left on device"$'\n'
fi

# Usage errors.
input=""
run fit points.csv --fix porosity=0.4
expect "--fix with an unknown key" 2 "" \
  "user_soil_file: --fix porosity=0.4: unknown key 'porosity'; the keys are saturated_hydraulic_conductivity, residual_water_content, maximum_water_content, bubbling_pressure_head, van_genuchten_n"$'\n'
run fit points.csv --fix van_genuchten_n=20
expect "--fix outside the limits" 2 "" \
  "user_soil_file: --fix van_genuchten_n=20: van_genuchten_n must be above 1 and below 20"$'\n'
run fit points.csv --conductivity-weight 0
expect "a weight of 0" 2 "" \
  "user_soil_file: --conductivity-weight 0: must be a number above 0"$'\n'
run fit points.csv --head-unit inch
if [ "$run_status" != 2 ] || [ -s out ] || ! grep -q -- '--head-unit' err; then
  echo "FAIL an unknown head unit: status $run_status"
  failures=$((failures + 1))
fi
run fit missing.csv
if [ "$run_status" != 2 ] || [ -s out ] || ! grep -q "^user_soil_file: cannot open 'missing.csv'" err; then
  echo "FAIL a missing table: status $run_status, $(cat err)"
  failures=$((failures + 1))
fi

finish
