#!/usr/bin/env bash
# Names from an untrusted sheet on standard output: estimate and fit show
# them in their text output as list does (each control character as '?',
# a byte that is no UTF-8 as its Latin-1 character), so that no name writes
# a terminal's control sequence or splits a line; their CSV and JSON keep
# the names exact, quoted and escaped as those formats do.
. "$(dirname "$0")/../e2e_lib.sh"
fresh_folder

# ESC [ 2 J clears a screen; a newline inside a quoted cell; DEL; the
# C1 control CSI in UTF-8; the Latin-1 byte D6.
printf 'name,sand,silt,clay\n"\033[2J",0.4,0.4,0.2\n"B\nC",0.4,0.4,0.2\n"D\177",0.4,0.4,0.2\n"\302\233E",0.4,0.4,0.2\n\326L,0.4,0.4,0.2\n' >lab.csv

run_tool estimate lab.csv >out 2>err
expect_status "estimate" 0 $?
grep -a ': model 2' out >names
same_text "estimate: the names of the table" "?[2J: model 2: bulk density not given
B?C: model 2: bulk density not given
D?: model 2: bulk density not given
?E: model 2: bulk density not given
\303\226L: model 2: bulk density not given
" names
LC_ALL=C grep -q $'[\001-\010\013-\037\177]' out && fail "estimate: a control byte in the table"

run_tool estimate lab.csv --format csv >out 2>err
expect_status "estimate csv" 0 $?
cut -d, -f1 out | tr -d '\r' >names
same_text "estimate csv: the names exact" "name
\"\033[2J\"
\"B
C\"
\"D\177\"
\302\233E
\326L
" names

run_tool estimate lab.csv --format json >out 2>err
expect_status "estimate json" 0 $?
grep -a '"name"' out >names
same_text "estimate json: the names escaped" '    "name": "\\u001b[2J",
    "name": "B\\nC",
    "name": "D\177",
    "name": "\302\233E",
    "name": "\357\277\275L",
' names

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
