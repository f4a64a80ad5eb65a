#!/usr/bin/env bash
# user_soil_file replies --short-names: lab IDs longer than a name made
# into names (four bytes where they are unique, two and a number where
# they are not), each after its name as a comment that make_user_soil_file
# passes over; the mapping of --names-out, written by the rules of every
# file the tool writes; the round trip through make_user_soil_file and
# export; and the refusals: an ID twice, past 99 names a prefix, an ID
# that makes no name.
. "$(dirname "$0")/e2e_lib.sh"
fresh_folder
set -o pipefail

# field FILE LINE: the value field of a line of the built file, trimmed.
field() { sed -n "$2p" "$1" | cut -c1-22 | tr -d ' '; }

printf 'Sample ID,sand,silt,clay,bulk_density\nP12-0-20,0.40,0.40,0.20,1.45\nP12-20-40,0.42,0.38,0.20,1.50\nQ7-0-20,0.90,0.05,0.05,1.50\nSM01,0.82,0.12,0.06,1.49\nP101-B,0.30,0.50,0.20,1.40\n' >ids.csv

# Without --short-names, the refusal says what gives a name.
run_tool replies --from ids.csv --file soils.txt >stdout 2>stderr
expect_status "long IDs" 2 $?
# Each ID is told, the first:
head -n 1 stderr >first
same_text "long IDs: the message" "ids.csv:2:1: error: 'Sample ID': the name 'P12-0-20' is eight characters; a name holds 4; give --column name=HEADER for another column, or --short-names\n" first
[ "$(grep -c ': error: ' stderr)" = 4 ] || fail "long IDs: not each told: $(cat stderr)"

# The names: P12- begins two IDs, so they take P1 and a number, skipping
# P101, which the fifth ID's first four bytes give it; Q7-0 is unique;
# SM01 is a name already and stays, without a comment.
run_tool replies --from ids.csv --file soils.txt --short-names --names-out names.csv >replies.txt
expect_status "short names" 0 $?
grep -E '!id|^SM01$' replies.txt >named.txt
same_text "short names: the name lines" "P102 !id: P12-0-20\nP103 !id: P12-20-40\n'Q7-0' !id: Q7-0-20\nSM01\nP101 !id: P101-B\n" named.txt
same_text "short names: the mapping" "id,name\r\nP12-0-20,P102\r\nP12-20-40,P103\r\nQ7-0-20,Q7-0\r\nSM01,SM01\r\nP101-B,P101\r\n" names.csv

# The round trip: make_user_soil_file reads the name alone from a line
# with the ID after it, and export gives the names and the values back.
run_program <replies.txt >/dev/null 2>&1 || fail "round trip: make_user_soil_file failed"
[ "$(field soils.txt 1)" = P102 ] || fail "round trip: the first name is '$(field soils.txt 1)'"
grep -c '!id' soils.txt >/dev/null && fail "round trip: an ID in the file"
run_tool export soils.txt --format csv >exported.csv
expect_status "round trip: export" 0 $?
tr -d '\r' <exported.csv | cut -d, -f1,3,18-20 | tail -n +2 >exported.txt
same_text "round trip: the exported names and values" "P102,1.45,0.4,0.4,0.2\nP103,1.5,0.42,0.38,0.2\nQ7-0,1.5,0.9,0.05,0.05\nSM01,1.49,0.82,0.12,0.06\nP101,1.4,0.3,0.5,0.2\n" exported.txt
run_tool check --strict soils.txt >/dev/null || fail "round trip: check --strict finds problems"

# The README's pipeline with a measured Ks and IDs: estimate lets the IDs
# through, replies joins by them, then names them.
printf 'Sample ID,sand,silt,clay,bulk_density,Ks\nP12-0-20,0.40,0.40,0.20,1.45,0.0005\nP12-20-40,0.42,0.38,0.20,1.50,\n' >lab.csv
rm -f joined.txt
run_tool estimate lab.csv --format csv --short-names |
  run_tool replies --from - --from lab.csv --file joined.txt --estimate --short-names \
    --names-out joined-names.csv 2>notes.txt |
  run_program >/dev/null
expect_status "the pipeline" 0 $?
same_text "the pipeline: the note" "lab.csv:2:6: note: the saturated_hydraulic_conductivity of 'P12-0-20' is the measured 0.0005; the estimate 0.000155183 in <stdin> row 2 column 2 is set aside\n" notes.txt
same_text "the pipeline: the mapping" "id,name\r\nP12-0-20,P101\r\nP12-20-40,P102\r\n" joined-names.csv
[ "$(field joined.txt 13)" = 0.000500000 ] || fail "the pipeline: P101's Ks is $(field joined.txt 13)"
[ "$(field joined.txt 25)" = P102 ] || fail "the pipeline: the second name is $(field joined.txt 25)"
run_tool estimate lab.csv --format csv >/dev/null 2>stderr
expect_status "estimate without --short-names" 2 $?

# refused WHAT EXPECTED_MESSAGE ARGUMENTS...: exit 2, the message, no
# stream and no mapping (out-names.csv).
refused() {
  local what=$1 expected=$2
  shift 2
  rm -f out-names.csv
  run_tool replies --file soils.txt "$@" >stdout 2>stderr
  local status=$?
  [ "$status" -eq 2 ] || fail "$what: exit status $status"
  [ -s stdout ] && fail "$what: a reply stream was written"
  [ -e out-names.csv ] && fail "$what: the mapping was written"
  local actual
  actual=$(tr -d '\r' <stderr)
  [ "$actual" = "$expected" ] || fail "$what: '$actual', expected '$expected'"
}

printf 'name\nP12-0-20\nP12-20-40\nP12-0-20\n' >twice.csv
refused "an ID twice" "twice.csv:4:1: error: the name 'P12-0-20' stands twice in twice.csv, first in row 2" \
  --short-names --names-out out-names.csv --from twice.csv
awk 'BEGIN { print "name"; for (i = 0; i < 100; i++) print "P1-A" i }' >many.csv
refused "past 99" "many.csv:101:1: error: the ID 'P1-A99' makes no name: 99 names begin with its first two bytes already; give --column name=HEADER for another column" \
  --short-names --names-out out-names.csv --from many.csv
printf 'name\n"P1\t2-0-20"\n' >control.csv
refused "no name" "control.csv:2:1: error: the ID 'P1\\t2-0-20' makes no name: the name 'P1\\t2' holds a control character" \
  --short-names --names-out out-names.csv --from control.csv

# A table from standard input whose replies outgrow memory (4 MiB) and are
# held in a temporary file: each ID unique in its first four bytes; an ID
# that stands twice is found in what was held.
awk 'BEGIN {
  digits = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ"
  print "name,sand,silt,clay,bulk_density"
  for (i = 0; i < 9000; i++) {
    n = i; id = ""
    for (k = 0; k < 4; k++) { id = substr(digits, n % 36 + 1, 1) id; n = int(n / 36) }
    printf "%s-0-20,0.4,0.4,0.2,1.45\n", id
  }
}' >big.csv
run_tool replies --from - --file big.txt --short-names --names-out big-names.csv <big.csv >big-replies.txt
expect_status "a long table" 0 $?
[ "$(grep -c '!id' big-replies.txt)" = 9000 ] || fail "a long table: $(grep -c '!id' big-replies.txt) names"
[ "$(tail -n 1 big-names.csv | tr -d '\r')" = "06XZ-0-20,06XZ" ] || fail "a long table: $(tail -n 1 big-names.csv)"
{ cat big.csv; echo '0009-0-20,0.4,0.4,0.2,1.45'; } >big-twice.csv
refused "an ID twice in a long table" "<stdin>:9002:1: error: the name '0009-0-20' stands twice in <stdin>, first in row 11" \
  --short-names --names-out out-names.csv --from - <big-twice.csv

# --names-out refused before anything is read: without --short-names, over
# the soil file, and --short-names without a table.
refused "--names-out without --short-names" "user_soil_file: --names-out: only with --short-names" \
  --from ids.csv --names-out out-names.csv
refused "--names-out over the soil file" "user_soil_file: --names-out soils.txt: it is the user soil file the replies build" \
  --short-names --from ids.csv --names-out soils.txt
refused "--short-names without a table" "user_soil_file: --short-names: only with --from: it names the IDs of a table" \
  --short-names --name P12-0-20

# --names-out written as every file of the tool: a FIFO written through, a
# link followed, a device whose writes fail leaving no replies; refused:
# standard output, and an input by another name. The special files are
# made here (not under Wine, whose files are Windows files).
if [ -z "${SOIL_LAUNCHER:-}" ]; then
  mkfifo fifo
  timeout 20 cat fifo >from-fifo.csv & # a reader that does not wait for ever
  run_tool replies --from ids.csv --file soils.txt --short-names --names-out fifo >/dev/null
  expect_status "--names-out a FIFO" 0 $?
  wait $!
  same_bytes "--names-out a FIFO" names.csv from-fifo.csv
  [ -p fifo ] || fail "--names-out a FIFO: the FIFO was replaced"
  mkdir real && echo old >real/names.csv && ln -s real/names.csv link.csv
  run_tool replies --from ids.csv --file soils.txt --short-names --names-out link.csv >/dev/null
  [ -L link.csv ] || fail "--names-out a link: the link was replaced"
  same_bytes "--names-out a link" names.csv real/names.csv
  [ "$(ls real)" = names.csv ] || fail "--names-out a link: left in its folder: $(ls real)"
  refused "--names-out to standard output" "user_soil_file: --names-out /dev/stdout: standard output holds the replies" \
    --short-names --from ids.csv --names-out /dev/stdout
  ln ids.csv hard.csv
  refused "--names-out over the input" "user_soil_file: cannot write 'hard.csv': it is the same file as the input 'ids.csv'" \
    --short-names --from ids.csv --names-out hard.csv
  if mknod full c 1 7 2>/dev/null; then
    refused "--names-out a full device" "user_soil_file: cannot write 'full': No space left on device" \
      --short-names --from ids.csv --names-out full
  fi
fi

finish
