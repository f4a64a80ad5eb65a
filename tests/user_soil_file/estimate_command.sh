#!/usr/bin/env bash
# user_soil_file estimate: the Rosetta 3 estimates of a lab table in its
# three formats, the model each sample gets, samples left out (status 1,
# the others written), a table refused (status 2, nothing written), the
# class averages, and the CSV through replies and make_user_soil_file to a
# file that check passes.
. "$(dirname "$0")/e2e_lib.sh"
fresh_folder
src=$SOIL_SOURCE_DIR
cp "$src/examples/lab.csv" .

run() { # arguments...; standard input from $input
  printf '%s' "$input" | run_tool "$@" >out 2>err
  run_status=${PIPESTATUS[1]}
}

# Model 3 for a loam with its density; model 2 for a density outside the
# networks' range, its maximum water content held to its porosity (1 -
# 2.3 / 2.65) as replies --estimate holds it, with a note. Each with the
# published prediction error of its model: model 3 has model 2's, marked.
input=$'name,sand,silt,clay,bulk_density\nLOAM,0.40,0.40,0.20,1.45\nDENS,0.70,0.20,0.10,2.3\n'
run estimate -
expect_status "table" 0 "$run_status"
same_text "the table" "LOAM: model 3: bulk density given, theta_33 not given
  parameter (unit)                                value  standard deviation   prediction RMSE  95%% range
  saturated_hydraulic_conductivity (cm/s)   0.000155183         3.38046e-05    0.722 (log10)*  9.20015e-05 to 0.000226293
  residual_water_content (vol/vol)            0.0849806          0.00917316            0.072*  0.0734649 to 0.0973629
  maximum_water_content (vol/vol)              0.392237          0.00906914            0.072*  0.373912 to 0.407649
  bubbling_pressure_head (cm)                   132.238             21.4758                    98.1445 to 183.832
  van_genuchten_n                               1.40438           0.0461222                    1.32224 to 1.49758
  * model 2's figures (those of model 3 not verified)

DENS: model 2: bulk density 2.3 outside 0.5-2.0 g/cm3
  parameter (unit)                                value  standard deviation   prediction RMSE  95%% range
  saturated_hydraulic_conductivity (cm/s)   0.000508754         7.04546e-05     0.722 (log10)  0.000396057 to 0.000677388
  residual_water_content (vol/vol)            0.0631866          0.00623428             0.072  0.0527003 to 0.0769559
  maximum_water_content (vol/vol)              0.132075          0.00608165             0.072  0.367914 to 0.392478
  bubbling_pressure_head (cm)                   52.9492             8.72167                    38.0867 to 73.5808
  van_genuchten_n                               1.45912           0.0404232                    1.3905 to 1.55715
" out
held="<stdin>:3: note: sample 'DENS': maximum_water_content held to its porosity 0.132, 1 - bulk_density / intrinsic_density (2.65 assumed), below its estimate 0.380\n"
same_text "table: the note" "$held" err

run estimate - --format csv
same_text "the CSV" "name,saturated_hydraulic_conductivity,residual_water_content,maximum_water_content,bubbling_pressure_head,van_genuchten_n,source\r
LOAM,0.000155183,0.085,0.392,132.2,1.404,estimate\r
DENS,0.000508754,0.063,0.132,52.9,1.459,estimate\r
" out
same_text "the CSV: the note" "$held" err

# The JSON: every sample with its model, values, spreads, the networks'
# variables and the correlations, a unit diagonal.
input=$'name,sand,silt,clay,bulk_density,theta_33,theta_1500\nB,0.10,0.60,0.30,1.30,0.32,0.15\nC,0.10,0.60,0.30,1.30,0.32,0.32\n'
run estimate - --format json
expect_status "json" 0 "$run_status"
python3 - out <<'PY' || fail "json: $(head -c 400 out)"
import json, sys
samples = json.load(open(sys.argv[1]))
assert [s["model"] for s in samples] == [5, 4], samples
assert samples[1]["model_reason"] == "model 4: theta_33 given, theta_1500 0.32 not below theta_33"
keys = ["saturated_hydraulic_conductivity", "residual_water_content", "maximum_water_content",
        "bubbling_pressure_head", "van_genuchten_n"]
for s in samples:
    assert s["source"] == "estimate", s
    assert list(s["parameters"]) == keys
    for p in s["parameters"].values():
        low, high = p["interval"]
        assert low < p["value"] < high and p["standard_deviation"] > 0, p
    assert list(s["network"]) == ["theta_r", "theta_s", "log10_alpha", "log10_n", "log10_ks"]
    hb = s["parameters"]["bubbling_pressure_head"]["value"]
    assert abs(hb - 10 ** -s["network"]["log10_alpha"]["mean"]) < 1e-9 * hb
    for a in keys:
        assert s["correlations"][a][a] == 1
        for b in keys:
            assert s["correlations"][a][b] == s["correlations"][b][a]
    assert s["warnings"] == []
    assert s["rosetta_mean"] == "geometric"
# The published prediction errors of models 5 and 4, as check holds them:
# model 4 has model 2's, not its own.
assert samples[0]["prediction_error"] == {
    "water_content": 0.039, "log10_ks": 0.594, "published": True,
    "source": "Zhang and Schaap, AGU Fall Meeting 2014, H53B-0862"}, samples[0]
assert samples[1]["prediction_error"]["water_content"] == 0.072
assert samples[1]["prediction_error"]["published"] is False
PY
cp out geometric.json

# The arithmetic mean of the networks' alpha, n and Ks: named in the JSON
# and the table; the water contents and the spreads as the geometric
# mean's; the mean of values above that of their logarithms (hb = 1 / the
# mean alpha below); refused with the class averages.
run estimate - --format json --rosetta-mean arithmetic
expect_status "the arithmetic mean" 0 "$run_status"
python3 - geometric.json out <<'PY' || fail "the arithmetic mean: $(head -c 400 out)"
import json, sys
geometric, arithmetic = (json.load(open(name)) for name in sys.argv[1:])
for g, a in zip(geometric, arithmetic):
    assert a["rosetta_mean"] == "arithmetic"
    gp, ap = g["parameters"], a["parameters"]
    for key in ["residual_water_content", "maximum_water_content"]:
        assert ap[key] == gp[key], key
    for key in ["saturated_hydraulic_conductivity", "van_genuchten_n"]:
        assert ap[key]["value"] > gp[key]["value"], key
    assert ap["bubbling_pressure_head"]["value"] < gp["bubbling_pressure_head"]["value"]
    for key in gp:
        assert ap[key]["standard_deviation"] == gp[key]["standard_deviation"], key
PY
run estimate - --rosetta-mean arithmetic
head -n 1 out | grep -qxF 'B: model 5: bulk density, theta_33 and theta_1500 given; arithmetic mean of alpha, n and Ks' ||
  fail "the arithmetic mean: the table's title: $(head -n 1 out)"
run estimate - --estimator class-averages --rosetta-mean arithmetic
expect_status "--rosetta-mean with the class averages" 2 "$run_status"
same_text "--rosetta-mean with the class averages" \
  "user_soil_file: --rosetta-mean is for the Rosetta 3 estimator only\n" err

# Samples left out, each with its reason; the others written.
input=$'name,sand,silt,clay,bulk_density\nOK,0.40,0.40,0.20,1.45\nNOSL,0.40,,,1.4\nOFF,0.40,0.40,0.30,1.4\nLITE,0.40,0.40,0.20,0.3\n'
run estimate - --model 3 --format csv
expect_status "samples left out" 1 "$run_status"
same_text "samples left out: the CSV" "name,saturated_hydraulic_conductivity,residual_water_content,maximum_water_content,bubbling_pressure_head,van_genuchten_n,source\r
OK,0.000155183,0.085,0.392,132.2,1.404,estimate\r
" out
same_text "samples left out: the messages" "<stdin>:3: error: sample 'NOSL' left out: no texture: silt not given
<stdin>:4: error: sample 'OFF' left out: no texture: sand, silt and clay add up to 1.1, not 1 within 0.01
<stdin>:5: error: sample 'LITE' left out: model 3 needs bulk density, 0.3 outside 0.5-2.0 g/cm3
user_soil_file estimate: 1 estimated, 3 left out, 0 warnings
" err
run estimate - --model 4
expect_status "model 4 without theta_33" 1 "$run_status"
grep -qF "<stdin>:2: error: sample 'OK' left out: model 4 needs theta_33, not given" err ||
  fail "model 4 without theta_33: $(cat err)"

# A table problem: status 2, nothing on standard output.
for case in $'name,sand,silt,clay,bulk_density\nA,0.4,0.4,0.2,heavy\n|<stdin>:2:5: error: \'heavy\' is not a number' \
  $'name,sand,silt,clay\n,0.4,0.4,0.2\n|<stdin>:2:1: error: the sample has no name' \
  $'sand,silt,clay\n0.4,0.4,0.2\n|<stdin>:1: error: no column is a name: the header reads \'sand\', \'silt\' and \'clay\'; give --column name=HEADER' \
  $'name,sand,silt,clay\nLOAMY,0.4,0.4,0.2\n|<stdin>:2:1: error: the name \'LOAMY\' is five characters; a name holds 4; give --column name=HEADER for another column, or --short-names' \
  $'name,sand,silt,clay\n"A\tB",0.4,0.4,0.2\n|<stdin>:2:1: error: the name \'A\\\\tB\' holds a control character'; do
  input=${case%%|*}
  run estimate - --format json
  expect_status "a table problem" 2 "$run_status"
  [ -s out ] && fail "a table problem: output $(cat out)"
  same_text "a table problem: the message" "${case#*|}\n" err
done

# Read as every lab sheet is: a column that matches nothing is passed over
# with a note (an error with --strict-columns), and a texture part alone
# blank is 1 less the others.
input=$'name,sand,silt,clay,depth\nA,0.40,,0.20,5\n'
run estimate - --format csv
expect_status "a lab sheet" 0 "$run_status"
same_text "a lab sheet: the CSV" "name,saturated_hydraulic_conductivity,residual_water_content,maximum_water_content,bubbling_pressure_head,van_genuchten_n,source\r
A,0.000142443,0.089,0.404,149.8,1.419,estimate\r
" out
same_text "a lab sheet: the note" "<stdin>:1: note: column 'depth' ignored\n" err
run estimate - --strict-columns
expect_status "an ignored column under --strict-columns" 2 "$run_status"

# Lab IDs longer than a name pass with --short-names, as they are, for
# replies --short-names to name; one that makes no name is still refused.
input=$'name,sand,silt,clay\nP12-0-20,0.40,0.40,0.20\n'
run estimate - --format csv --short-names
expect_status "long IDs" 0 "$run_status"
grep -q '^P12-0-20,.*,estimate'$'\r''$' out || fail "long IDs: $(cat out)"
input=$'name,sand,silt,clay\n"P1\t2-0-20",0.40,0.40,0.20\n'
run estimate - --format csv --short-names
expect_status "an ID that makes no name" 2 "$run_status"
same_text "an ID that makes no name" "<stdin>:2:1: error: the ID 'P1\\\\t2-0-20' makes no name: the name 'P1\\\\t2' holds a control character\n" err

# The class averages: the means of the texture class, no spread.
input=$'name,sand,silt,clay\nSL,0.20,0.65,0.15\n'
run estimate - --estimator class-averages
same_text "class averages" "SL: class averages of silt loam, Carsel and Parrish (1988)
  parameter (unit)                                value
  saturated_hydraulic_conductivity (cm/s)      0.000125
  residual_water_content (vol/vol)                0.067
  maximum_water_content (vol/vol)                  0.45
  bubbling_pressure_head (cm)                        50
  van_genuchten_n                                  1.41
" out
run estimate - --estimator class-averages --model 3
expect_status "--model with the class averages" 2 "$run_status"

# From the lab sheet to a file: the estimates as replies --from reads them,
# joined with the lab table, built by make_user_soil_file, passed by check.
set -o pipefail
run_tool estimate lab.csv --format csv |
  run_tool replies --from - --from lab.csv --file soils.txt --estimate |
  run_program >console.out
expect_status "the pipeline" 0 $?
run_tool check soils.txt >check.out 2>&1
expect_status "check of the built file" 0 $?
grep -qxF $'    132.2             !van Genuchten Bubbling pressure head (cm)\r' soils.txt ||
  fail "soils.txt lacks the loam's bubbling pressure head"

# A dense silt, whose porosity (1 - 1.95 / 2.65 = 0.264) is below the
# networks' theta_s of 0.315: the pipeline holds theta_s to the porosity as
# replies --estimate alone does, and check finds nothing.
printf 'name,sand,silt,clay,bulk_density\nDS,0.05,0.85,0.10,1.95\n' >dense.csv
run_tool replies --from dense.csv --file alone.txt --estimate | run_program >/dev/null
run_tool estimate dense.csv --format csv 2>/dev/null |
  run_tool replies --from - --from dense.csv --file joined.txt --estimate | run_program >/dev/null
expect_status "the pipeline of a dense silt" 0 $?
for built in alone.txt joined.txt; do
  run_tool check --strict "$built" >check.out 2>&1
  expect_status "check --strict of $built" 0 $?
  grep -q '^ *0\.264 *!maximum water content' "$built" ||
    fail "$built: theta_s is not held to the porosity: $(sed -n 15p "$built")"
done

finish
