# Sourced by the end-to-end scripts of user_soil_file (tests/user_soil_file/):
# the built programs run as a user runs them, in a new folder, their
# outputs compared byte for byte. The scripts get SOIL_TOOL, SOIL_PROGRAM,
# SOIL_LAUNCHER (empty, or what runs a program under Wine) and
# SOIL_SOURCE_DIR from CTest.
set -u

failures=0

# fail MESSAGE: counts a failure and says what it was.
fail() {
  echo "FAIL $(basename "$0" .sh): $*"
  failures=$((failures + 1))
}

# run_built PROGRAM ARGUMENTS...: runs a built program the way this build
# runs its programs (under Wine for a Windows build).
run_built() {
  # The launcher is a command of several words.
  # shellcheck disable=SC2086
  ${SOIL_LAUNCHER:-} "$@"
}

# run_tool ARGUMENTS...: user_soil_file; run_program: make_user_soil_file.
run_tool() { run_built "$SOIL_TOOL" "$@"; }
run_program() { run_built "$SOIL_PROGRAM" "$@"; }

# fresh_folder: a new empty folder, removed on exit, made the working one;
# sets `work` to it.
fresh_folder() {
  work=$(mktemp -d)
  trap 'rm -rf "$work"' EXIT
  cd "$work" || exit 2
}

# same_bytes WHAT EXPECTED_FILE ACTUAL_FILE: the two files hold the same bytes.
same_bytes() {
  if ! cmp -s "$2" "$3"; then
    fail "$1 differs"
    diff <(od -c "$2") <(od -c "$3") | head -n 20
  fi
}

# same_text WHAT EXPECTED ACTUAL_FILE: the file holds exactly the text given
# (printf escapes allowed, so \r\n can be written).
same_text() {
  printf "$2" >"$work/.expected"
  same_bytes "$1" "$work/.expected" "$3"
}

# expect_status WHAT EXPECTED ACTUAL
expect_status() {
  [ "$3" = "$2" ] || fail "$1: exit status $3, expected $2"
}

# loam_table ROWS [COLUMN VALUE]: on standard output, a table of ROWS
# materials for replies --from, named 0000, 0001, ... (four digits of base
# 36), each a loam of bulk density 1.45; with COLUMN, one more column of
# that header, VALUE in every row.
loam_table() {
  awk -v rows="$1" -v column="${2:-}" -v value="${3:-}" 'BEGIN {
    extra = column == "" ? "" : "," column
    print "name,sand,silt,clay,bulk_density" extra
    extra = column == "" ? "" : "," value
    digits = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ"
    for (i = 0; i < rows; i++) {
      n = i; name = ""
      for (k = 0; k < 4; k++) { name = substr(digits, n % 36 + 1, 1) name; n = int(n / 36) }
      printf "%s,0.4,0.4,0.2,1.45%s\n", name, extra
    }
  }'
}

# finish: the script's own exit status.
finish() {
  if ((failures)); then
    echo "$(basename "$0" .sh): $failures failures"
    exit 1
  fi
  echo "$(basename "$0" .sh): all passed"
  exit 0
}
