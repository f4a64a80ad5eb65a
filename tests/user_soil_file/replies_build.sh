#!/usr/bin/env bash
# user_soil_file replies piped into make_user_soil_file: the file it builds
# holds the values given and those estimated, field by field; a material
# given in full builds byte for byte the block that typing its replies
# builds, from a table and from options alike.
. "$(dirname "$0")/e2e_lib.sh"
here=$(cd "$(dirname "$0")" && pwd)
fresh_folder
set -eo pipefail
cp "$here/replies/samples.csv" .
run_tool replies --from samples.csv --file soils.txt --estimate >replies.txt
run_program <replies.txt >/dev/null
[ -f soils.txt ] || { echo "FAIL: no soils.txt built"; exit 1; }
blocks=$(($(wc -l <soils.txt) / 24))
[ "$blocks" -eq 4 ] || fail "soils.txt holds $blocks blocks, not 4"

# The typed session of the README, into typed.txt.
sed '1s/.*/typed.txt/' "$SOIL_SOURCE_DIR/examples/silty-sand.txt" >typed-replies.txt
run_program <typed-replies.txt >/dev/null
head -c "$(wc -c <typed.txt)" soils.txt >first-block.txt
cmp -s typed.txt first-block.txt || fail "the block given in full differs from the typed one"

# The same material from options.
run_tool replies --file options.txt --name SM01 --classification 7 --bulk-density 1.49 \
  --intrinsic-density 2.73 --solids-fraction 0.546 --porosity 0.454 --albedo 0.4 \
  --emissivity 0.95 --quartz-content 0.80 --organic-fraction 0.02 \
  --dry-thermal-conductivity 0.281 --specific-heat 730 \
  --saturated-hydraulic-conductivity 0.0007987 --residual-water-content 0.026 \
  --maximum-water-content 0.408 --bubbling-pressure-head 2310 --van-genuchten-n 1.5 \
  --sand 0.82 --silt 0.12 --clay 0.06 --carbon-content 0.01 --plastic-limit 28 \
  --passing-200 55 | run_program >/dev/null
cmp -s typed.txt options.txt || fail "the material given by options differs from the typed one"

# The value fields of every record, columns as the file's layout has them,
# blanks around them dropped.
columns=(1-4 5-7 4-11 4-11 5-11 5-11 5-10 5-10 5-11 5-11 5-12 4-10 5-17 5-11 5-11 3-9 5-11 5-11
  3-12 5-11 3-12 3-12 3-12)
fields() { # BLOCK: the 23 fields of that block, one a line
  local block=$1 n
  for n in $(seq 1 23); do
    sed -n "$(((block - 1) * 24 + n))p" soils.txt | cut -c "${columns[n - 1]}" | tr -d ' \r'
  done
}
expect() { # BLOCK FIELD...: the block's fields are these
  local block=$1
  shift
  local actual expected
  actual=$(fields "$block")
  expected=$(printf '%s\n' "$@")
  if [ "$actual" != "$expected" ]; then
    fail "block $block: fields differ"
    diff <(echo "$expected") <(echo "$actual") || true
  fi
}
# LOAM, from its texture and bulk density: class 106; intrinsic density
# 2.65; solids 1.49 / 2.65; porosity 1 - that; quartz 0.40; Johansen's
# conductivity (0.135 * 1490 + 64.7) / (2700 - 0.947 * 1490) = 0.20625 less
# a little; Rosetta 3 model 3 at 40/40/20 % and 1.49 g/cm3 (checked against
# an evaluation of data/rosetta3/model3.json of its own): Ks 0.000131193
# cm/s, theta_r 0.084, theta_s 0.383 (below the porosity 0.438), hb 128.4
# cm, n 1.395; the emissivity's default 0.96; passing #200 60 + 40 ln(1.5) /
# ln(40) = 64.3966 %; the rest unknown (the specific heat too: no organic
# fraction).
expect 2 LOAM 106 1.490 2.650 0.562 0.438 999.00 0.96 0.400 999.000 0.2062 999.00 \
  0.000131193 0.084 0.383 128.4 1.395 0.400 0.4000 0.200 999.0000 999.0000 64.3966
# A'B, silty clay loam with its own intrinsic density: solids 1.72 / 2.70 =
# 0.637, porosity 0.363; Johansen at 1720 kg/m^3: 296.9 / 1071.16 = 0.2772;
# Rosetta 3 model 3 at 20/53/27 % and 1.72 g/cm3: theta_s 0.345, below the
# porosity, so it stays; theta_r 0.096, hb 167.6 cm, n 1.318, Ks
# 0.000027341 cm/s; passing #200 80 + 20 ln(1.5) / ln(40) = 82.1983 %.
expect 3 "A'B" 108 1.720 2.700 0.637 0.363 0.30 0.96 0.100 999.000 0.2772 999.00 \
  0.000027341 0.096 0.345 167.6 1.318 0.200 0.5300 0.270 999.0000 999.0000 82.1983
# CLAY from its porosity: solids 0.5, bulk density 0.5 * 2.65 = 1.325,
# Johansen at 1325 kg/m^3: 243.575 / 1445.225 = 0.1685; the bulk density is
# an estimate, not given, so Rosetta 3 model 2 at 15/25/60 %: theta_s
# 0.498, just below the porosity 0.5; theta_r 0.130, hb 88.6 cm, n 1.251,
# Ks 0.000228037 cm/s; passing #200 85 + 15 ln(1.5) / ln(40) = 86.64873 %.
expect 4 CLAY 112 1.325 2.650 0.500 0.500 999.00 0.96 0.250 999.000 0.1685 999.00 \
  0.000228037 0.130 0.498 88.6 1.251 0.150 0.2500 0.600 999.0000 999.0000 86.6487

# The stream itself: a comment after each estimated or unknown line (23
# less the 5, 7 and 5 values given of the last three), none after the
# given ones, and no other lines.
commented=$(grep -c '!' replies.txt)
[ "$commented" -eq 52 ] || fail "$commented commented lines, not 52"
[ "$(wc -l <replies.txt)" -eq $((1 + 4 * 24)) ] || fail "the stream is not 97 lines"

# A table whose stream passes the 4 MiB held in memory: held back in a
# temporary file, then written whole and in order; it builds the file.
loam_table 30000 >many.csv
run_tool replies --from many.csv --file many.txt >many.reply 2>err
expect_status "a stream beyond 4 MiB" 0 $?
[ "$(stat -c %s many.reply)" -gt $((4 * 1024 * 1024)) ] || fail "the stream of 30,000 materials is not beyond 4 MiB"
[ "$(wc -l <many.reply)" -eq $((1 + 30000 * 24)) ] || fail "the stream of 30,000 materials is not whole"
[ "$(tail -n 1 many.reply)" = 2 ] || fail "the stream of 30,000 materials does not end with 2"
run_program <many.reply >/dev/null
[ "$(grep -c '!new soil name' many.txt)" -eq 30000 ] || fail "the file of 30,000 materials does not hold them all"

finish
