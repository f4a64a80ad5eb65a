#!/usr/bin/env bash
# The lab sheets of examples/lab-sheets, each showing one rule of how
# replies, fit and plot read tables as labs write them. Each sheet builds,
# through make_user_soil_file, the file that the same values in our keys
# and units build, and check passes it; or it gives exactly its error.
. "$(dirname "$0")/e2e_lib.sh"
sheets=$SOIL_SOURCE_DIR/examples/lab-sheets
fresh_folder
set -o pipefail

# build SHEET OUT [OPTIONS...]: the replies of SHEET (with estimates) into
# OUT.replies, their standard error into OUT.err, the file built into OUT.
build() {
  local sheet=$1 out=$2
  shift 2
  run_tool replies --from "$sheet" --file "$out" --estimate "$@" >"$out.replies" 2>"$out.err" ||
    fail "$sheet: replies failed: $(cat "$out.err")"
  run_program <"$out.replies" >/dev/null 2>&1 || fail "$sheet: make_user_soil_file failed"
  run_tool check "$out" >/dev/null || fail "$sheet: check does not pass $out"
}

# same_as SHEET CANONICAL [OPTIONS...]: the sheet builds what the table in
# our keys and units builds.
same_as() {
  local sheet=$1 canonical=$2
  shift 2
  printf "$canonical" >canonical.csv
  build canonical.csv ours.txt
  build "$sheets/$sheet" sheet.txt "$@"
  sed 's/^sheet\.txt$/ours.txt/' sheet.txt.replies >sheet.replies
  same_bytes "$sheet: the replies" ours.txt.replies sheet.replies
}

texture='name,sand,silt,clay,bulk_density\nLOAM,0.412,0.384,0.204,1.42\nSAND,0.88,0.075,0.045,1.61\n'
same_as semicolon-decimal-comma.csv "$texture"
same_text "semicolon-decimal-comma.csv: the note" \
  "$sheets/semicolon-decimal-comma.csv:1: note: column 'Depth (cm)' ignored\n" sheet.txt.err
same_as tab-separated.tsv "$texture"
same_as theta-33.csv "$texture"
same_as unknown-columns.csv 'name,sand,silt,clay\nLOAM,0.412,0.384,0.204\nSAND,0.88,0.075,0.045\n'
same_text "unknown-columns.csv: the note" \
  "$sheets/unknown-columns.csv:1: note: columns 'Horizon', 'Depth', 'pH' and 'Snad' (did you mean 'sand'?) ignored\n" \
  sheet.txt.err
same_as units-in-headers.csv \
  'name,sand,silt,clay,bulk_density,saturated_hydraulic_conductivity,maximum_water_content\nLOAM,0.412,0.384,0.204,1.42,0.000289,0.43\nSAND,0.88,0.075,0.045,1.61,0.00825,0.38\n'
same_as synonyms.csv \
  'name,sand,silt,clay,bulk_density,saturated_hydraulic_conductivity,residual_water_content,maximum_water_content,van_genuchten_n\nLOAM,0.412,0.384,0.204,1.42,0.000289,0.078,0.43,1.56\nSAND,0.88,0.075,0.045,1.61,0.00825,0.045,0.38,2.68\n'
same_as windows-1252.csv \
  'name,sand,silt,clay,bulk_density,saturated_hydraulic_conductivity\nLOAM,0.412,0.384,0.204,1.42,0.000289\nSAND,0.88,0.075,0.045,1.61,0.00825\n'

# Silt by difference: the silt the texture leaves, its line naming that;
# otherwise the replies of the texture given whole.
printf "$texture" >canonical.csv
build canonical.csv ours.txt
build "$sheets/silt-by-difference.csv" sheet.txt
[ "$(grep -c ' !estimate: silt by difference$' sheet.txt.replies)" = 2 ] ||
  fail "silt-by-difference.csv: not two silts by difference"
sed 's/^sheet\.txt$/ours.txt/; s/ !estimate: silt by difference$//' sheet.txt.replies >sheet.replies
same_bytes "silt-by-difference.csv: the replies" ours.txt.replies sheet.replies

# Exactly their errors, and no note besides: a table refused is one message.
expect_error() { # WHAT EXPECTED SHEET OPTIONS...
  local what=$1 expected=$2 sheet=$3
  shift 3
  run_tool replies --from "$sheet" --file refused.txt --estimate "$@" >out 2>err
  expect_status "$what" 2 $?
  [ -s out ] && fail "$what: replies written"
  same_text "$what: the error" "$expected\n" err
}
expect_error "a workbook" \
  "$sheets/workbook.xlsx:1: error: a spreadsheet workbook, not a table of text: save it as CSV, or convert it with xlsx2csv (Debian package xlsx2csv)" \
  "$sheets/workbook.xlsx"
keys="name, classification, bulk_density, intrinsic_density, solids_fraction, porosity, albedo, \
emissivity, quartz_content, organic_fraction, dry_thermal_conductivity, specific_heat, \
saturated_hydraulic_conductivity, residual_water_content, maximum_water_content, \
bubbling_pressure_head, van_genuchten_n, sand, silt, clay, carbon_content, plastic_limit, \
passing_200, alpha, theta_33, theta_1500, organic_matter and organic_carbon"
expect_error "--strict-columns" \
  "$sheets/unknown-columns.csv:1:2: error: unknown column 'Horizon'; the keys are $keys" \
  "$sheets/unknown-columns.csv" --strict-columns
printf 'name,Snad,silt,clay\nLOAM,0.412,0.384,0.204\nSAND,,0.075,0.045\n' >misspelt.csv
expect_error "a blank value that an ignored column looks like" \
  "misspelt.csv:2: error: the sand is blank, and an ignored column looks like sand: give it with --column sand=HEADER" \
  misspelt.csv
run_tool replies --from misspelt.csv --file mapped.txt --column sand=Snad >/dev/null 2>err
expect_status "--column sand=Snad" 0 $?
same_text "--column sand=Snad: no note" "" err
expect_error "a comma-separated sheet with decimal commas" \
  "$sheets/semicolon-decimal-comma.csv:2:2: error: the row has 5 cells, the header 1" \
  "$sheets/semicolon-decimal-comma.csv" --delimiter comma

# fit reads points with units in their headers; a unit given twice must agree.
run_tool fit "$sheets/points-kpa.csv" >fit.out 2>fit.err
expect_status "fit points-kpa.csv" 0 $?
grep -q '^LOAM: 7 water contents, 1 conductivity,' fit.out || fail "fit: no LOAM fitted"
same_text "fit points-kpa.csv: no note" "" fit.err
run_tool fit "$sheets/points-kpa.csv" --head-unit kPa >/dev/null 2>&1
expect_status "fit --head-unit kPa" 0 $?
run_tool fit "$sheets/points-kpa.csv" --head-unit cm >fit.out 2>fit.err
expect_status "fit --head-unit cm" 2 $?
same_text "fit --head-unit cm: the error" \
  "$sheets/points-kpa.csv:1:2: error: 'head (kPa)': the header's unit kPa differs from --head-unit cm\n" \
  fit.err

# plot --points reads the same sheet over the curves of the file built.
printf "$texture" >canonical.csv
build canonical.csv plotted.txt
run_tool plot plotted.txt --points "$sheets/points-kpa.csv" --out plot.svg 2>plot.err
expect_status "plot --points points-kpa.csv" 0 $?
grep -q '<svg' plot.svg || fail "plot --points points-kpa.csv: no picture"
run_tool plot plotted.txt --points "$sheets/points-kpa.csv" --head-unit pF --out plot.svg \
  2>plot.err
expect_status "plot --head-unit pF" 2 $?
grep -q "'head (kPa)': the header's unit kPa differs from --head-unit pF" plot.err ||
  fail "plot --head-unit pF: $(cat plot.err)"

finish
