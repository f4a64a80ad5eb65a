#!/usr/bin/env bash
# Names from an untrusted sheet on standard output: estimate and fit show
# them in their text output as list does (each control character as '?',
# a byte that is no UTF-8 as its Latin-1 character), so that no name writes
# a terminal's control sequence or splits a line; their CSV and JSON keep
# the names exact, quoted and escaped as those formats do.
. "$(dirname "$0")/e2e_lib.sh"
fresh_folder

# A name that holds a control character is refused by estimate as replies
# refuses it, at its cell, the message showing it escaped.
printf 'name,sand,silt,clay\n"\033[2J",0.4,0.4,0.2\n' >controls.csv
run_tool estimate controls.csv >out 2>err
expect_status "estimate: a name with a control character" 2 $?
[ -s out ] && fail "estimate: output for a refused name"
same_text "estimate: the refusal" "controls.csv:2:1: error: the name '\\\\x1b[2J' holds a control character\n" err

# A byte that is no UTF-8 (the Latin-1 D6) is shown as its Latin-1
# character in the table, kept exact in CSV, and U+FFFD in JSON.
printf 'name,sand,silt,clay\n\326L,0.4,0.4,0.2\n' >lab.csv
run_tool estimate lab.csv >out 2>err
expect_status "estimate" 0 $?
grep -a ': model 2' out >names
same_text "estimate: the names of the table" "\303\226L: model 2: bulk density not given\n" names
run_tool estimate lab.csv --format csv >out 2>err
expect_status "estimate csv" 0 $?
cut -d, -f1 out | tr -d '\r' >names
same_text "estimate csv: the names exact" "name\n\326L\n" names
run_tool estimate lab.csv --format json >out 2>err
expect_status "estimate json" 0 $?
grep -a '"name"' out >names
same_text "estimate json: the names escaped" '    "name": "\357\277\275L",\n' names

# The fit's table and CSV likewise.
{
  echo "name,head,theta"
  for head_theta in 0,0.4361 10,0.4122 20,0.3686 33,0.3290 60,0.2890 100,0.2570 330,0.1920 \
    1000,0.1410 3300,0.1090 15000,0.0880; do
    printf '"\033]0;x\007",%s\n' "$head_theta"
  done
} >points.csv
run_tool fit points.csv >out 2>err
grep -a 'water contents' out | cut -d: -f1 >names
same_text "fit: the name shown" "?]0;x?\n" names
LC_ALL=C grep -q $'[\001-\010\013-\037\177]' out && fail "fit: a control byte in the table"
run_tool fit points.csv --format csv >out 2>err
sed -n 2p out | cut -d, -f1 >names
same_text "fit csv: the name exact" "\"\033]0;x\007\"\n" names

finish
