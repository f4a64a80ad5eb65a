#!/usr/bin/env bash
# The mistakes every lab makes, each told rather than written: a number
# read in the wrong locale, values in a unit their header does not say,
# values no soil has, headers of water contents that name their heads; the
# same Rosetta 3 estimate in estimate and replies --estimate; every bad cell
# told, up to --max-errors; and the ranges of the values at their edges,
# through replies, estimate and fit.
. "$(dirname "$0")/e2e_lib.sh"
fresh_folder
set -o pipefail

# run NAME ARGUMENTS...: the tool, its standard output into NAME.out and
# its standard error into NAME.err, its status into status.
run() {
  local name=$1
  shift
  run_tool "$@" >"$name.out" 2>"$name.err"
  status=$?
}

# refused WHAT EXPECTED_ERR: status 2, nothing on standard output, exactly
# that on standard error (of the last run, named out and err).
refused() {
  expect_status "$1" 2 "$status"
  [ -s "$name_out" ] && fail "$1: something written on standard output"
  same_text "$1: the messages" "$2\n" "$name_err"
}
last() { name_out=$1.out name_err=$1.err; }

# Locales: in a sheet with decimal commas a point is refused, naming both
# readings; --thousands . reads it as a thousands separator.
printf 'Sample;Sand (%%);Silt (%%);Clay (%%);BD (kg/m3)\nLOAM;41,2;38,4;20,4;1.420\nSAND;88;7,5;4,5;1.610,5\n' >eu.csv
run eu replies --from eu.csv --file eu.txt --estimate
last eu
refused "a point in a sheet of decimal commas" \
  "eu.csv:2:5: error: 'BD (kg/m3)': '1.420': in a sheet with decimal commas, is the point a thousands separator (1420) or a decimal point (1.42)? --thousands . reads it as the first, --thousands , as the second\neu.csv:3:5: error: 'BD (kg/m3)': '1.610,5': both '.' and ',' in a number: which is the decimal mark cannot be told"
run eu replies --from eu.csv --file eu.txt --thousands .
expect_status "--thousands ." 0 "$status"
# The bulk density of each material is its fourth line of the stream.
[ "$(sed -n 4p eu.out)" = 1.42 ] || fail "--thousands .: the bulk density of 1.420 is $(sed -n 4p eu.out)"
[ "$(sed -n 28p eu.out)" = 1.6105 ] || fail "--thousands .: the bulk density of 1.610,5 is $(sed -n 28p eu.out)"
# No value that replies writes holds a comma, which the dialogue would end
# the value at (1,42 is 1 there).
awk 'NR > 2 && $1 ~ /,/ { print; bad = 1 } END { exit bad }' eu.out >commas ||
  fail "--thousands .: values with a comma: $(cat commas)"
printf 'name,sand,silt,clay,BD (kg/m3)\nLOAM,0.412,0.384,0.204,"1,420"\n' >us.csv
run us replies --from us.csv --file us.txt --thousands ,
expect_status "--thousands , in a sheet of decimal points" 0 "$status"
[ "$(sed -n 4p us.out)" = 1.42 ] || fail "--thousands ,: $(sed -n 4p us.out)"
run us replies --from us.csv --file us.txt --thousands , --decimal-comma
expect_status "--thousands , with --decimal-comma" 2 "$status"

# Fractions under a percent header: a column all at most 1 is refused at
# its first row, in fit and estimate; texture in % that holds fractions
# gets the same hint.
printf 'name,head,theta (%%vol)\nS,0,0.423\nS,33,0.30\nS,100,0.25\nS,1500,0.12\n' >fractions.csv
run fractions fit fractions.csv
last fractions
refused "theta (%vol) of fractions" \
  "fractions.csv:2:3: error: every value of 'theta (%%vol)' is at most 1: are they fractions? drop the %% from the header"
printf 'name;sand;silt;clay;bulk_density;\xce\xb833 (%%vol)\nA;0,4;0,4;0,2;1,45;0,279\nB;0,3;0,5;0,2;1,4;0,31\n' >theta33.csv
run theta33 estimate theta33.csv
last theta33
refused "theta_33 (%vol) of fractions" \
  "theta33.csv:2:6: error: every value of '\xce\xb833 (%%vol)' is at most 1: are they fractions? drop the %% from the header"
printf 'name,theta_r (%%vol),theta_s (%%vol)\nA,0.5,45\n' >one-above.csv
run one-above replies --from one-above.csv --file one.txt
expect_status "a column of percents with one above 1" 0 "$status"
printf 'name,Sand (%%),Silt (%%),Clay (%%)\nA,0.4,0.4,0.2\n' >texture-fractions.csv
run texture replies --from texture-fractions.csv --file t.txt
last texture
refused "texture in % holding fractions" \
  "texture-fractions.csv:2:2: error: sand, silt and clay add up to 0.01, not 1 within 0.01: are these fractions? drop the %% from the header"

# Ks beyond any soil finer than gravel: read, with a warning that check
# gives on the field too; beyond any soil: refused. The same for an option.
printf 'name,sand,silt,clay,Ksat (cm/s)\nA,0.4,0.4,0.2,18.5\n' >gravel.csv
run gravel replies --from gravel.csv --file gravel.txt
expect_status "Ks 18.5 cm/s" 0 "$status"
same_text "Ks 18.5 cm/s: the warning" \
  "gravel.csv:2:5: warning: 'Ksat (cm/s)': 18.5 cm/s is above any soil finer than gravel; in cm/d it would be 2.1e-04 cm/s\n" \
  gravel.err
run_program <gravel.out >/dev/null 2>&1 || fail "Ks 18.5 cm/s: make_user_soil_file failed"
run check check gravel.txt
expect_status "check on Ks 18.5 cm/s" 0 "$status"
grep -qx 'gravel.txt:13:5: warning: saturated_hydraulic_conductivity 18.5 cm/s is above any soil finer than gravel; in cm/d it would be 2.1e-04 cm/s' check.out ||
  fail "check on Ks 18.5 cm/s: $(cat check.out)"
run check check --strict gravel.txt
expect_status "check --strict on Ks 18.5 cm/s" 1 "$status"
run option replies --file o.txt --name A --saturated-hydraulic-conductivity 18.5
expect_status "--saturated-hydraulic-conductivity 18.5" 0 "$status"
same_text "--saturated-hydraulic-conductivity 18.5: the warning" \
  "user_soil_file: --saturated-hydraulic-conductivity: warning: 18.5 cm/s is above any soil finer than gravel; in cm/d it would be 2.1e-04 cm/s\n" \
  option.err
run option replies --file o.txt --name A --saturated-hydraulic-conductivity 150
last option
refused "--saturated-hydraulic-conductivity 150" \
  "user_soil_file: --saturated-hydraulic-conductivity: 150 cm/s is above any soil's, clean gravel's too (at most 100 cm/s); in cm/d it would be 1.7e-03 cm/s"

# Bulk density below any peat, or in kg/m3 under g/cm3.
printf 'name,BD (g/cm3)\nA,0.00142\nB,1420\n' >density.csv
run density replies --from density.csv --file d.txt
last density
refused "bulk densities no soil has" \
  "density.csv:2:2: error: 'BD (g/cm3)': 0.00142 g/cm3 is below any peat (at least 0.02 g/cm3)\ndensity.csv:3:2: error: 'BD (g/cm3)': 1420 g/cm3 is above any soil's: denser than the solids of mineral soils (at most 3 g/cm3); in kg/m3 it would be 1.42 g/cm3"

# The same estimate in every command: a table of every model, estimated by
# estimate and built by replies --estimate, holds the same values.
printf 'name,sand,silt,clay,bulk_density,theta_33,theta_1500\nM2,0.4,0.4,0.2,,,\nM3,0.4,0.4,0.2,1.45,,\nM4,0.4,0.4,0.2,1.45,0.3,\nM5,0.4,0.4,0.2,1.45,0.3,0.15\n' >models.csv
run estimated estimate models.csv --format csv
expect_status "estimate of every model" 0 "$status"
run estimated-json estimate models.csv --format json
run replies replies --from models.csv --file models.txt --estimate
expect_status "replies --estimate of every model" 0 "$status"
for model in 2 3 4 5; do
  grep -q "\"model\": *$model" estimated-json.out || fail "estimate: no model $model"
  [ "$(grep -c "!estimate: Rosetta 3 model $model " replies.out)" = 5 ] ||
    fail "replies --estimate: not model $model for M$model"
done
run_program <replies.out >/dev/null 2>&1 || fail "every model: make_user_soil_file failed"
run export export models.txt --format csv
tr -d '\r' <export.out | cut -d, -f1,13-17 >built.csv
# (The estimate's last column, its source, is no field of the file.)
tr -d '\r' <estimated.out | cut -d, -f1-6 >estimated.csv
same_bytes "every model: the values built against those estimated" estimated.csv built.csv

# Headers labs write: heads in water contents' headers, FC and PWP with a
# note, another head ignored with a note naming it; pF as a column of heads.
printf 'name,sand,silt,clay,BD,\xce\xb8 33 kPa (%%vol),WC 1500 kPa (%%vol),theta 10 kPa\nA,0.4,0.4,0.2,1.45,30,15,35\n' >heads.csv
printf 'name,sand,silt,clay,BD,theta_33,theta_1500\nA,0.4,0.4,0.2,1.45,0.30,0.15\n' >keys.csv
run keys replies --from keys.csv --file h.txt --estimate
for header in 'Theta 33 kPa,theta pF 4.2' '\xce\xb8(-33 kPa),theta(-1500 kPa)' 'FC,PWP'; do
  printf "name,sand,silt,clay,BD,$header\nA,0.4,0.4,0.2,1.45,0.30,0.15\n" >headed.csv
  run headed replies --from headed.csv --file h.txt --estimate
  expect_status "headers $header" 0 "$status"
  same_bytes "headers $header: the replies" keys.out headed.out
done
same_text "FC and PWP: the notes" \
  "headed.csv:1:6: note: column 'FC' read as theta_33: field capacity taken as the water content at 330 cm (33 kPa)\nheaded.csv:1:7: note: column 'PWP' read as theta_1500: the wilting point taken as the water content at 15,000 cm (1500 kPa)\n" \
  headed.err
run heads replies --from heads.csv --file h.txt --estimate
expect_status "headers of heads" 0 "$status"
same_bytes "headers of heads: the replies" keys.out heads.out
same_text "another head: the note" \
  "heads.csv:1: note: column 'theta 10 kPa' ignored (a water content at 10 kPa, 101.972 cm: neither 330 cm (theta_33) nor 15,000 cm (theta_1500), within 10 %%)\n" \
  heads.err
printf 'name,pF,theta\nS,0,0.43\nS,1,0.42\nS,2,0.35\nS,2.5,0.30\nS,3,0.25\nS,4.2,0.13\n' >pf.csv
run pf fit pf.csv
expect_status "a column pF" 0 "$status"
grep -q '^S: 6 water contents' pf.out || fail "a column pF: $(cat pf.err)"

# New units, and a unit that is no unit of its key, with those it takes.
printf 'name,Ks (mm/d),OC (g/kg),alpha (1/hPa),Clay (g/100g)\nA,864,15,0.02,20\n' >units.csv
printf 'name,saturated_hydraulic_conductivity,organic_carbon,alpha,clay\nA,0.001,1.5,0.019613299,0.2\n' >units-ours.csv
run units replies --from units.csv --file u.txt
run units-ours replies --from units-ours.csv --file u.txt
sed -n '14p;17p;21p;22p' units.out | cut -c1-6 >units.lines
sed -n '14p;17p;21p;22p' units-ours.out | cut -c1-6 >units-ours.lines
same_bytes "new units" units-ours.lines units.lines
printf 'name,Ks (furlong/fortnight)\nA,1\n' >no-unit.csv
run no-unit replies --from no-unit.csv --file u.txt
last no-unit
refused "an unknown unit" \
  "no-unit.csv:1:2: error: 'Ks (furlong/fortnight)': unknown unit 'furlong/fortnight'; saturated_hydraulic_conductivity takes cm/s, cm/d, cm/h, mm/h, mm/d, m/s, m/d, \xc2\xb5m/s"

# Heads as matric potentials, and points not measured.
printf 'name,psi (kPa),theta,K (cm/d)\nS,0,0.43,24.96\nS,-1,0.418,\nS,-3.3,,\nS,-10,0.332,\nS,-33,0.275,\nS,-100,0.213,\nS,-1500,0.131,\n' >potentials.csv
printf 'name,h (kPa),theta,K (cm/d)\nS,0,0.43,24.96\nS,1,0.418,\nS,10,0.332,\nS,33,0.275,\nS,100,0.213,\nS,1500,0.131,\n' >suctions.csv
run potentials fit potentials.csv
expect_status "matric potentials" 0 "$status"
run suctions fit suctions.csv
same_bytes "matric potentials: the fit" suctions.out potentials.out
grep ': note: ' potentials.err >potentials.notes
same_text "matric potentials: the notes" \
  "potentials.csv:3:2: note: column 'psi (kPa)' holds no head above 0: read as matric potentials, each head the suction of its magnitude\npotentials.csv:4: note: 1 row without a water content or a conductivity skipped, as points not measured\n" \
  potentials.notes
printf 'name,h,theta\nS,-10,0.4\nS,20,0.3\n' >mixed.csv
run mixed fit mixed.csv
last mixed
refused "heads of both signs" \
  "mixed.csv:3:2: error: 'h': heads below 0 (from line 2) and above 0 (from line 3) in one column: suctions are 0 or more, matric potentials 0 or less"

# Every bad cell, up to --max-errors (0: none), in replies, estimate, fit
# and plot --points; nothing written.
printf 'name,sand,silt,clay,bulk_density\nA,0.4,0.4,0.2,x\nB,0.4,0.4,0.2,1.3\nC,0.4,y,0.2,1.3\nD,0.4,0.4,0.2,0.001\n' >bad.csv
three="bad.csv:2:5: error: 'x' is not a number\nbad.csv:4:3: error: 'y' is not a number\nbad.csv:5:5: error: 0.001 g/cm3 is below any peat (at least 0.02 g/cm3)"
for command in "replies --from bad.csv --file b.txt --estimate" "estimate bad.csv"; do
  read -ra words <<<"$command"
  run bad "${words[@]}"
  last bad
  refused "${words[0]}: every bad cell" "$three"
  run bad "${words[@]}" --max-errors 2
  refused "${words[0]} --max-errors 2" \
    "bad.csv:2:5: error: 'x' is not a number\nbad.csv:4:3: error: 'y' is not a number\nbad.csv:5: too many errors; stopping (--max-errors sets the limit)"
  run bad "${words[@]}" --max-errors 0
  refused "${words[0]} --max-errors 0" "$three"
done
printf 'name,head,theta\nSM01,x,0.4\nSM01,1,2\nSM01,-1,0.3\nSM01,5,0.2\n' >bad-points.csv
run bad-points fit bad-points.csv
last bad-points
refused "fit: every bad cell" \
  "bad-points.csv:2:2: error: the head 'x' is not a number\nbad-points.csv:3:3: error: the theta 2 cm3/cm3 is above 1, all of the volume; in %%vol it would be 0.02 cm3/cm3\nbad-points.csv:5:2: error: heads below 0 (from line 4) and above 0 (from line 5) in one column: suctions are 0 or more, matric potentials 0 or less"
make_file() { sed "1s/.*/$1/" "$SOIL_SOURCE_DIR/examples/silty-sand.txt" | run_program >/dev/null; }
make_file plotted.txt
run plot plot plotted.txt --points bad-points.csv --max-errors 1 --out bad.svg
last plot
refused "plot --points --max-errors 1" \
  "user_soil_file: bad-points.csv:2:2: the head 'x' is not a number\nuser_soil_file: bad-points.csv:3: too many errors; stopping (--max-errors sets the limit)"
[ -e bad.svg ] && fail "plot --points: a document was written"

# --percent for the texture given by options.
run percent replies --file o.txt --name A --sand 40 --silt 40 --clay 20 --percent
expect_status "--percent with --sand" 0 "$status"
same_text "--percent with --sand: the texture" "0.4\n0.4\n0.2\n" <(sed -n '19,21p' percent.out)

# The ranges at their edges, through replies and estimate (every key of a
# materials table) and fit (the points' keys): each value read as it is,
# read with a warning, or refused at its cell.
# key|value|verdict (read, warning or refused)
materials=(
  "bulk_density|0.02|read" "bulk_density|0.0199|refused" "bulk_density|3|read"
  "bulk_density|3.001|refused" "intrinsic_density|22.59|read" "intrinsic_density|22.6|refused"
  "porosity|0|read" "porosity|1|read" "porosity|1.001|refused" "porosity|-0.001|refused"
  "saturated_hydraulic_conductivity|1|read" "saturated_hydraulic_conductivity|1.01|warning"
  "saturated_hydraulic_conductivity|100|warning" "saturated_hydraulic_conductivity|100.01|refused"
  "saturated_hydraulic_conductivity|0|refused" "maximum_water_content|1|read"
  "maximum_water_content|1.01|refused" "bubbling_pressure_head|0|refused"
  "bubbling_pressure_head|0.1|read" "van_genuchten_n|1|refused" "van_genuchten_n|1.01|read"
  "plastic_limit|200|read" "plastic_limit|200.1|refused" "passing_200|100|read"
  "passing_200|100.1|refused" "alpha|0|refused" "theta_33|1|read" "theta_33|1.01|refused"
  "theta_1500|0|read" "organic_carbon|100|read" "organic_carbon|100.1|refused"
  "organic_matter|-1|refused" "specific_heat|0|refused" "dry_thermal_conductivity|0|refused"
)
# The verdict of a run on a table NAME.csv from its messages at row 2, column 2.
verdict() {
  if grep -q "^$1.csv:2:2: error: " "$1.err"; then
    echo refused
  elif grep -q "^$1.csv:2:2: warning: " "$1.err"; then
    echo warning
  else
    echo read
  fi
}
for entry in "${materials[@]}"; do
  IFS='|' read -r key value expected <<<"$entry"
  printf 'name,%s\nA,%s\n' "$key" "$value" >edge.csv
  for command in "replies --from edge.csv --file e.txt" "estimate edge.csv"; do
    read -ra words <<<"$command"
    run edge "${words[@]}"
    got=$(verdict edge)
    [ "$got" = "$expected" ] || fail "${words[0]}: $key $value: $got, expected $expected: $(cat edge.err)"
    if [ "$expected" = refused ]; then expect_status "${words[0]}: $key $value" 2 "$status"; fi
  done
done
points=(
  "head|0|read" "head|31622776|read" "head|31622777|refused" "theta|0|read" "theta|1|read"
  "theta|1.01|refused" "theta|-0.01|refused" "conductivity|1|read" "conductivity|1.01|warning"
  "conductivity|100|warning" "conductivity|100.01|refused" "conductivity|0|refused"
)
for entry in "${points[@]}"; do
  IFS='|' read -r key value expected <<<"$entry"
  case $key in
  head) printf 'name,head,theta\nS,%s,0.3\n' "$value" >edge.csv ;;
  *) printf 'name,%s,head\nS,%s,10\n' "$key" "$value" >edge.csv ;;
  esac
  run edge fit edge.csv
  got=$(verdict edge)
  [ "$got" = "$expected" ] || fail "fit: $key $value: $got, expected $expected: $(cat edge.err)"
done

finish
