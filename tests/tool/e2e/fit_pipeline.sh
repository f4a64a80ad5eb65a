#!/usr/bin/env bash
# From measured points to a user soil file in three commands: the fitted
# values as replies --from reads them, joined with the lab table of texture
# and density, estimated where nothing was measured, and built by
# make_user_soil_file; check then passes the file, which holds the fitted
# values. Needs the replies and check commands of user_soil_file: without
# them (a build of fit alone) it says so and passes.
#
# Environment: SOIL_TOOL, SOIL_PROGRAM, SOIL_LAUNCHER (empty, or what runs
# them under Wine), SOIL_SOURCE_DIR.
set -u
set -o pipefail
data=$SOIL_SOURCE_DIR/tests/tool/e2e/fit
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work" || exit 2
cp "$data/points.csv" "$data/lab.csv" .

tool() { $SOIL_LAUNCHER "$SOIL_TOOL" "$@"; }

commands=$(tool --help 2>/dev/null)
for command in replies check; do
  if ! grep -q "^  $command " <<<"$commands"; then
    echo "SKIP: this user_soil_file has no $command command"
    exit 0
  fi
done

failed=0
tool fit points.csv --format csv 2>fit.err |
  tool replies --from - --from lab.csv --file soils.txt --estimate |
  $SOIL_LAUNCHER "$SOIL_PROGRAM" >console.out
status=$?
if [ "$status" -ne 0 ]; then
  echo "FAIL the pipeline ended with status $status"
  cat fit.err
  failed=1
fi
if ! tool check soils.txt >check.out 2>&1; then
  echo "FAIL check does not pass the file:"
  cat check.out
  failed=1
fi
# The silt's fitted values, as the file shows them.
for line in '      0.000073123     !saturated hydraulic conductivity (cm/s)' \
  '      0.031           !residual water content (vol/vol) (0.0 - 1.0)' \
  '      0.459           !maximum water content (vol/vol) (0.0 - 1.0)' \
  '     63.4             !van Genuchten Bubbling pressure head (cm)' \
  '      1.359           !van Genuchten exponent(n)'; do
  if ! grep -qxF "$line"$'\r' soils.txt; then
    echo "FAIL soils.txt lacks the line: $line"
    failed=1
  fi
done
exit $failed
