#!/usr/bin/env bash
# user_soil_file plot through the built programs: files that
# make_user_soil_file wrote are drawn, the SVG parses as XML (xmllint) and
# renders to a picture that is not blank (rsvg-convert), for one material
# and for fifty; materials without usable values get notes, not curves, and
# panels without curves say so; the head axes in the unit of the points'
# heads or --axis-unit's; conductivities in cm/s where the file has the Ks;
# an estimate that is the file's own values drawn once.
. "$(dirname "$0")/e2e_lib.sh"
fresh_folder
src=$SOIL_SOURCE_DIR

# renders WHAT SVG: well-formed XML that renders to a picture with ink.
renders() {
  xmllint --noout "$2" || fail "$1: not well-formed XML"
  rsvg-convert --width 600 "$2" -o "$2.png" || fail "$1: rsvg-convert failed"
  python3 "$src/tests/user_soil_file/png_not_blank.py" "$2.png" >/dev/null || fail "$1: blank picture"
}

# count PATTERN FILE: how many times PATTERN stands in FILE.
count() { grep -o "$1" "$2" | wc -l | tr -d ' '; }

# The example material.
run_program <"$src/examples/silty-sand.txt" >/dev/null
run_tool plot silty-sand-soils.txt --out example.svg 2>err
expect_status "example" 0 $?
[ -s err ] && fail "example: notes for a complete material: $(cat err)"
renders "example" example.svg
[ "$(count 'class="retention"' example.svg)" = 1 ] || fail "example: not one retention curve"
[ "$(count 'class="conductivity"' example.svg)" = 1 ] || fail "example: not one conductivity curve"
[ "$(count 'class="texture"' example.svg)" = 1 ] || fail "example: not one point in the triangle"
grep -q '>SM01</text>' example.svg || fail "example: no label SM01"
# Twelve classes: one region and one name each.
[ "$(count 'class="texture-class"' example.svg)" = 12 ] || fail "example: not twelve class regions"
[ "$(count 'class="texture-label"' example.svg)" = 12 ] || fail "example: not twelve class names"
for class in Sand 'Loamy sand' 'Sandy loam' Loam 'Silt loam' Silt 'Sandy clay loam' 'Clay loam' \
  'Silty clay loam' 'Sandy clay' 'Silty clay' Clay; do
  [ "$(count "class=\"texture-label\"[^>]*>$class</text>" example.svg)" = 1 ] ||
    fail "example: the name $class not once"
done
grep -q 'legend-point' example.svg && fail "example: a legend entry for points it does not have"
# The README's picture is rendered from this very document.
same_bytes "the README's picture" "$src/doc/silty-sand.svg" example.svg

# Without --out the document goes to standard output.
run_tool plot silty-sand-soils.txt >stdout.svg
expect_status "standard output" 0 $?
cmp -s example.svg stdout.svg || fail "standard output: another document than --out writes"

# Fifty materials, each with curves and a texture of its own.
{
  echo fifty.txt
  for i in $(seq 1 50); do
    sand=$((i * 19 % 90 + 5))
    clay=$((i * 7 % (95 - sand)))
    silt=$((100 - sand - clay))
    printf 'M%03d\n%d\n1.4\n2.65\n0.53\n0.47\n0.3\n0.95\n0.5\n0.01\n0.25\n800\n0.001\n' \
      "$i" $((101 + i % 12))
    printf '0.0%d\n0.%d\n%d\n1.%02d\n' $((i % 9)) $((35 + i % 20)) $((10 + 40 * i)) $((5 + i))
    printf '0.%02d\n0.%02d\n0.%02d\n0.01\n20\n50\n' "$sand" "$silt" "$clay"
    [ "$i" -lt 50 ] && echo 1 || echo 2
  done
} >fifty-replies.txt
run_program <fifty-replies.txt >/dev/null || fail "fifty: make_user_soil_file failed"
run_tool plot fifty.txt --out fifty.svg 2>err
expect_status "fifty" 0 $?
[ -s err ] && fail "fifty: notes: $(head -n 3 err)"
renders "fifty" fifty.svg
[ "$(count 'class="retention"' fifty.svg)" = 50 ] || fail "fifty: not 50 retention curves"
[ "$(count 'class="texture"' fifty.svg)" = 50 ] || fail "fifty: not 50 points"

# --material picks materials by name; a name the file lacks is an error.
run_tool plot fifty.txt --material M007 --material M042 --out two.svg
expect_status "two of fifty" 0 $?
[ "$(count 'class="retention"' two.svg)" = 2 ] || fail "two of fifty: not two curves"
grep -q '>M042</text>' two.svg || fail "two of fifty: no M042"
run_tool plot fifty.txt --material NONE --out none.svg 2>err
expect_status "unknown material" 2 $?
grep -q "no material named 'NONE'" err || fail "unknown material: message: $(cat err)"
[ -e none.svg ] && fail "unknown material: a document was written"

# Unknown values: no point for a sand of 999.0, no curves for an n of
# 999.0; a name never given (a null reply to the first name question) is
# drawn as replacement characters.
{
  echo unknowns.txt
  echo ,
  sed -n '3,24p' "$src/examples/silty-sand.txt" | sed '17s/.*/999.0/'
  echo 1
  sed -n '2,24p' "$src/examples/silty-sand.txt" | sed '17s/.*/999.0/'
  echo 2
} >unknown-replies.txt
run_program <unknown-replies.txt >/dev/null || fail "unknowns: make_user_soil_file failed"
run_tool plot unknowns.txt --out unknowns.svg 2>err
expect_status "unknowns" 0 $?
grep -q '^unknowns.txt:1: note: ????: no point in the triangle: sand is unknown (999.0)$' err ||
  fail "unknowns: no note on sand: $(cat err)"
grep -q '^unknowns.txt:25: note: SM01: no curves drawn: van_genuchten_n is unknown (999.0)$' err ||
  fail "unknowns: no note on n: $(cat err)"
[ "$(wc -l <err)" = 2 ] || fail "unknowns: other notes: $(cat err)"
renders "unknowns" unknowns.svg
[ "$(count 'class="retention"' unknowns.svg)" = 1 ] || fail "unknowns: not one curve"
[ "$(count 'class="texture"' unknowns.svg)" = 1 ] || fail "unknowns: not one point"
grep -q $'\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD' unknowns.svg ||
  fail "unknowns: the name never given is not shown as replacement characters"

# Measured points: drawn on the panels of their material, matched by name;
# a head of 0 at the edge; a sample of no material noted; conductivities
# not drawn, with a note, where the file's Ks is unknown.
printf 'name,head,theta,conductivity\nSM01,0,0.41,0.0008\nSM01,100,0.40,0.0005\n' >points.csv
printf 'SM01,1000,0.30,\nXX,10,0.2,\n' >>points.csv
run_tool plot silty-sand-soils.txt --points points.csv --out points.svg 2>err
expect_status "points" 0 $?
grep -qx 'points.csv:5: note: XX: no material of that name in silty-sand-soils.txt' err ||
  fail "points: no note on XX: $(cat err)"
renders "points" points.svg
[ "$(count 'class="retention-point"' points.svg)" = 3 ] || fail "points: not three water contents"
[ "$(count 'class="conductivity-point"' points.svg)" = 2 ] || fail "points: not two conductivities"
[ "$(count 'data-edge="1"' points.svg)" = 2 ] || fail "points: the head of 0 not at the edge twice"
[ "$(count 'class="legend-point"' points.svg)" = 1 ] || fail "points: no legend entry for points"
[ "$(count 'class="legend-edge-point"' points.svg)" = 1 ] ||
  fail "points: no legend entry for the points at an edge"
# The file has the Ks: K in cm/s, the points as measured.
grep -q '>Hydraulic conductivity K (cm/s)</text>' points.svg || fail "points: not K in cm/s"
sed '14s/.*/999/' "$src/examples/silty-sand.txt" | sed '1s/.*/no-ks.txt/' | run_program >/dev/null
run_tool plot no-ks.txt --points points.csv --out no-ks.svg 2>err
expect_status "points without Ks" 0 $?
grep -qx 'no-ks.txt:1: note: SM01: measured conductivities not drawn: saturated_hydraulic_conductivity is unknown (999.0)' err ||
  fail "points without Ks: no note: $(cat err)"
[ "$(count 'class="conductivity-point"' no-ks.svg)" = 0 ] || fail "points without Ks: drawn"
grep -q '>Relative conductivity K/Ks (no Ks in the file)</text>' no-ks.svg ||
  fail "points without Ks: the axis does not say why it is K/Ks"

# The head axes: in the unit of the table's heads, as its header or
# --head-unit names it, or in that of --axis-unit; 0.1 to 10^7 cm in each.
# ticks FILE: the head axes' tick labels, as text.
ticks() {
  grep -o '<text x="[0-9.]*" y="480.00"[^>]*>.*</text>' "$1" |
    sed -E 's/<text[^>]*>//; s/<tspan[^>]*>/^/; s/<\/tspan>//; s/<\/text>//'
}
printf 'name,head (kPa),theta\nSM01,0,0.41\nSM01,10,0.40\nSM01,100,0.30\n' >kpa.csv
run_tool plot silty-sand-soils.txt --points kpa.csv --out kpa.svg 2>err
expect_status "heads in kPa" 0 $?
renders "heads in kPa" kpa.svg
[ "$(count '>Suction head h (kPa)</text>' kpa.svg)" = 2 ] || fail "heads in kPa: the axes not in kPa"
[ "$(ticks kpa.svg | head -n 8 | tr '\n' ' ')" = "10^-2 10^-1 10^0 10^1 10^2 10^3 10^4 10^5 " ] ||
  fail "heads in kPa: ticks $(ticks kpa.svg | tr '\n' ' ')"
printf 'name,head,theta\nSM01,0,0.41\nSM01,1,0.40\nSM01,10,0.30\n' >bar.csv
run_tool plot silty-sand-soils.txt --points bar.csv --head-unit bar --out bar.svg
expect_status "--head-unit bar" 0 $?
[ "$(count '>Suction head h (bar)</text>' bar.svg)" = 2 ] || fail "--head-unit bar: the axes not in bar"
run_tool plot silty-sand-soils.txt --points kpa.csv --axis-unit pF --out pf.svg
expect_status "--axis-unit pF" 0 $?
[ "$(count '>Suction head h (pF)</text>' pf.svg)" = 2 ] || fail "--axis-unit pF: the axes not in pF"
[ "$(ticks pf.svg | head -n 9 | tr '\n' ' ')" = "-1 0 1 2 3 4 5 6 7 " ] ||
  fail "--axis-unit pF: ticks $(ticks pf.svg | tr '\n' ' ')"
# The same points, the same curves: only the axes differ.
cmp -s <(grep -E 'polyline|-point' kpa.svg) <(grep -E 'polyline|-point' pf.svg) ||
  fail "--axis-unit: the curves or points moved"
for unit in cm mm m hPa kPa MPa bar pF; do
  run_tool plot silty-sand-soils.txt --axis-unit "$unit" --out "axis-$unit.svg"
  expect_status "--axis-unit $unit" 0 $?
  grep -q ">Suction head h ($unit)</text>" "axis-$unit.svg" || fail "--axis-unit $unit: not in $unit"
done
same_bytes "--axis-unit cm" example.svg axis-cm.svg
run_tool plot silty-sand-soils.txt --axis-unit Pa --out pa.svg 2>err
expect_status "--axis-unit Pa" 2 $?
[ -e pa.svg ] && fail "--axis-unit Pa: a document was written"

# A material without retention values: its panels say so.
sed '17s/.*/999.0/' "$src/examples/silty-sand.txt" | sed '1s/.*/no-curve.txt/' | run_program >/dev/null
run_tool plot no-curve.txt --out no-curve.svg 2>err
expect_status "no curve" 0 $?
[ "$(count '>no retention values in the file for SM01</text>' no-curve.svg)" = 2 ] ||
  fail "no curve: the panels do not say so"
printf 'name,head,theta\nSM01,x,0.4\n' >bad-points.csv
run_tool plot silty-sand-soils.txt --points bad-points.csv --out bad.svg 2>err
expect_status "a bad points table" 2 $?
grep -q '^user_soil_file: bad-points.csv:2:2: ' err || fail "a bad points table: $(cat err)"
[ -e bad.svg ] && fail "a bad points table: a document was written"

# --rosetta: the estimate for each valid texture beside the material's own
# curves, which keep their look; a texture that is not valid gets a note.
run_tool plot --rosetta silty-sand-soils.txt --out rosetta.svg 2>err
expect_status "--rosetta" 0 $?
[ -s err ] && fail "--rosetta: notes for a complete material: $(cat err)"
renders "--rosetta" rosetta.svg
[ "$(count 'class="retention-estimate"' rosetta.svg)" = 1 ] || fail "--rosetta: not one estimate"
[ "$(count 'class="conductivity-estimate"' rosetta.svg)" = 1 ] ||
  fail "--rosetta: not one estimate of the conductivity"
grep -q '>SM01 (Rosetta 3 estimate)</text>' rosetta.svg || fail "--rosetta: no line in the legend"
# Values that are the estimate's own: one curve each, and the legend says so.
run_tool replies --from "$src/examples/lab.csv" --file estimated.txt --estimate | run_program >/dev/null
run_tool plot --rosetta estimated.txt --out estimated.svg 2>err
expect_status "--rosetta of estimated values" 0 $?
for name in LOAM SILT SAND; do
  grep -q ">$name (= its Rosetta 3 estimate)</text>" estimated.svg ||
    fail "--rosetta of estimated values: $name not its estimate in the legend"
done
[ "$(count 'class="retention-estimate"' estimated.svg)" = 0 ] ||
  fail "--rosetta of estimated values: an estimate drawn under the curve"
same_bytes "the README's picture with --rosetta" "$src/doc/silty-sand-rosetta.svg" rosetta.svg
grep 'class="retention"' example.svg >own.txt
grep 'class="retention"' rosetta.svg | cmp -s own.txt - || fail "--rosetta: the own curve changed"
run_tool plot --rosetta unknowns.txt --out unknowns-rosetta.svg 2>err
expect_status "--rosetta, unknowns" 0 $?
grep -q '^unknowns.txt:1: note: ????: no Rosetta 3 estimate drawn: ' err ||
  fail "--rosetta, unknowns: no note on the texture: $(cat err)"
[ "$(count 'class="retention-estimate"' unknowns-rosetta.svg)" = 1 ] ||
  fail "--rosetta, unknowns: not one estimate"
renders "--rosetta, unknowns" unknowns-rosetta.svg

# What is not a user soil file is refused.
printf 'just some text\n' >notes.txt
run_tool plot notes.txt --out notes.svg 2>err
expect_status "not a user soil file" 2 $?
[ -e notes.svg ] && fail "not a user soil file: a document was written"

finish
