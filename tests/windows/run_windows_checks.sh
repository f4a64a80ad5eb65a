#!/usr/bin/env bash
# What only a real console can show of the Windows build, under Wine: a
# session typed at Wine's console (on a pseudo-terminal made by script) and
# control-C typed there. Everything else the Windows program is checked
# for runs in the shared cases: the end-to-end cases and the process tests
# (tests/make_user_soil_file/process_test.cpp) under Wine, run by .ci/windows.sh.
#
# usage: run_windows_checks.sh WINDOWS_PROGRAM
#
# WINEPREFIX names a Wine prefix made by wineboot (default: wineprefix beside
# WINDOWS_PROGRAM). Every check prints PASS, FAIL or SKIP with its reason;
# the exit status is 1 if any failed.
set -u

if [ $# -ne 1 ]; then
  echo "usage: $0 WINDOWS_PROGRAM" >&2
  exit 2
fi
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
win_program=$(realpath "$1")
export WINEDEBUG=-all
export WINEPREFIX=${WINEPREFIX:-$(dirname "$win_program")/wineprefix}

# The example's session: its replies, the file it makes, and that file.
replies=$root/examples/silty-sand.txt
file_name=$(head -n 1 "$replies" | tr -d '\r\n')
expected_file=$root/tests/make_user_soil_file/cases/example-silty-sand/expected-file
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

# Waits until FILE holds TEXT; false after a minute.
wait_for() { # FILE TEXT
  local i
  for ((i = 0; i < 600; i++)); do
    grep -qF -- "$2" "$1" 2>/dev/null && return 0
    sleep 0.1
  done
  return 1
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

# Waits for the held program to end; after 20 s its input is closed, so
# that a program that missed a key still ends, and 5 s later it is ended.
finish_held() {
  wait_end 200
  exec 4>&-
  wait_end 50 || kill -TERM "$held_pid"
  wait "$held_pid"
  background=()
}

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

echo "== At a console (a pseudo-terminal, which Wine makes a console of)"
if ! command -v script >/dev/null || ! command -v pgrep >/dev/null; then
  skip "at a console" "no script or pgrep command to make and find a pseudo-terminal with"
else
  new_run
  r=$run
  console_run "$r" "$(tr '\n' '\r' <"$replies")" '' ''
  if [ "$console_status" = 0 ] && cmp -s "$r/run/$file_name" "$expected_file"; then
    pass "a session typed at the console: the same file"
  else
    fail "a session typed at the console" "exit status [$console_status]$(screen_end "$r")"
  fi
  new_run
  r=$run
  console_run "$r" "$file_name"$'\rSM01\r' "$class_marker" '\003'
  if [ "$console_status" = 130 ] &&
    grep -qaF 'error (200): program aborting due to control-C event' "$r/screen" &&
    cmp -s "$r/run/$file_name" <(head -n 1 "$expected_file"); then
    pass "control-C typed at the console: the report, exit status 130, the file kept"
  else
    fail "control-C typed at the console" "exit status [$console_status]$(screen_end "$r")"
  fi
  skip "a Ctrl-Z line typed at the console" "Wine's console line editor does not pass
     Ctrl-Z on (it clears what was typed before it); the process tests cover
     the rule through a pipe"
fi

echo "== $passed passed, $failed failed, $skipped skipped"
[ "$failed" = 0 ]
