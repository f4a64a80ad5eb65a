#!/usr/bin/env bash
# One rule for the unknown value in every command: a value is unknown when
# the dialogue would write it as 999.0 in its field (rounded to single
# precision, then to the field's decimals). 999.0004 as a bulk density and
# 999.000010000 in the saturated conductivity's F13.9 field are both 999 in
# single precision.
. "$(dirname "$0")/e2e_lib.sh"
fresh_folder
src=$SOIL_SOURCE_DIR

# Each case: a bulk density cell, and whether it is unknown.
printf 'name,sand,silt,clay,bulk_density\nNEAR,0.4,0.4,0.2,999.0004\nEXAC,0.4,0.4,0.2,999.0\nWHOL,0.4,0.4,0.2,999\nLOAM,0.4,0.4,0.2,1.4\n' >sheet.csv

run_tool estimate sheet.csv >estimate.txt 2>estimate.err
expect_status "estimate" 0 $?
for name in NEAR EXAC WHOL; do
  grep -qx "$name: model 2: bulk density not given" estimate.txt ||
    fail "estimate: the bulk density of $name is not unknown: $(grep "^$name:" estimate.txt)"
done
grep -q "^LOAM: model 3" estimate.txt || fail "estimate: a known bulk density is not read"

run_tool replies --from sheet.csv --file soils.txt --estimate >replies.txt 2>replies.err
expect_status "replies --estimate" 0 $?
# Each material's estimates: those of NEAR are those of EXAC and WHOL (model
# 2, from the texture alone), not estimates from a density of 999.
awk '/^(NEAR|EXAC|WHOL|LOAM)$/ { name = $0 } /Rosetta 3 model/ { print name, $0 }' replies.txt >models.txt
for name in NEAR WHOL; do
  diff <(grep "^EXAC " models.txt | cut -d' ' -f2-) <(grep "^$name " models.txt | cut -d' ' -f2-) >/dev/null ||
    fail "replies: the estimates of $name differ from those of an unknown density"
done
grep -q "^NEAR .*model 2 (sand, silt, clay)" models.txt || fail "replies: NEAR's estimate is not model 2"
grep -q "^LOAM .*model 3" models.txt || fail "replies: a known bulk density is not used"

# check: 999.000010000 in record 13 is the unknown value, as 999.000000000 is.
cp "$src/tests/make_user_soil_file/cases/example-silty-sand/expected-file" soils.txt
sed -i '13s/^      0\.000798700/    999.000010000/' soils.txt
grep -q '^    999\.000010000     !saturated' soils.txt || fail "the fixture was not made"
run_tool check soils.txt >check.txt
expect_status "check" 0 $?
grep -qx 'soils.txt:13:5: note: unknown (999.0): saturated_hydraulic_conductivity' check.txt ||
  fail "check: 999.000010000 is not unknown: $(cat check.txt)"
grep -q 'log10 of saturated_hydraulic_conductivity' check.txt &&
  fail "check: an unknown conductivity is held against the estimate"

finish
