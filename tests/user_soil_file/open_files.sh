#!/usr/bin/env bash
# How user_soil_file opens what it is given: a file that a running
# make_user_soil_file holds open for writing reads all the same (on Windows
# the file is opened with shared read and write), and a name of non-ASCII
# characters reaches the file system as typed (on Windows the arguments
# come from wmain in UTF-16).
. "$(dirname "$0")/e2e_lib.sh"
fresh_folder

# A run that holds its file: the replies come from a pipe kept open until
# the file shows the first two records.
mkfifo replies
run_program <replies >program.out 2>program.err &
program=$!
exec 3>replies
printf 'held.txt\nSM01\n7\n' >&3
for _ in $(seq 1 200); do
  [ -f held.txt ] && [ "$(tr -cd '\n' <held.txt | wc -c)" -ge 2 ] && break
  sleep 0.1
done
run_tool check held.txt >out 2>err
status=$?
exec 3>&-
wait "$program"
expect_status "a file held by make_user_soil_file" 1 "$status"
grep -q '^held.txt:2:1: error: the material block is cut short after this line' out ||
  fail "the held file: $(cat out err)"
[ ! -s err ] || fail "the held file: standard error: $(cat err)"

# Names beyond ASCII, as arguments and as files. Wine hands a program its
# arguments decoded by the locale's character set, so the locale is UTF-8.
export LC_ALL=C.UTF-8
run_program <"$SOIL_SOURCE_DIR/examples/silty-sand.txt" >/dev/null
name='sól ü 試験.txt'
cp silty-sand-soils.txt "$name"
run_tool check --no-texture-notes "$name" >out 2>err
expect_status "a name beyond ASCII" 0 $?
same_text "its summary" "$name: 1 material, 0 errors, 0 warnings, 0 notes\n" out

finish
