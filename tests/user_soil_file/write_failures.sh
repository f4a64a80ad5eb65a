#!/usr/bin/env bash
# How user_soil_file ends when what it writes cannot go on. A reader that
# goes away (| head -n 1) ends it by SIGPIPE, quietly, as it ends cat;
# with SIGPIPE ignored, the failed write is told in one line, status 2. A
# file-size limit (ulimit -f) makes the write fail with EFBIG: one line,
# status 2, and no file of its own left. The output held back beyond 4 MiB
# goes to a file in TMPDIR, which a message about it names.
. "$(dirname "$0")/e2e_lib.sh"
fresh_folder

if [ -n "${SOIL_LAUNCHER:-}" ]; then
  echo "write_failures: signals and resource limits are POSIX ones; skipped under an emulator"
  exit 0
fi

src=$SOIL_SOURCE_DIR
run_program <"$src/examples/silty-sand.txt" >/dev/null
mv silty-sand-soils.txt soils.txt
# many.csv: a table whose replies pass 4 MiB; forty.txt: a file of forty
# materials, built by make_user_soil_file from the replies of forty rows.
loam_table 30000 >many.csv
head -n 41 many.csv >forty.csv
"$SOIL_TOOL" replies --from forty.csv --file forty.txt --estimate | run_program >/dev/null
mkdir tmp
export TMPDIR=$work/tmp

# A reader that goes away: the end by SIGPIPE (128 + 13), not a word; the
# stream is long enough that it cannot all wait in the pipe.
"$SOIL_TOOL" replies --from many.csv --file many.txt 2>err | head -n 1 >first
expect_status "replies | head -n 1" 141 "${PIPESTATUS[0]}"
same_text "replies | head -n 1: standard error" '' err
same_text "replies | head -n 1: what head shows" 'many.txt\n' first
# SIGPIPE ignored by whoever started it: the failed write, told.
(
  trap '' PIPE
  "$SOIL_TOOL" replies --from many.csv --file many.txt 2>err | head -n 1 >/dev/null
  exit "${PIPESTATUS[0]}"
)
expect_status "replies | head -n 1, SIGPIPE ignored" 2 $?
same_text "replies | head -n 1, SIGPIPE ignored: standard error" \
  "user_soil_file: cannot write to standard output: Broken pipe\n" err

# A file-size limit of 1 KiB: plot --out leaves the old file and nothing of
# its own; export > f keeps the rows that fit.
echo old >out.svg
(
  ulimit -f 1
  "$SOIL_TOOL" plot soils.txt --out out.svg 2>err
)
expect_status "plot --out under ulimit -f 1" 2 $?
same_text "plot --out under ulimit -f 1: standard error" \
  "user_soil_file: cannot write 'out.svg': File too large\n" err
same_text "plot --out under ulimit -f 1: the old file" 'old\n' out.svg
[ "$(ls out.svg*)" = out.svg ] || fail "plot --out under ulimit -f 1: left $(ls out.svg*)"
(
  ulimit -f 1
  "$SOIL_TOOL" export forty.txt --format csv >exported.csv 2>err
)
expect_status "export > f under ulimit -f 1" 2 $?
same_text "export > f under ulimit -f 1: standard error" \
  "user_soil_file: cannot write to standard output: File too large\n" err
"$SOIL_TOOL" export forty.txt --format csv | head -c 1024 >expected.csv
same_bytes "export > f under ulimit -f 1: what was written" expected.csv exported.csv
# ... and the temporary file beyond 4 MiB, under a limit of 1 MiB.
(
  ulimit -f 1024
  "$SOIL_TOOL" replies --from many.csv --file many.txt >/dev/null 2>err
)
expect_status "replies beyond 4 MiB under ulimit -f 1024" 2 $?
same_text "replies beyond 4 MiB under ulimit -f 1024: standard error" \
  "user_soil_file: cannot write the temporary file for the output in '$TMPDIR': File too large\n" err
[ -z "$(ls -A tmp)" ] || fail "the temporary folder holds $(ls -A tmp)"

# The temporary file goes to TMPDIR: a folder that is not there is named.
TMPDIR=$work/nowhere "$SOIL_TOOL" replies --from many.csv --file many.txt >out 2>err
expect_status "TMPDIR a folder that is not there" 2 $?
same_text "TMPDIR a folder that is not there: standard error" \
  "user_soil_file: cannot make the temporary file for the output in '$work/nowhere': No such file or directory\n" err
same_text "TMPDIR a folder that is not there: standard output" '' out
# ... and with TMPDIR at a folder that is there, the whole stream, no file left.
"$SOIL_TOOL" replies --from many.csv --file many.txt >out 2>err
expect_status "TMPDIR a folder" 0 $?
[ "$(wc -l <out)" -eq $((1 + 30000 * 24)) ] || fail "TMPDIR a folder: the stream is not whole"
[ -z "$(ls -A tmp)" ] || fail "the temporary folder holds $(ls -A tmp)"

finish
