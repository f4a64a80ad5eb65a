#!/usr/bin/env bash
# Endless input to every table reader of user_soil_file (replies --from,
# fit, plot --points): a child writing zeros, random bytes or empty lines
# into a pipe for as long as it is read, and for fit and plot --points
# valid rows. Each reader must end by itself with exit status 2, one
# message and nothing on standard output, in bounded memory (the peak
# resident set of the reader, as the system reports it for that child).
# The only time limit is a generous timeout against a hang.
. "$(dirname "$0")/e2e_lib.sh"
fresh_folder

if [ -n "${SOIL_LAUNCHER:-}" ]; then
  echo "endless_input: the peak memory of a program under an emulator is the emulator's; skipped"
  exit 0
fi

run_program <"$SOIL_SOURCE_DIR/examples/silty-sand.txt" >/dev/null
soil=silty-sand-soils.txt

# run_endless GENERATOR -- COMMAND...: the command with standard input a
# pipe from GENERATOR, a shell command; prints "STATUS PEAK_KIB" of the command, or
# "timeout" when it ran past two minutes.
run_endless() {
  python3 - "$@" <<'PY'
import os, signal, subprocess, sys
args = sys.argv[1:]
split = args.index("--")
generator, command = args[:split], args[split + 1:]
feed = subprocess.Popen(["sh", "-c", "exec " + " ".join(generator)], stdout=subprocess.PIPE, stderr=subprocess.DEVNULL)
with open("stdout", "wb") as out, open("stderr", "wb") as err:
    reader = subprocess.Popen(command, stdin=feed.stdout, stdout=out, stderr=err)
feed.stdout.close()
signal.signal(signal.SIGALRM, lambda *_: (reader.kill(), print("timeout"), sys.exit(0)))
signal.alarm(120)
_, status, usage = os.wait4(reader.pid, 0)
signal.alarm(0)
feed.kill()
feed.wait()
# ru_maxrss is in KiB on Linux.
print(os.waitstatus_to_exitcode(status), usage.ru_maxrss)
PY
}

limit_kib=$((64 * 1024))
# AddressSanitizer's shadow and redzones take about three times the memory
# of what a program holds; its builds get room for that.
if ldd "$SOIL_TOOL" 2>/dev/null | grep -q 'libasan'; then
  limit_kib=$((256 * 1024))
fi

# ends_bounded WHAT GENERATOR READER: the reader, fed by the generator, ends
# by itself with status 2, in bounded memory, nothing on standard output,
# its messages in stderr; false when it did not end.
ends_bounded() {
  local result status peak
  # The words of the reader are meant to split.
  # shellcheck disable=SC2086
  result=$(run_endless "$2" -- "$SOIL_TOOL" $3)
  if [ "$result" = timeout ]; then
    fail "$1: still running after two minutes"
    return 1
  fi
  read -r status peak <<<"$result"
  expect_status "$1" 2 "$status"
  [ "$peak" -lt "$limit_kib" ] || fail "$1: a peak of $peak KiB, over $limit_kib"
  [ -s stdout ] && fail "$1: something on standard output"
  return 0
}

generators=("cat /dev/zero" "cat /dev/urandom" "yes ''")
readers=("replies --from - --file o.txt" "fit -" "plot $soil --points -")
for generator in "${generators[@]}"; do
  for reader in "${readers[@]}"; do
    what="$reader, fed by $generator"
    ends_bounded "$what" "$generator" "$reader" || continue
    [ "$(wc -l <stderr)" -eq 1 ] || fail "$what: not one message: $(head -c 300 stderr)"
    case $(cat stderr) in
    "<stdin>:"[0-9]*": error: "* | "user_soil_file: <stdin>:"[0-9]*": "*) ;;
    *) fail "$what: not a message at its place: $(head -c 300 stderr)" ;;
    esac
  done
done

# Valid rows without end: a table of measured points stops at its
# 1,000,001st point, naming the option that sets the limit.
rows="sh -c 'echo name,head,theta; exec yes SM01,10,0.3'"
limit_message="<stdin>:1000002: more than 1000000 points in the table (--max-points sets the limit)"
ends_bounded "fit, fed valid rows" "$rows" "fit -" &&
  same_text "fit, fed valid rows" "${limit_message/: more/: error: more}\n" stderr
ends_bounded "plot --points, fed valid rows" "$rows" "plot $soil --points -" &&
  same_text "plot --points, fed valid rows" "user_soil_file: $limit_message\n" stderr

finish
