#!/usr/bin/env bash
# From a table to a file and back: the replies made from a table of samples
# build a file that check passes with neither error nor warning; the file
# exported and turned into replies again builds the very same bytes.
. "$(dirname "$0")/e2e_lib.sh"
fresh_folder

cp "$SOIL_SOURCE_DIR/tests/user_soil_file/replies/samples.csv" .
run_tool replies --from samples.csv --file soils.txt --estimate >replies.txt
expect_status "replies" 0 $?
run_program <replies.txt >/dev/null
expect_status "the build" 0 $?
run_tool check --strict soils.txt >check.txt
expect_status "check --strict of the built file" 0 $?
grep -q ': 4 materials, 0 errors, 0 warnings, ' check.txt || fail "check: $(tail -n 1 check.txt)"

# The export, edited in no way, gives back the blocks it came from.
run_tool export soils.txt --format csv >exported.csv
expect_status "export" 0 $?
run_tool replies --from exported.csv --file again.txt >again-replies.txt
expect_status "replies from the export" 0 $?
run_program <again-replies.txt >/dev/null
expect_status "the second build" 0 $?
same_bytes "the file built from its own export" soils.txt again.txt

# So does a file the dialogue wrote from typed replies, unknowns included.
sed '1s/.*/typed.txt/' "$SOIL_SOURCE_DIR/examples/silty-sand.txt" >typed-replies.txt
run_program <typed-replies.txt >/dev/null
run_tool export typed.txt --format csv >typed.csv
run_tool replies --from typed.csv --file typed-again.txt | run_program >/dev/null
same_bytes "the typed file built from its export" typed.txt typed-again.txt

# One rule for the sum of sand, silt and clay: 0.99 (sand 0.81) passes
# check without a warning and round-trips; 0.985 (sand 0.805) is warned of,
# as replies would refuse it.
for entry in "0.81|0" "0.805|1"; do
  sand=${entry%|*}
  sed -e '1s/.*/sum.txt/' -e "19s/.*/$sand/" "$SOIL_SOURCE_DIR/examples/silty-sand.txt" >sum-replies.txt
  rm -f sum.txt sum-again.txt
  run_program <sum-replies.txt >/dev/null
  run_tool check --strict sum.txt >sum-check.txt
  expect_status "check --strict with sand $sand" "${entry#*|}" $?
  if [ "${entry#*|}" = 1 ]; then
    grep -qF 'sum.txt:18:5: warning: sand + silt + clay = 0.985 differs from 1 by more than 0.01' \
      sum-check.txt || fail "check with sand $sand: $(cat sum-check.txt)"
    continue
  fi
  run_tool export sum.txt --format csv >sum.csv
  run_tool replies --from sum.csv --file sum-again.txt >sum-again-replies.txt
  expect_status "replies from the export with sand $sand" 0 $?
  run_program <sum-again-replies.txt >/dev/null
  same_bytes "the file with sand $sand built from its export" sum.txt sum-again.txt
done

# A name that is not UTF-8 (Latin-1 bytes, typed on a console that writes
# them) is warned of with a note of its bytes: export takes them as Latin-1,
# D6 D6 D6 D6 becomes 8 bytes of UTF-8, which replies refuses, and D6 4C
# comes back as C3 96 4C. Its UTF-8 form passes and round-trips.
for entry in '\xD6\xD6\xD6\xD6|1|D6 D6 D6 D6' '\xD6L|1|D6 4C 20 20' '\xC3\x96L|0|'; do
  name=${entry%%|*}
  rest=${entry#*|}
  expected_status=${rest%%|*}
  bytes=${rest#*|}
  rm -f name.txt name-again.txt
  {
    echo name.txt
    printf "'$name'\n"
    sed -n '3,$p' "$SOIL_SOURCE_DIR/examples/silty-sand.txt"
  } >name-replies.txt
  run_program <name-replies.txt >/dev/null
  run_tool check --strict name.txt >name-check.txt
  expect_status "check --strict of the name $name" "$expected_status" $?
  if [ "$expected_status" = 1 ]; then
    grep -q "^name.txt:1:1: warning: the name '.*' is not UTF-8: export takes its bytes as Latin-1, and no reply gives them back\$" \
      name-check.txt || fail "check of the name $name: $(cat name-check.txt)"
    grep -qxF "name.txt:1:1: note: the name's four bytes in the file: $bytes" name-check.txt ||
      fail "check of the name $name: no note of its bytes: $(cat name-check.txt)"
    continue
  fi
  run_tool export name.txt --format csv >name.csv
  run_tool replies --from name.csv --file name-again.txt | run_program >/dev/null
  same_bytes "the file with the name $name built from its export" name.txt name-again.txt
done

finish
