#!/usr/bin/env bash
# Checks of the Windows build, run under Wine, beyond the shared end-to-end
# cases: the same sessions as the Linux build byte for byte, a second run
# appending, two runs on one file, the open-failure codes of Windows, the
# read-only fallback, the end of input, the console interrupts, and a real
# console (Wine's, on a pseudo-terminal made by script).
#
# usage: run_windows_checks.sh WINDOWS_PROGRAM LINUX_PROGRAM
#
# WINEPREFIX names a Wine prefix made by wineboot (default: wineprefix beside
# WINDOWS_PROGRAM). The helper that sends console events is compiled with
# SOIL_MINGW_CXX (default x86_64-w64-mingw32-g++-posix). Every check prints
# PASS, FAIL or SKIP with its reason; the exit status is 1 if any failed.
set -u

if [ $# -ne 2 ]; then
  echo "usage: $0 WINDOWS_PROGRAM LINUX_PROGRAM" >&2
  exit 2
fi
here=$(cd "$(dirname "$0")" && pwd)
cases=$(cd "$here/../e2e/cases" && pwd)
win_program=$(realpath "$1")
linux_program=$(realpath "$2")
build_dir=$(dirname "$win_program")
export WINEDEBUG=-all
export WINEPREFIX=${WINEPREFIX:-$build_dir/wineprefix}
# Non-ASCII file names reach the Unix side in UTF-8.
export LC_ALL=C.UTF-8

typical=$cases/typical-new-file
# The exit statuses after a failed open and after a failure report.
failed_open_status=$(tr -d ' \r\n' <"$cases/open-missing-directory/expected-status")
report_status=$(tr -d ' \r\n' <"$cases/end-at-file-name/expected-status")
name_prompt=$'\r\n Enter the file name where the data will be stored: \r\n'
# What shows that the program waits for the file name, and for the
# classification (after the name record is in the file).
name_marker='Enter the file name where the data will be stored:'
class_marker=' For help enter 88.'

passed=0 failed=0 skipped=0
pass() { echo "PASS $1"; passed=$((passed + 1)); }
fail() { echo "FAIL $1${2:+: $2}"; failed=$((failed + 1)); }
skip() { echo "SKIP $1: $2"; skipped=$((skipped + 1)); }

scratch=$(mktemp -d)
background=()
cleanup() {
  for pid in "${background[@]}"; do kill -KILL "$pid" 2>/dev/null; done
  rm -rf "$scratch"
}
trap cleanup EXIT

runs=0
# A new run, in $run: a folder with the working folder run/ and the outputs
# beside it.
new_run() {
  runs=$((runs + 1))
  run=$scratch/$runs
  mkdir -p "$run/run"
}

# run_program PROGRAM_KIND RUN STDIN: the program in RUN/run; its outputs in
# RUN/out, RUN/err and RUN/status. STDIN "closed" runs it without one.
run_program() {
  local kind=$1 run=$2 input=$3
  local -a command=("$linux_program")
  [ "$kind" = win ] && command=(wine "$win_program")
  if [ "$input" = closed ]; then
    (cd "$run/run" && "${command[@]}" 0<&- >"$run/out" 2>"$run/err")
  else
    (cd "$run/run" && "${command[@]}" <"$input" >"$run/out" 2>"$run/err")
  fi
  echo $? >"$run/status"
}

# The run folder as the Windows program names it, with its separator.
windows_dir() { winepath -w "$1/run" 2>/dev/null; }

# The failure report with the run folder written as @DIR@/.
report_of() { # RUN KIND
  local folder="$1/run/"
  [ "$2" = win ] && folder="$(windows_dir "$1")\\"
  FOLDER=$folder perl -0777 -pe 's/\Q$ENV{FOLDER}\E/\@DIR\@\//g' "$1/err"
}

# What differs between two runs, or nothing.
differences() { # RUN_A KIND_A RUN_B KIND_B
  local a=$1 b=$3
  cmp -s "$a/out" "$b/out" || echo "stdout differs ($(cmp "$a/out" "$b/out" 2>&1 | head -1))"
  cmp -s <(report_of "$a" "$2") <(report_of "$b" "$4") ||
    echo "stderr differs: [$(report_of "$a" "$2" | head -c 200)] [$(report_of "$b" "$4" | head -c 200)]"
  cmp -s "$a/status" "$b/status" || echo "status $(cat "$a/status") against $(cat "$b/status")"
  if [ -e "$a/run/soils.txt" ] || [ -e "$b/run/soils.txt" ]; then
    cmp -s "$a/run/soils.txt" "$b/run/soils.txt" ||
      echo "soils.txt differs ($(cmp "$a/run/soils.txt" "$b/run/soils.txt" 2>&1 | head -1))"
  fi
}

# The same replies (and file before) give the same console output, failure
# report, exit status and file on both builds.
same_as_linux() { # NAME STDIN [BEFORE [LINUX_STDIN]]
  local w l diff
  new_run
  w=$run
  new_run
  l=$run
  if [ -n "${3:-}" ]; then
    cp "$3" "$w/run/soils.txt"
    cp "$3" "$l/run/soils.txt"
  fi
  run_program win "$w" "$2"
  run_program linux "$l" "${4:-$2}"
  diff=$(differences "$w" win "$l" linux)
  if [ -z "$diff" ]; then pass "$1"; else fail "$1" "$diff"; fi
}

# Waits until FILE holds TEXT; false after a minute.
wait_for() { # FILE TEXT
  local i
  for ((i = 0; i < 600; i++)); do
    grep -qF -- "$2" "$1" 2>/dev/null && return 0
    sleep 0.1
  done
  return 1
}

# Starts the Windows program in RUN/run with its input from a pipe that
# stays open (descriptor 3 of this shell) and sends it REPLIES; sets
# held_pid.
start_held() { # RUN REPLIES
  mkfifo "$1/in"
  (cd "$1/run" && exec wine "$win_program" <"$1/in" >"$1/out" 2>"$1/err") &
  held_pid=$!
  background+=("$held_pid")
  exec 3>"$1/in"
  printf '%s' "$2" >&3
}

# Waits up to STEPS tenths of a second for the held process to end.
wait_end() { # STEPS
  local i
  for ((i = 0; i < $1; i++)); do
    kill -0 "$held_pid" 2>/dev/null || return 0
    sleep 0.1
  done
  return 1
}

# Waits for the held program to end; after 20 s (or at once, with "now")
# its input is closed, so that a program that missed an event still ends,
# and 5 s later it is ended. Sets held_status.
finish_held() {
  [ "${1:-}" = now ] || wait_end 200
  exec 3>&- 4>&-
  wait_end 50 || kill -TERM "$held_pid"
  wait "$held_pid"
  held_status=$?
  background=()
}

# The first N lines of the typical session's file.
typical_lines() { head -n "$1" "$typical/expected-file"; }

echo "== The same sessions as the Linux build"
for case_dir in "$cases"/*/; do
  case_dir=${case_dir%/}
  before=
  [ -f "$case_dir/before" ] && before=$case_dir/before
  same_as_linux "same as Linux: $(basename "$case_dir")" "$case_dir/replies" "$before"
done
# A closed standard input is an empty one. (The Linux build is given an
# empty one: without descriptor 0 it would read its own interrupt pipe.)
same_as_linux "same as Linux: no standard input" closed "" /dev/null
same_as_linux "same as Linux: empty standard input" /dev/null

echo "== A second run appends"
new_run
r=$run
run_program win "$r" "$typical/replies"
run_program win "$r" "$typical/replies"
if cmp -s "$r/out" "$typical/expected-stdout" && [ "$(cat "$r/status")" = 0 ] &&
  cmp -s "$r/run/soils.txt" <(cat "$typical/expected-file"; printf '  \r\n'; cat "$typical/expected-file"); then
  pass "second run: earlier lines kept, a separator line, then the new block"
else
  fail "second run" "status $(cat "$r/status"), file $(wc -l <"$r/run/soils.txt") lines"
fi

echo "== Two runs on one file"
new_run
r=$run
start_held "$r" $'soils.txt\nSM01\n'
if wait_for "$r/out" "$class_marker"; then
  # Others may read the file meanwhile (when they let the program write
  # to it, as copy does)...
  (cd "$r/run" && wine cmd /c copy soils.txt ..\\copied.txt >/dev/null 2>&1)
  if cmp -s "$r/copied.txt" <(typical_lines 1); then
    pass "a reader sees the lines written so far while the file is open"
  else
    fail "reading the open file" "got [$(cat "$r/copied.txt" 2>&1)]"
  fi
  # ... but a second run of the program is refused.
  new_run
  s=$run
  rm -rf "$s/run" && ln -s "$r/run" "$s/run"
  printf 'soils.txt\n' >"$s/replies"
  run_program win "$s" "$s/replies"
  printf '%s Error opening user soil file, error = 30\r\n' "$name_prompt" >"$s/expected-out"
  if cmp -s "$s/out" "$s/expected-out" && [ ! -s "$s/err" ] &&
    [ "$(cat "$s/status")" = "$failed_open_status" ]; then
    pass "a second run on the open file: error = 30"
  else
    fail "second run on the open file" "$(od -c "$s/out" | tail -3), status $(cat "$s/status")"
  fi
  tail -n +3 "$typical/replies" >&3
  finish_held
else
  fail "first run" "never reached the classification question"
  finish_held now
fi
if [ "$held_status" = 0 ] && cmp -s "$r/out" "$typical/expected-stdout" &&
  cmp -s "$r/run/soils.txt" "$typical/expected-file"; then
  pass "the first run goes on undisturbed"
else
  fail "the first run" "status $held_status"
fi

echo "== Open failures"
# The reply line (a printf format), the code, what is being checked.
open_failures=(
  'missing\\soils.txt\n 29 a missing folder, Windows separator'
  'missing/soils.txt\n 29 a missing folder, Unix separator'
  'Z:\\no-such-folder-anywhere\\soils.txt\n 29 a missing folder in a full path'
  '\n 29 an empty name'
  'a<b.txt\n 43 a name with <'
  'a>b.txt\n 43 a name with >'
  'a|b.txt\n 43 a name with |'
  'a"b.txt\n 43 a name with a quotation mark'
  'a*b.txt\n 43 a name with *'
  'a?b.txt\n 43 a name with ?'
  'a\0b.txt\n 43 a name with a NUL byte'
  '.\n 9 a folder'
)
for row in "${open_failures[@]}"; do
  read -r format code what <<<"$row"
  new_run
  r=$run
  # shellcheck disable=SC2059 # the row is the format
  printf "$format" >"$r/replies"
  run_program win "$r" "$r/replies"
  printf '%s Error opening user soil file, error =%3d\r\n' "$name_prompt" "$code" >"$r/expected-out"
  if cmp -s "$r/out" "$r/expected-out" && [ ! -s "$r/err" ] &&
    [ "$(cat "$r/status")" = "$failed_open_status" ] && [ -z "$(ls -A "$r/run")" ]; then
    pass "$what: error = $code"
  else
    fail "$what" "$(tail -c 60 "$r/out" | od -c | head -3), status $(cat "$r/status")"
  fi
done
skip "a name too long: error = 43" "a name has at most 160 characters, below the 255 of one
     path component, and Wine sets no 260-character limit on the whole path"

echo "== The name's code page"
new_run
r=$run
{
  printf 'sol\xe9.txt\n'
  tail -n +2 "$typical/replies"
} >"$r/replies"
run_program win "$r" "$r/replies"
# Without a console the name is in the ANSI code page, 1252 under Wine: the
# byte E9 is an e with an acute accent, which Unix sees in UTF-8.
if [ "$(cat "$r/status")" = 0 ] && cmp -s "$r/run/sol"$'\xc3\xa9'".txt" "$typical/expected-file"; then
  pass "a name in the ANSI code page names the same file in Windows' Unicode"
else
  fail "a name in the ANSI code page" "$(ls "$r/run")"
fi

echo "== Refused access"
# Write access and reading are refused by permission bits, which root
# overrides: these runs are made as nobody, in a Wine prefix of its own.
as_user=()
no_user=
if [ "$(id -u)" = 0 ]; then
  user_home=$scratch/nobody
  if ! id nobody >/dev/null 2>&1 || ! command -v setpriv >/dev/null; then
    no_user="running as root, without a user nobody or setpriv to run as"
  else
    mkdir -p "$user_home"
    chmod 755 "$scratch"
    chown nobody "$user_home"
    as_user=(setpriv --reuid=nobody --regid="$(id -g nobody)" --clear-groups
      env HOME="$user_home" TMPDIR="$user_home" WINEPREFIX="$user_home/wineprefix")
    if ! "${as_user[@]}" test -w "$user_home"; then
      no_user="nobody cannot reach $scratch"
    elif ! "${as_user[@]}" timeout 120 wineboot -i </dev/null >/dev/null 2>&1; then
      no_user="no Wine prefix could be made for nobody"
    fi
  fi
fi
if [ -n "$no_user" ]; then
  skip "refused access" "$no_user"
else
  program_copy=$scratch/make_user_soil_file.exe
  cp "$win_program" "$program_copy"
  chmod 755 "$program_copy"
  refused() { # RUN REPLIES
    (cd "$1/run" && "${as_user[@]}" wine "$program_copy" <"$2" >"$1/out" 2>"$1/err")
    echo $? >"$1/status"
  }
  # A read-only file: opened for reading, the first write fails, the file
  # stays as it was.
  new_run
  r=$run
  printf 'earlier line\r\n' >"$r/run/soils.txt"
  chmod 444 "$r/run/soils.txt"
  chmod 755 "$scratch/$runs" "$r/run"
  refused "$r" "$typical/replies"
  printf 'severe (47): write to READONLY file, unit 90, file %s\\soils.txt\r\n' \
    "$(windows_dir "$r")" >"$r/expected-err"
  if cmp -s "$r/err" "$r/expected-err" && [ "$(cat "$r/status")" = "$report_status" ] &&
    cmp -s "$r/run/soils.txt" <(printf 'earlier line\r\n') &&
    cmp -s "$r/out" <(printf '%s' "$name_prompt"); then
    pass "a read-only file: the first write fails (47) and the file is unchanged"
  else
    fail "a read-only file" "[$(cat "$r/err")] status $(cat "$r/status")"
  fi
  # A file that may not even be read, and a new file in a folder without
  # write access.
  for what in unreadable new; do
    new_run
    r=$run
    chmod 755 "$scratch/$runs"
    if [ $what = unreadable ]; then
      printf 'earlier line\r\n' >"$r/run/soils.txt"
      chmod 000 "$r/run/soils.txt"
    else
      chmod 555 "$r/run"
    fi
    refused "$r" "$typical/replies"
    printf '%s Error opening user soil file, error =  9\r\n' "$name_prompt" >"$r/expected-out"
    if cmp -s "$r/out" "$r/expected-out" && [ "$(cat "$r/status")" = "$failed_open_status" ]; then
      pass "a $what file: error = 9"
    else
      fail "a $what file" "$(tail -c 60 "$r/out" | od -c | head -3)"
    fi
  done
  [ ${#as_user[@]} -gt 0 ] && "${as_user[@]}" wineserver -k 2>/dev/null
fi

echo "== Console interrupts"
helper=$build_dir/send_ctrl_event.exe
if [ ! -f "$helper" ] || [ "$helper" -ot "$here/send_ctrl_event.cpp" ]; then
  "${SOIL_MINGW_CXX:-x86_64-w64-mingw32-g++-posix}" -std=c++20 -municode -O1 -Wall -Wextra \
    -static -o "$helper" "$here/send_ctrl_event.cpp" || helper=
fi
# How each interrupt is sent, its report, its exit status.
interrupts=(
  'signal|control-C|130|control-C from the terminal (SIGINT, which Wine turns into the event)'
  '0|control-C|130|control-C'
  '1|control-BREAK|1|control-BREAK'
  '2|window-CLOSE|2|window-CLOSE'
)
for row in "${interrupts[@]}"; do
  IFS='|' read -r how kind status what <<<"$row"
  if [ "$how" != signal ] && [ -z "$helper" ]; then
    skip "$what" "the helper that sends console events could not be built"
    continue
  fi
  for at in name class; do
    new_run
    r=$run
    if [ $at = name ]; then
      replies='' marker=$name_marker lines=0
    else
      replies=$'soils.txt\nSM01\n' marker=$class_marker lines=1
    fi
    # The console shows what the Linux build shows for these replies alone.
    new_run
    l=$run
    printf '%s' "$replies" >"$l/replies"
    run_program linux "$l" "$l/replies"
    start_held "$r" "$replies"
    if ! wait_for "$r/out" "$marker"; then
      fail "$what at the $at question" "the question never came"
      finish_held now
      continue
    fi
    if [ "$how" = signal ]; then
      kill -INT "$held_pid"
    else
      wine "$helper" "$how" make_user_soil_file.exe
    fi
    finish_held
    file_ok=false
    if [ $lines = 0 ]; then
      [ ! -e "$r/run/soils.txt" ] && file_ok=true
    else
      cmp -s "$r/run/soils.txt" <(typical_lines $lines) && file_ok=true
    fi
    if [ "$held_status" = "$status" ] &&
      cmp -s "$r/err" <(printf 'error (200): program aborting due to %s event\r\n' "$kind") &&
      cmp -s "$r/out" "$l/out" && $file_ok; then
      pass "$what at the $at question: report, exit status $status, file kept"
    else
      fail "$what at the $at question" "status $held_status, [$(cat "$r/err")], file kept: $file_ok"
    fi
  done
done

echo "== At a console (a pseudo-terminal, which Wine makes a console of)"
# The console writes its own cursor controls around the messages, so only
# the outcome is checked: the file, the report and the exit status.

# Waits until Wine's console has put the pseudo-terminal of the held script
# into raw mode. The question can show before that, and until then the
# terminal itself turns each typed CR into a LF, which the console's line
# editor does not take as the end of a line. False after a minute.
wait_for_raw_terminal() {
  local i shell tty
  for ((i = 0; i < 600; i++)); do
    shell=$(pgrep -P "$held_pid" | head -n 1)
    tty=$(ps -o tty= -p "${shell:-0}" 2>/dev/null | tr -d ' ')
    if [ -n "$tty" ] && [ "$tty" != '?' ] &&
      stty -F "/dev/$tty" -a 2>/dev/null | grep -qw -- -icrnl; then
      return 0
    fi
    sleep 0.1
  done
  return 1
}

# console_run RUN REPLIES MARKER KEYS: types REPLIES once the console is up
# and has the terminal in raw mode, waits for MARKER on the screen, then
# types KEYS (a printf format). Sets console_status.
#
# script runs the command with $SHELL, and a typed control-C reaches that
# shell too, as SIGINT from the terminal. Bash waits for the program and
# goes on when the program ends by exiting; dash (/bin/sh, and what script
# takes when SHELL is not set) ends itself once the program is done, before
# it prints the exit status. So the command always runs in bash.
console_run() {
  local command
  command="wine $(printf '%q' "$win_program"); echo \"exit status \$?.\""
  mkfifo "$1/keys"
  (cd "$1/run" && SHELL=$(command -v bash) exec script -qfec "$command" /dev/null <"$1/keys" >"$1/screen" 2>&1) &
  held_pid=$!
  background+=("$held_pid")
  exec 4>"$1/keys"
  wait_for "$1/screen" "$name_marker" && wait_for_raw_terminal && printf '%s' "$2" >&4
  if [ -n "$3" ] && wait_for "$1/screen" "$3"; then
    # shellcheck disable=SC2059 # the keys are a format
    printf "$4" >&4
  fi
  finish_held
  console_status=$(grep -ao 'exit status [0-9]*\.' "$1/screen" | tr -dc 0-9)
}
# The end of what the console showed, to tell why a console check failed.
screen_end() { # RUN
  printf '\n     the screen ended with:\n'
  tail -n 6 "$1/screen" | tr -d '\r' | cat -v | sed 's/^/       /'
}
if ! command -v script >/dev/null || ! command -v pgrep >/dev/null; then
  skip "at a console" "no script or pgrep command to make and find a pseudo-terminal with"
else
  new_run
  r=$run
  console_run "$r" "$(tr '\n' '\r' <"$typical/replies")" '' ''
  if [ "$console_status" = 0 ] && cmp -s "$r/run/soils.txt" "$typical/expected-file"; then
    pass "a session typed at the console: the same file"
  else
    fail "a session typed at the console" "exit status [$console_status]$(screen_end "$r")"
  fi
  new_run
  r=$run
  console_run "$r" $'soils.txt\rSM01\r' "$class_marker" '\003'
  if [ "$console_status" = 130 ] &&
    grep -qaF 'error (200): program aborting due to control-C event' "$r/screen" &&
    cmp -s "$r/run/soils.txt" <(typical_lines 1); then
    pass "control-C typed at the console: the report, exit status 130, the file kept"
  else
    fail "control-C typed at the console" "exit status [$console_status]$(screen_end "$r")"
  fi
  skip "a Ctrl-Z line typed at the console" "Wine's console line editor does not pass
     Ctrl-Z on (it clears what was typed before it); the case control-z-line
     covers the rule from a reply file"
fi

echo "== $passed passed, $failed failed, $skipped skipped"
[ "$failed" = 0 ]
