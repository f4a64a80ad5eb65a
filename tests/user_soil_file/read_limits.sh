#!/usr/bin/env bash
# How far check, list, export and plot read: a long preamble before the
# first block is read past, up to --max-preamble; after --max-errors errors
# check stops with exit 1, list and export with exit 2 keeping what they
# wrote, plot writing nothing. Files whose record lines make no complete
# block are never clean.
. "$(dirname "$0")/e2e_lib.sh"
fresh_folder

run_program <"$SOIL_SOURCE_DIR/examples/silty-sand.txt" >/dev/null
good=silty-sand-soils.txt

# What a file held before the program's first run: 2 MB of text lines.
yes 'a line of text that was in the file before' | head -n 48000 >preamble.txt
cat preamble.txt "$good" >long-preamble.txt
run_tool check --no-texture-notes --strict long-preamble.txt >out 2>err
expect_status "a 2 MB preamble" 0 $?
grep -q '^long-preamble.txt: 1 material, 0 errors, 0 warnings, 1 note$' out ||
  fail "a 2 MB preamble: $(tail -n 1 out)"

# The same file under a preamble limit below and above its first record
# line's end, and the sizes the option takes.
first_end=$(($(wc -c <preamble.txt) + $(head -n 1 "$good" | wc -c)))
for command in check list "export --format csv" plot; do
  # The command is several words.
  # shellcheck disable=SC2086
  run_tool $command --max-preamble $((first_end - 1)) long-preamble.txt >out 2>err
  expect_status "$command, the first record line beyond the limit" 2 $?
  [ ! -s out ] || fail "$command beyond the limit: standard output: $(head -c 200 out)"
  same_text "$command beyond the limit: its message" \
    "user_soil_file: long-preamble.txt: not a user soil file (no line has '!' in column 23 in its first $((first_end - 1)) bytes; --max-preamble sets the limit)\n" err
  # shellcheck disable=SC2086
  run_tool $command --max-preamble "$first_end" long-preamble.txt >out 2>err
  expect_status "$command, the first record line at the limit" 0 $?
done
for size in 2MiB 2m 3000KiB 1g 0; do
  run_tool check --no-texture-notes --max-preamble "$size" long-preamble.txt >out 2>err
  expect_status "--max-preamble $size" 0 $?
done
for size in 1MiB 1024k; do
  run_tool check --no-texture-notes --max-preamble "$size" long-preamble.txt >out 2>err
  expect_status "--max-preamble $size" 2 $?
  grep -q "in its first 1 MiB;" err || fail "--max-preamble $size: $(cat err)"
done
for size in -1 2x 1.5MiB '' 99999999999999999999; do
  run_tool check --no-texture-notes --max-preamble "$size" "$good" >out 2>err
  expect_status "--max-preamble '$size'" 2 $?
  [ ! -s out ] || fail "--max-preamble '$size': standard output: $(cat out)"
done
run_tool check --no-texture-notes --max-errors -1 "$good" >out 2>err
expect_status "--max-errors -1" 2 $?

# Record lines but no complete block: CR-only line ends, a file cut inside
# its first comment.
tr -d '\n' <"$good" >cr-only.txt
head -c 30 "$good" >cut.txt
for file in cr-only.txt cut.txt; do
  run_tool check --no-texture-notes "$file" >out 2>err
  expect_status "check $file" 1 $?
  grep -q "^$file:1:1: error: the material block is cut short after this line" out ||
    fail "check $file: $(cat out)"
  run_tool export --format json "$file" >out 2>err
  expect_status "export $file" 1 $?
  same_text "export $file" '[]\n' out
done
grep -q '^cr-only.txt:1:37: error: a carriage return inside a line$' <(run_tool check --no-texture-notes cr-only.txt) ||
  fail "cr-only.txt: no carriage return reported"

# Six errors: three materials with two each (a letter in the bulk density,
# one in the porosity).
sed -e '3s/1\.490/1.4x0/' -e '6s/0\.454/0.4x4/' "$good" >two-errors.txt
cat two-errors.txt two-errors.txt two-errors.txt >six-errors.txt
run_tool check --no-texture-notes --max-errors 3 six-errors.txt >out 2>err
expect_status "check, stopped" 1 $?
same_text "check, stopped: what it wrote" "\
six-errors.txt:3:10: error: record 3 (bulk_density): '   1.4x0' does not read as F8.3: not a number
six-errors.txt:6:10: error: record 6 (porosity): '  0.4x4' does not read as F7.3: not a number
six-errors.txt:25:1: warning: the name 'SM01' is given to an earlier material of the file too
six-errors.txt:27:10: error: record 3 (bulk_density): '   1.4x0' does not read as F8.3: not a number
six-errors.txt:30: too many errors; stopping (--max-errors sets the limit)
six-errors.txt: 1 material, 3 errors, 1 warning, 0 notes
" out
same_text "check, stopped: standard error" '' err
run_tool check --no-texture-notes --max-errors 6 six-errors.txt >out 2>err
expect_status "check, six errors of six" 1 $?
grep -q 'too many' out && fail "check stopped at six errors of six"
grep -q '^six-errors.txt: 3 materials, 6 errors' out || fail "six errors of six: $(tail -n 1 out)"
run_tool check --no-texture-notes --max-errors 0 six-errors.txt >out 2>err
grep -q '^six-errors.txt: 3 materials, 6 errors' out || fail "--max-errors 0: $(tail -n 1 out)"

# list and export: what they wrote before the stop stays; one line on
# standard error tells it, exit 2.
stopped_line='user_soil_file: six-errors.txt:51: too many errors; stopping (--max-errors sets the limit)'
run_tool list --max-errors 4 six-errors.txt >out 2>err
expect_status "list, stopped" 2 $?
[ "$(wc -l <out)" -eq 3 ] && [ "$(grep -c '^\*  .* SM01 ' out)" -eq 2 ] ||
  fail "list, stopped: $(cat out)"
[ "$(tail -n 1 err)" = "$stopped_line" ] || fail "list, stopped: $(cat err)"
run_tool export --format csv --max-errors 4 six-errors.txt >out 2>err
expect_status "export, stopped" 2 $?
[ "$(wc -l <out)" -eq 1 ] && grep -q '^name,' out || fail "export, stopped: $(cat out)"
[ "$(tail -n 1 err)" = "$stopped_line" ] || fail "export, stopped: $(cat err)"
grep -c 'left out' err | grep -qx 2 || fail "export, stopped: $(cat err)"
run_tool plot --max-errors 4 six-errors.txt --out plot.svg >out 2>err
expect_status "plot, stopped" 2 $?
[ ! -e plot.svg ] && [ ! -s out ] || fail "plot, stopped, wrote something"
same_text "plot, stopped: its message" "$stopped_line\n" err

for command in check list export plot; do
  run_tool "$command" --help >out 2>err
  grep -q -- '--max-preamble SIZE' out && grep -q -- '--max-errors N' out ||
    fail "$command --help does not tell the limits"
done

finish
