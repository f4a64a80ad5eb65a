#!/usr/bin/env bash
# user_soil_file list through the built programs: an aligned table of the
# materials, those with errors marked, and the status.
. "$(dirname "$0")/e2e_lib.sh"
fresh_folder

run_program <"$SOIL_SOURCE_DIR/examples/silty-sand.txt" >/dev/null
good=silty-sand-soils.txt
heading='     LINE NAME CLASS     BULK POROSITY          KSAT THETA_S    SAND       SILT    CLAY  TYPE\n'
row='        1 SM01     7    1.490    0.454   0.000798700   0.408   0.820     0.1200   0.060  SM Silty sands, sand-silt mixtures\n'

run_tool list "$good" >out 2>err
expect_status "the silty sand" 0 $?
same_text "the silty sand's table" "$heading$row" out
same_text "nothing on standard error" '' err

# A second material of class 112 (Clay) whose bulk density is asterisks,
# then one with a record missing.
cp "$good" three.txt
sed -e '1s/SM01/CL02/' -e '2s/  7/112/' -e '3s/   1\.490/********/' "$good" >>three.txt
sed -e '1s/SM01/SM03/' -e '5d' "$good" >>three.txt
run_tool list three.txt >out 2>err
expect_status "a material with errors" 1 $?
same_text "the table with a material marked" "${heading}${row}\
       25 CL02   112 ********    0.454   0.000798700   0.408   0.820     0.1200   0.060  Clay
*      49 SM03     7    1.490    0.454   0.000798700   0.408   0.820     0.1200   0.060  SM Silty sands, sand-silt mixtures
* the material has errors: user_soil_file check three.txt tells them
" out

# A write that fails stops the listing there, in an endless input too
# (standard output on a device like /dev/full, made here).
if [ -z "${SOIL_LAUNCHER:-}" ] && mknod full c 1 7 2>/dev/null; then
  while cat "$good"; do :; done | timeout 20 "$SOIL_TOOL" list - >full 2>err
  expect_status "a write that fails" 2 "${PIPESTATUS[1]}"
  same_text "a write that fails: its message" \
    "user_soil_file: cannot write to standard output: No space left on device\n" err
fi

run_tool list missing.txt >out 2>err
expect_status "a missing file" 2 $?
run_tool list "$good" three.txt >out 2>err
expect_status "two files" 2 $?

finish
