#!/usr/bin/env bash
# user_soil_file fit through real files and pipes: the table, the CSV for
# replies --from (also from the same points in kPa and cm/d, with CR LF
# line ends and the columns in another order) and the JSON's layout (its
# keys, nulls, booleans and texts; its numbers are checked by the unit
# tests), each compared byte for byte, with the warnings on standard error.
#
# Environment: SOIL_TOOL, SOIL_LAUNCHER (empty, or what runs it under Wine),
# SOIL_SOURCE_DIR.
. "$(dirname "$0")/e2e_lib.sh"
data=$SOIL_SOURCE_DIR/tests/user_soil_file/fit
fresh_folder
cp "$SOIL_SOURCE_DIR/examples/points.csv" "$data/points-kpa.csv" .


same() { # what expected actual
  if ! cmp -s "$2" "$3"; then
    echo "FAIL $1 differs"
    diff <(od -c "$2") <(od -c "$3") | head -n 20
    failures=$((failures + 1))
  fi
}
status_is() { # what expected actual: with what the run said, where it failed
  if [ "$2" != "$3" ]; then
    echo "FAIL $1: exit status $3, expected $2; its standard error began:"
    head -c 2000 err 2>/dev/null
    failures=$((failures + 1))
  fi
}
warnings_for() { # the name the messages give the table
  sed "s|@FILE@|$1|" "$data/expected-warnings"
}

run_tool fit points.csv >out 2>err
status_is "table" 0 $?
same "table" "$data/expected-table" out
same "table: warnings" <(warnings_for points.csv) err

# Standard input through a pipe, standard output into one.
cat points.csv | run_tool fit - --format csv 2>err | cat >out
status_is "csv from a pipe" 0 "${PIPESTATUS[1]}"
same "csv from a pipe" "$data/expected-csv" out
same "csv from a pipe: warnings" <(warnings_for '<stdin>') err

run_tool fit points-kpa.csv --head-unit kPa --conductivity-unit cm/d --format csv >out 2>err
status_is "csv from kPa and cm/d" 0 $?
same "csv from kPa and cm/d" "$data/expected-csv" out
same "csv from kPa and cm/d: warnings" <(warnings_for points-kpa.csv) err

# Every unit of heads that a header may name, --head-unit takes too; in
# MPa the table's driest heads (15,000) are drier than oven-dry soil, and
# the table is refused.
for unit in mm bar; do
  run_tool fit points.csv --head-unit "$unit" --format csv >out 2>err
  status=$?
  [ "$status" -le 1 ] || fail "--head-unit $unit: exit status $status"
  grep -q '^SAND,' out || fail "--head-unit $unit: no fit of SAND"
done
run_tool fit points.csv --head-unit MPa --format csv >out 2>err
status_is "--head-unit MPa" 2 $?
grep -q 'drier than oven-dry soil' err || fail "--head-unit MPa: $(head -n 2 err)"

run_tool fit points.csv --format json >out 2>err
status_is "json" 0 $?
sed -E 's/-?[0-9]+(\.[0-9]+([eE][-+]?[0-9]+)?|[eE][-+]?[0-9]+)/#/g' out >shape
same "json layout" "$data/expected-json-shape" shape

finish
