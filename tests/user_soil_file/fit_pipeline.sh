#!/usr/bin/env bash
# From measured points to a user soil file in three commands, as the README
# shows them: the fitted values as replies --from reads them, joined with
# the lab table of texture and density, estimated where nothing was
# measured, and built by make_user_soil_file; check --strict then passes
# the file, which holds the fitted values, and the picture of the file with
# its points is the README's.
. "$(dirname "$0")/e2e_lib.sh"
fresh_folder
set -o pipefail
src=$SOIL_SOURCE_DIR
cp "$src/examples/points.csv" "$src/examples/lab.csv" .

run_tool fit points.csv --format csv 2>fit.err |
  run_tool replies --from - --from lab.csv --file soils.txt --estimate |
  run_program >console.out
expect_status "the pipeline" 0 $?
run_tool check --strict soils.txt >check.out 2>&1
expect_status "check --strict of the built file" 0 $?

# The silt's fitted values, as the file shows them.
for line in '      0.000073123     !saturated hydraulic conductivity (cm/s)' \
  '      0.031           !residual water content (vol/vol) (0.0 - 1.0)' \
  '      0.459           !maximum water content (vol/vol) (0.0 - 1.0)' \
  '     63.4             !van Genuchten Bubbling pressure head (cm)' \
  '      1.359           !van Genuchten exponent(n)'; do
  grep -qxF "$line"$'\r' soils.txt || fail "soils.txt lacks the line: $line"
done

# The measured points over the fitted curves.
run_tool plot soils.txt --points points.csv --out fitted.svg 2>plot.err
expect_status "plot with the points" 0 $?
[ -s plot.err ] && fail "plot: notes: $(cat plot.err)"
same_bytes "the README's picture of the fit" "$src/doc/fitted-points.svg" fitted.svg
xmllint --noout fitted.svg || fail "plot: not well-formed XML"
rsvg-convert --width 600 fitted.svg -o fitted.png || fail "plot: rsvg-convert failed"
python3 "$src/tests/user_soil_file/png_not_blank.py" fitted.png >/dev/null || fail "plot: blank picture"
points=$(($(wc -l <points.csv) - 1))
theta_points=$(cut -d, -f3 points.csv | tail -n +2 | grep -c .)
conductivity_points=$(cut -d, -f4 points.csv | tail -n +2 | tr -d '\r' | grep -c .)
[ "$(grep -o 'class="retention-point"' fitted.svg | wc -l)" = "$theta_points" ] ||
  fail "plot: not one retention point per water content of the $points rows"
[ "$(grep -o 'class="conductivity-point"' fitted.svg | wc -l)" = "$conductivity_points" ] ||
  fail "plot: not one conductivity point per conductivity"
finish
