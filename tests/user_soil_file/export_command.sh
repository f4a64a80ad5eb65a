#!/usr/bin/env bash
# user_soil_file export through the built programs: CSV with CR LF and JSON
# byte for byte, asterisks and unknown values, materials with errors left
# out with a message, and the statuses.
. "$(dirname "$0")/e2e_lib.sh"
fresh_folder

run_program <"$SOIL_SOURCE_DIR/examples/silty-sand.txt" >/dev/null
good=silty-sand-soils.txt
header='name,classification,bulk_density,intrinsic_density,solids_fraction,porosity,albedo,emissivity,quartz_content,organic_fraction,dry_thermal_conductivity,specific_heat,saturated_hydraulic_conductivity,residual_water_content,maximum_water_content,bubbling_pressure_head,van_genuchten_n,sand,silt,clay,carbon_content,plastic_limit,passing_200,line\r\n'

run_tool export "$good" --format csv >out 2>err
expect_status "CSV of the silty sand" 0 $?
same_text "CSV of the silty sand" "${header}\
SM01,7,1.49,2.73,0.546,0.454,0.4,0.95,0.8,0.02,0.281,730,0.0007987,0.026,0.408,2310,1.5,0.82,0.12,0.06,0.01,28,55,1\r\n" out
same_text "nothing on standard error" '' err

# A name with a blank and a byte that is no UTF-8, asterisks, 999.0; then
# a material with a value that does not read.
printf '\351T  ' >name
{
  cat name
  sed -e '1s/^SM01//' -e '3s/   1\.490/********/' -e '4s/  2\.730/999.000/' "$good"
  sed -e '1s/SM01/SM03/' -e '7s/0\.40/0.4x/' "$good"
} >mixed.txt
run_tool export mixed.txt --format json >out 2>err
expect_status "JSON with a material left out" 1 $?
same_text "JSON of the mixed file" '[
{"name":"\\u00e9T","classification":7,"bulk_density":null,"intrinsic_density":999.0,"solids_fraction":0.546,"porosity":0.454,"albedo":0.4,"emissivity":0.95,"quartz_content":0.8,"organic_fraction":0.02,"dry_thermal_conductivity":0.281,"specific_heat":730.0,"saturated_hydraulic_conductivity":0.0007987,"residual_water_content":0.026,"maximum_water_content":0.408,"bubbling_pressure_head":2310.0,"van_genuchten_n":1.5,"sand":0.82,"silt":0.12,"clay":0.06,"carbon_content":0.01,"plastic_limit":28.0,"passing_200":55.0,"line":1}
]
' out
same_text "the material left out" \
  'user_soil_file: mixed.txt:25: the material has errors and is left out (user_soil_file check tells them)\n' err

run_tool export mixed.txt --format csv --unknown-as-null >out 2>err
expect_status "CSV with a material left out" 1 $?
same_text "CSV of the mixed file, unknown as empty" "${header}\
\303\251T,7,,,0.546,0.454,0.4,0.95,0.8,0.02,0.281,730,0.0007987,0.026,0.408,2310,1.5,0.82,0.12,0.06,0.01,28,55,1\r\n" out

# Names: the padding is no part of a name; the all-blank name is four
# blanks, quoted, and comes back through replies as the same bytes.
sed -e '1s/^SM01/    /' "$good" >blank.txt
run_tool export blank.txt --format csv >blank.csv 2>err
expect_status "the all-blank name" 0 $?
same_text "the all-blank name" "${header}\
\"    \",7,1.49,2.73,0.546,0.454,0.4,0.95,0.8,0.02,0.281,730,0.0007987,0.026,0.408,2310,1.5,0.82,0.12,0.06,0.01,28,55,1\r\n" blank.csv
run_tool replies --from blank.csv --file again.txt >again.reply 2>err
expect_status "replies of the all-blank name" 0 $?
run_program <again.reply >/dev/null
same_bytes "the all-blank name through replies" blank.txt again.txt

# Standard input, and the exports of every file a complete run wrote
# rendering back into it.
run_tool export - --format csv <"$good" >stdin.csv 2>err
expect_status "standard input" 0 $?
run_tool export "$good" --format csv >file.csv 2>err
same_bytes "standard input and the file" file.csv stdin.csv

# Usage errors.
run_tool export "$good" >out 2>err
expect_status "no --format" 2 $?
run_tool export "$good" --format xml >out 2>err
expect_status "an unknown format" 2 $?
run_tool export empty.txt --format csv >out 2>err
expect_status "a missing file" 2 $?
: >empty.txt
run_tool export empty.txt --format json >out 2>err
expect_status "an empty file" 2 $?
[ ! -s out ] || fail "an empty file: standard output: $(cat out)"

finish
