#!/usr/bin/env bash
# user_soil_file check through the built programs: the silty sand that
# make_user_soil_file writes checks clean but for the note on its curve
# against the Rosetta 3 estimate for its texture, a hand-broken copy gives
# each fault at its line and column, several files give the worst status,
# and what cannot be read or is no user soil file gets one message and 2.
. "$(dirname "$0")/e2e_lib.sh"
fresh_folder

run_program <"$SOIL_SOURCE_DIR/examples/silty-sand.txt" >/dev/null
good=silty-sand-soils.txt

run_tool check --strict "$good" >out 2>err
expect_status "the silty sand under --strict" 0 $?
same_text "the silty sand's note and summary" "\
silty-sand-soils.txt:14:5: note: the retention curve differs from the Rosetta 3 estimate for \
this texture and density (model 3) by 0.19 cm3/cm3 RMS, more than 2 x its prediction error of 0.072
silty-sand-soils.txt: 1 material, 0 errors, 0 warnings, 1 note
" out
same_text "nothing on standard error" '' err
run_tool check --no-texture-notes "$good" >out 2>err
expect_status "--no-texture-notes" 0 $?
same_text "the silty sand without texture notes" \
  'silty-sand-soils.txt: 1 material, 0 errors, 0 warnings, 0 notes\n' out

# Record 4 deleted, the comment of record 6 moved one column, a letter in
# the quartz content, a 999.0 and a porosity of 1.5 in a second material.
sed -e '4d' -e '6s/!/ !/' -e '9s/0\.800/0.8x0/' "$good" >broken.txt
sed -e '1s/SM01/SM02/' -e '3s/  1\.490/999.000/' -e '6s/0\.454/1.500/' "$good" >>broken.txt
run_tool check broken.txt >out 2>err
expect_status "the broken file" 1 $?
same_text "the broken file's diagnostics" "\
broken.txt:4:23: error: record 4 (intrinsic_density): missing before this line
broken.txt:5:24: error: record 6 (porosity): its comment starts in column 24, not 23
broken.txt:8:10: error: record 9 (quartz_content): '  0.8x0' does not read as F7.3: not a number
broken.txt:13:5: note: the retention curve differs from the Rosetta 3 estimate for this texture \
and density (model 3) by 0.19 cm3/cm3 RMS, more than 2 x its prediction error of 0.072
broken.txt:26:4: note: unknown (999.0): bulk_density
broken.txt:29:5: warning: porosity 1.5 is outside its range (from 0 to 1)
broken.txt:29:5: warning: porosity 1.5 differs from 1 - solids_fraction = 0.454 by more than 0.01
broken.txt:37:5: note: the retention curve differs from the Rosetta 3 estimate for this texture \
(model 2) by 0.18 cm3/cm3 RMS, more than 2 x its prediction error of 0.072
broken.txt: 2 materials, 3 errors, 2 warnings, 3 notes
" out

# A file that replies --estimate built passes --strict: 999, the unknown
# classification of a material without a texture, is no warning, and the
# unknown values of each material are one note.
{
  printf 'name,sand,silt,bulk_density\n'
  printf 'NT01,0.5,0.3,1.4\n'
  printf 'NT02,,,1.5\n'
} >no-texture.csv
# NT01's clay comes by difference; NT02 has no texture, so no class and no
# percent passing #200 either; the emissivity is a default for both.
run_tool replies --from no-texture.csv --file estimated.txt --estimate | run_program >/dev/null
run_tool check --strict estimated.txt >out 2>err
expect_status "a file built by replies --estimate, under --strict" 0 $?
same_text "its notes" "\
estimated.txt:7:5: note: unknown (999.0): albedo, organic_fraction, specific_heat, \
carbon_content, plastic_limit
estimated.txt:26:5: note: unknown (999.0): classification, albedo, quartz_content, \
organic_fraction, specific_heat, saturated_hydraulic_conductivity, residual_water_content, \
maximum_water_content, bubbling_pressure_head, van_genuchten_n, sand, silt, clay, \
carbon_content, plastic_limit, passing_200
estimated.txt: 2 materials, 0 errors, 0 warnings, 2 notes
" out
run_tool export estimated.txt --format json --unknown-as-null >out
grep -q '^{"name":"NT02","classification":null,' out || fail "999 is not null: $(cat out)"

# A file whose hydraulic values are the Rosetta 3 estimates for its
# textures and densities (replies --estimate) gets no note on them.
run_tool replies --from "$SOIL_SOURCE_DIR/examples/lab.csv" --file rosetta-estimated.txt --estimate \
  >rosetta-estimated-replies.txt || fail "replies --estimate failed"
run_program <rosetta-estimated-replies.txt >/dev/null || fail "make_user_soil_file on the estimates failed"
run_tool check rosetta-estimated.txt >out 2>err
expect_status "the estimated file" 0 $?
grep -q 'Rosetta 3' out && fail "the estimated file: $(grep 'Rosetta 3' out)"
grep -q '^rosetta-estimated.txt: 3 materials, 0 errors, 0 warnings, ' out || fail "the estimated file: $(cat out)"

# Warnings alone: 0, but 1 under --strict.
sed -e '6s/0\.454/0.500/' "$good" >warned.txt
run_tool check warned.txt >out 2>err
expect_status "warnings alone" 0 $?
run_tool check --strict warned.txt >out 2>err
expect_status "warnings under --strict" 1 $?

# Standard input, and the worst status of several files.
run_tool check - <"$good" >out 2>err
expect_status "standard input" 0 $?
tail -n 1 out >summary
same_text "standard input's summary" '<stdin>: 1 material, 0 errors, 0 warnings, 1 note\n' summary
run_tool check "$good" broken.txt >out 2>err
expect_status "a clean and a broken file" 1 $?
run_tool check "$good" missing.txt broken.txt >out 2>err
expect_status "a missing file among others" 2 $?
grep -q '^broken.txt: 2 materials, 3 errors' out || fail "the file after the missing one was not checked"
[ "$(wc -l <err)" -eq 1 ] && grep -q "^user_soil_file: cannot open 'missing.txt': " err ||
  fail "the missing file's message: $(cat err)"

# Files that cannot be read, and files that are no user soil files: one
# message, nothing on standard output, status 2.
mkdir folder
: >empty.txt
head -c 4096 "$SOIL_TOOL" >binary.bin
printf 'name,sand\nSM01,0.82\n' >table.csv
one_message() { # WHAT EXPECTED_START FILE
  run_tool check "$3" >out 2>err
  expect_status "$1" 2 $?
  [ ! -s out ] || fail "$1: standard output: $(cat out)"
  [ "$(wc -l <err)" -eq 1 ] && grep -q "^user_soil_file: $2" err || fail "$1: $(cat err)"
}
one_message "a missing file" "cannot open 'missing.txt': " missing.txt
one_message "a folder" "cannot read 'folder': " folder
one_message "an empty file" "empty.txt: not a user soil file" empty.txt
one_message "a binary file" "binary.bin: not a user soil file" binary.bin
one_message "a CSV table" "table.csv: not a user soil file" table.csv
if [ -z "${SOIL_LAUNCHER:-}" ] && [ "$(id -u)" -ne 0 ]; then
  cp "$good" unreadable.txt
  chmod 000 unreadable.txt
  one_message "an unreadable file" "cannot open 'unreadable.txt': " unreadable.txt
fi

# Usage errors are CLI11's own, with status 2; --help and --version are 0.
run_tool check >out 2>err
expect_status "check without a file" 2 $?
run_tool check --no-such-option "$good" >out 2>err
expect_status "an unknown option" 2 $?
run_tool check --help >out 2>err
expect_status "check --help" 0 $?
grep -q -- '--strict' out || fail "check --help does not tell --strict"
grep -q -- '--no-texture-notes' out || fail "check --help does not tell --no-texture-notes"
run_tool --version >out 2>err
expect_status "--version" 0 $?
grep -qx 'user_soil_file [0-9.]*' <(tr -d '\r' <out) || fail "--version: $(cat out)"

# A mistyped command: the nearest command, or the list of them; status 2.
# arguments | standard error
mistyped=(
  "chek x|user_soil_file: unknown command 'chek'; did you mean 'check'?"
  "rpelies --file s.txt|user_soil_file: unknown command 'rpelies'; did you mean 'replies'?"
  "frobnicate|user_soil_file: unknown command 'frobnicate'; the commands are check, list, export, classify, replies, plot, curves, fit, estimate"
)
for entry in "${mistyped[@]}"; do
  read -ra words <<<"${entry%%|*}"
  run_tool "${words[@]}" >out 2>err
  expect_status "${words[*]}" 2 $?
  [ ! -s out ] && [ "$(tr -d '\r' <err)" = "${entry#*|}" ] || fail "${words[*]}: '$(cat out err)'"
done
run_tool "$(printf 'ch\033eck')" >out 2>err
[ "$(tr -d '\r' <err)" = "user_soil_file: unknown command 'ch\\x1Beck'; did you mean 'check'?" ] ||
  fail "a control byte in a command: '$(cat err)'"

finish
