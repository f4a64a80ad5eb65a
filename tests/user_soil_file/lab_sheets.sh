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
# The water contents at 33 and 1500 kPa give Rosetta 3 model 5, as estimate
# chooses it, as the same values in our keys and units do.
same_as theta-33.csv \
  'name,sand,silt,clay,bulk_density,theta_33,theta_1500\nLOAM,0.412,0.384,0.204,1.42,0.275,0.131\nSAND,0.88,0.075,0.045,1.61,0.092,0.041\n'
[ "$(grep -c '!estimate: Rosetta 3 model 5 ' sheet.txt.replies)" = 10 ] ||
  fail "theta-33.csv: not Rosetta 3 model 5 for both: $(grep -m1 Rosetta sheet.txt.replies)"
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
passing_200, alpha, theta_33, theta_1500, organic_matter, organic_carbon, very_fine_sand, munsell_dry and source"
expect_error "--strict-columns" \
  "$sheets/unknown-columns.csv:1:2: error: unknown column 'Horizon'; the keys are $keys" \
  "$sheets/unknown-columns.csv" --strict-columns
printf 'name,Snad,silt,clay\nLOAM,0.412,0.384,0.204\nSAND,,0.075,0.045\n' >misspelt.csv
expect_error "a blank value that an ignored column looks like" \
  "misspelt.csv:2: error: the sand is blank, and the ignored column 'Snad' looks like sand: give it with --column sand=Snad\nmisspelt.csv:3: error: the sand is blank, and the ignored column 'Snad' looks like sand: give it with --column sand=Snad" \
  misspelt.csv
run_tool replies --from misspelt.csv --file mapped.txt --column sand=Snad >/dev/null 2>err
expect_status "--column sand=Snad" 0 $?
same_text "--column sand=Snad: no note" "" err
expect_error "a comma-separated sheet with decimal commas" \
  "$sheets/semicolon-decimal-comma.csv:1: error: no column is a name: the header reads 'Sample ID;Depth (cm);Sand (%%);Silt (%%);Clay (%%);BD (g/cm3)'; give --column name=HEADER" \
  "$sheets/semicolon-decimal-comma.csv" --delimiter comma

# A one-letter name matches in its own case only: N is nitrogen, not n,
# ignored with a note, and read as n only when --column says so.
loam='name,sand,silt,clay\nLOAM,0.412,0.384,0.204\n'
printf 'name,sand,silt,clay,N\nLOAM,0.412,0.384,0.204,0.15\n' >nitrogen.csv
build nitrogen.csv sheet.txt
printf "$loam" >canonical.csv
build canonical.csv ours.txt
sed 's/^sheet\.txt$/ours.txt/' sheet.txt.replies >sheet.replies
same_bytes "N: the replies" ours.txt.replies sheet.replies
same_text "N: the note" \
  "nitrogen.csv:1: note: column 'N' ignored (a one-letter name matches in its case only: give --column van_genuchten_n=N for van_genuchten_n)\n" \
  sheet.txt.err
printf 'name,sand,silt,clay,N\nLOAM,0.412,0.384,0.204,1.56\n' >vg-n.csv
printf 'name,sand,silt,clay,van_genuchten_n\nLOAM,0.412,0.384,0.204,1.56\n' >canonical.csv
build canonical.csv ours.txt
build vg-n.csv sheet.txt --column van_genuchten_n=N
sed 's/^sheet\.txt$/ours.txt/' sheet.txt.replies >sheet.replies
same_bytes "--column van_genuchten_n=N: the replies" ours.txt.replies sheet.replies
# A header that --column leaves out is never suggested as itself.
printf 'Sample,name,sand,silt,clay\nLOAM,x,0.412,0.384,0.204\n' >two-names.csv
build two-names.csv sheet.txt --column name=Sample
same_text "--column name=Sample: the note" \
  "two-names.csv:1: note: column 'name' ignored (--column reads name from another column)\n" \
  sheet.txt.err

# No column of names: refused at the header, which the message lists as
# read, look-alikes of letters by their code points.
printf 'Sample_No,sand,silt,clay\nLOAM,0.412,0.384,0.204\n' >no-name.csv
expect_error "no column of names" \
  "no-name.csv:1: error: no column is a name: the header reads 'Sample_No' (did you mean 'name'?), 'sand', 'silt' and 'clay'; give --column name=HEADER" \
  no-name.csv
printf 'n\xd0\xb0me\xc2\xa0,sand,silt,clay\nLOAM,0.412,0.384,0.204\n' >look-alike.csv
expect_error "a name that only looks like one" \
  "look-alike.csv:1: error: no column is a name: the header reads 'n\\\\u0430me\\\\u00a0', 'sand', 'silt' and 'clay'; give --column name=HEADER" \
  look-alike.csv
printf 'Sample_No,head,theta\nLOAM,10,0.3\n' >no-name-points.csv
run_tool fit no-name-points.csv >fit.out 2>fit.err
expect_status "fit: no column of names" 2 $?
same_text "fit: no column of names" \
  "no-name-points.csv:1: error: no column is a name: the header reads 'Sample_No' (did you mean 'name'?), 'head' and 'theta'; give --column name=HEADER\n" \
  fit.err

# A byte order mark twice, and UTF-16 as Excel saves "Unicode Text" (tabs,
# CR LF), in either byte order: read as the same table in UTF-8.
printf "$loam" >canonical.csv
build canonical.csv ours.txt
printf '\xef\xbb\xbf\xef\xbb\xbf'"$loam" >two-marks.csv
build two-marks.csv sheet.txt
sed 's/^sheet\.txt$/ours.txt/' sheet.txt.replies >sheet.replies
same_bytes "two byte order marks: the replies" ours.txt.replies sheet.replies
for order in le be; do
  python3 -c '
import sys
text = "name\tSand (%)\tSilt (%)\tClay (%)\r\nLOAM\t41.2\t38.4\t20.4\r\n"
codec = "utf-16-le" if sys.argv[1] == "le" else "utf-16-be"
sys.stdout.buffer.write("\ufeff".encode(codec) + text.encode(codec))
' "$order" >"unicode-$order.txt"
  build "unicode-$order.txt" sheet.txt
  sed 's/^sheet\.txt$/ours.txt/' sheet.txt.replies >sheet.replies
  same_bytes "UTF-16 ($order): the replies" ours.txt.replies sheet.replies
  same_text "UTF-16 ($order): no note" "" sheet.txt.err
done
{ cat unicode-le.txt; printf 'x'; } >odd.txt
expect_error "UTF-16 of an odd number of bytes" \
  "odd.txt:3: error: UTF-16 text that ends in half a character: save it as UTF-8 (CSV UTF-8)" \
  odd.txt

# Texture, density, organic carbon and a dry Munsell colour ("(dry)" no
# unit): with estimates, only the plastic limit stays unknown; without the
# organic carbon, the organic fraction, the specific heat and the carbon
# content too.
build "$sheets/organic-carbon.csv" carbon.txt
run_tool check carbon.txt >out 2>&1
same_text "organic-carbon.csv: check" "carbon.txt:22:3: note: unknown (999.0): plastic_limit
carbon.txt:46:3: note: unknown (999.0): plastic_limit
carbon.txt: 2 materials, 0 errors, 0 warnings, 2 notes
" out
grep -qxF '0.231 !estimate: Post et al. (2000), dry Munsell value 5' carbon.txt.replies ||
  fail "organic-carbon.csv: no albedo of the dry colour 10YR 5/3"
cut -d, -f1-5,7 "$sheets/organic-carbon.csv" >no-carbon.csv
build no-carbon.csv no-carbon.txt
run_tool check no-carbon.txt >out 2>&1
same_text "organic-carbon.csv without its carbon: check" \
  "no-carbon.txt:10:5: note: unknown (999.0): organic_fraction, specific_heat, carbon_content, plastic_limit
no-carbon.txt:34:5: note: unknown (999.0): organic_fraction, specific_heat, carbon_content, plastic_limit
no-carbon.txt: 2 materials, 0 errors, 0 warnings, 2 notes
" out
# A colour that is no notation, and one the regression does not hold for,
# refused at their cells; a very fine sand above the sand at its cell too.
printf 'name,sand,silt,clay,Munsell (dry)\nA,0.4,0.4,0.2,10YR 6-3\n' >malformed.csv
expect_error "a malformed Munsell colour" \
  "malformed.csv:2:5: error: 'Munsell (dry)': '10YR 6-3' is no Munsell colour: give HUE VALUE/CHROMA, e.g. 10YR 6/3" \
  malformed.csv
printf 'name,sand,silt,clay,Munsell (dry)\nB,0.4,0.4,0.2,10YR 2/1\n' >dark.csv
expect_error "a colour darker than the regression's soils" \
  "dark.csv:2:5: error: 'Munsell (dry)': dry Munsell value 2 is not at least the value of Post et al.'s darkest soil (albedo 0.048) 2.35: no albedo can be estimated" \
  dark.csv
printf 'name,sand,silt,clay,VFS (%%)\nA,0.4,0.4,0.2,50\n' >vfs.csv
expect_error "a very fine sand above the sand" \
  "vfs.csv:2:5: error: 'VFS (%%)': very fine sand (%%) 50 is not at most the sand (%%) 40: no percent passing #200 can be estimated" \
  vfs.csv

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
