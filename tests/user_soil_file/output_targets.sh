#!/usr/bin/env bash
# What plot --out does to each kind of thing that may stand at its path:
# a regular file, or nothing, is replaced whole (its permission bits kept);
# a link is followed and its target replaced; a FIFO and a device are
# written through; a socket and a folder are refused, and left as they
# were; - and /dev/fd/N of a pipe are written to. Each case checks what
# stands at the path afterwards, what a reader received, and that no
# temporary file was left behind. The FIFO, the devices and the socket are
# made here, in the test's own folder. An output that is one of the inputs,
# by any of its names, is refused before anything is read.
. "$(dirname "$0")/e2e_lib.sh"
fresh_folder
umask 022

run_program <"$SOIL_SOURCE_DIR/examples/silty-sand.txt" >/dev/null
run_tool plot silty-sand-soils.txt >expected.svg || fail "plot to standard output"

# stands PATH: what stands there: its kind and permission bits, a device's
# numbers, and after a link what it leads to.
stands() {
  if [ -L "$1" ]; then
    local target
    target=$(readlink "$1")
    [ "${target#/}" != "$target" ] || target=$(dirname "$1")/$target
    printf 'link to %s' "$(stands "$target")"
  elif [ -e "$1" ]; then
    case $(stat -c %F "$1") in
    'character special file') stat -c 'character device %t,%T' "$1" ;;
    *) stat -c '%F %a' "$1" ;;
    esac
  else
    printf 'nothing'
  fi
}

# The kinds of target: how each is made in the case's folder (as
# "target"), and who reads it.
make_regular() { echo old >target && chmod 640 target; }
make_missing() { :; }
make_link() { mkdir real && echo old >real/file && chmod 604 real/file && ln -s real/file target; }
make_dangling_link() { mkdir real && ln -s real/file target; }
make_fifo() { mkfifo target; }
make_null_device() { mknod target c 1 3; } # the null device's numbers, under another name
make_full_device() { mknod target c 1 7; } # a device whose every write fails
make_socket() { python3 -c 'import socket; socket.socket(socket.AF_UNIX).bind("target")'; }
make_folder() { mkdir target && echo kept >target/inside; }

# KIND|STATUS|WHAT STANDS AFTERWARDS|THE READER RECEIVED (svg, nothing, -
# for no reader)|WHAT STANDARD ERROR SAYS
cases=(
  'regular|0|regular file 640|svg|'
  'missing|0|regular file 644|svg|'
  'link|0|link to regular file 604|svg|'
  'dangling_link|0|link to regular file 644|svg|'
  'fifo|0|fifo 644|svg|'
  'null_device|0|character device 1,3|-|'
  'full_device|2|character device 1,7|-|cannot write '"'target'"': No space left on device'
  'socket|2|socket 755|-|cannot write '"'target'"': it is a socket'
  'folder|2|directory 755|-|cannot write '"'target'"': it is a folder'
)
for entry in "${cases[@]}"; do
  IFS='|' read -r kind status after received message <<<"$entry"
  if [ -n "${SOIL_LAUNCHER:-}" ] && [[ $kind != regular && $kind != missing && $kind != folder ]]; then
    continue # the POSIX kinds; Windows has its own devices
  fi
  rm -rf case && mkdir case && cd case || exit 2
  if ! "make_$kind" 2>/dev/null; then
    echo "note: $kind skipped: it cannot be made here"
    cd .. && continue
  fi
  [ "$kind" != socket ] || after="socket $(stat -c %a target)"
  before=$( (ls -A && echo target) | sort -u)
  reader=
  if [ "$kind" = fifo ]; then
    timeout 20 cat target >../received &
    reader=$!
  fi
  run_tool plot ../silty-sand-soils.txt --out target >../out 2>../err
  expect_status "$kind" "$status" $?
  if [ -n "$reader" ]; then
    wait "$reader"
  elif [ "$received" = svg ]; then
    cat target >../received
  fi
  now=$(stands target)
  if [ -n "${SOIL_LAUNCHER:-}" ]; then # Windows has no permission bits to keep
    now=${now% [0-7]*}
    after=${after% [0-7]*}
  fi
  [ "$now" = "$after" ] || fail "$kind: afterwards $now, expected $after"
  [ "$received" = - ] || same_bytes "$kind: what the reader received" ../expected.svg ../received
  [ "$(ls -A | sort)" = "$before" ] || fail "$kind: the folder holds $(ls -A | tr '\n' ' ')"
  [ "$kind" != link ] || [ "$(ls -A real)" = file ] || fail "link: the target's folder holds $(ls -A real)"
  [ "$kind" != folder ] || [ "$(cat target/inside)" = kept ] || fail "folder: its content changed"
  expected_err=${message:+user_soil_file: $message\\n}
  same_text "$kind: standard error" "$expected_err" ../err
  same_text "$kind: standard output" '' ../out
  cd .. && rm -f received
done

# - is standard output.
run_tool plot silty-sand-soils.txt --out - >out 2>err
expect_status "-" 0 $?
same_bytes "-: standard output" expected.svg out
[ ! -e ./- ] || fail "-: a file named -"

# An output that is an input, by the input's own name, another path to it,
# a symbolic link or a hard link, or standard input's file: one line naming
# both, status 2, nothing read (a FIFO input would hold the command) and
# nothing written, the inputs as they were.
cp "$SOIL_SOURCE_DIR/examples/points.csv" points.csv
# OUTPUT|INPUTS (plot's arguments before --out)|THE INPUT NAMED|HOW THE OUTPUT IS MADE
same_file_cases=(
  'soils.txt|soils.txt|the input '"'soils.txt'"'|:'
  './soils.txt|soils.txt|the input '"'soils.txt'"'|:'
  'link.txt|soils.txt|the input '"'soils.txt'"'|ln -s soils.txt link.txt'
  'hard.txt|soils.txt|the input '"'soils.txt'"'|ln soils.txt hard.txt'
  'soils.txt|link.txt|the input '"'link.txt'"'|ln -s soils.txt link.txt'
  'points.csv|soils.txt --points points.csv|the input '"'points.csv'"'|:'
  'hard.csv|soils.txt --points points.csv|the input '"'points.csv'"'|ln points.csv hard.csv'
  'soils.txt|-|standard input|:'
)
for entry in "${same_file_cases[@]}"; do
  IFS='|' read -r output inputs named make <<<"$entry"
  # Wine's standard input from a Unix file answers no file information.
  [ -z "${SOIL_LAUNCHER:-}" ] || [ "$inputs" != - ] || continue
  rm -rf case && mkdir case && cd case || exit 2
  cp ../silty-sand-soils.txt soils.txt
  cp ../points.csv .
  eval "$make"
  # shellcheck disable=SC2086
  run_tool plot $inputs --out "$output" <soils.txt >../out 2>../err
  expect_status "--out $output over $inputs" 2 $?
  same_text "--out $output over $inputs: standard error" \
    "user_soil_file: cannot write '$output': it is the same file as $named\n" ../err
  same_text "--out $output over $inputs: standard output" '' ../out
  same_bytes "--out $output over $inputs: the soil file" ../silty-sand-soils.txt soils.txt
  same_bytes "--out $output over $inputs: the points" ../points.csv points.csv
  [ -z "$(ls -A | grep -v -x -e soils.txt -e points.csv -e link.txt -e hard.txt -e hard.csv)" ] ||
    fail "--out $output over $inputs: the folder holds $(ls -A | tr '\n' ' ')"
  cd .. || exit 2
done
if [ -z "${SOIL_LAUNCHER:-}" ]; then
  # Refused before anything is read: a FIFO as the soil file would hold it.
  rm -rf case && mkdir case && cd case || exit 2
  mkfifo input.fifo
  cp ../points.csv .
  timeout 20 "$SOIL_TOOL" plot input.fifo --points points.csv --out points.csv >../out 2>../err
  expect_status "--out over --points, the soil file a FIFO" 2 $?
  same_text "--out over --points, the soil file a FIFO: standard error" \
    "user_soil_file: cannot write 'points.csv': it is the same file as the input 'points.csv'\n" \
    ../err
  cd .. || exit 2
fi
# Another file of the same content is no input: it is replaced.
cp silty-sand-soils.txt copy.txt
run_tool plot silty-sand-soils.txt --out copy.txt 2>err
expect_status "--out a copy of the input" 0 $?
same_bytes "--out a copy of the input" expected.svg copy.txt

if [ -z "${SOIL_LAUNCHER:-}" ]; then
  # /dev/fd/3 of a pipe, which has no path of its own: opened and written.
  run_tool plot silty-sand-soils.txt --out /dev/fd/3 3>&1 >out 2>err | cat >received
  expect_status "/dev/fd/3 of a pipe" 0 "${PIPESTATUS[0]}"
  same_bytes "/dev/fd/3 of a pipe: what the reader received" expected.svg received
  same_text "/dev/fd/3 of a pipe: standard output" '' out
  # ... and of a file opened to append to: what the file held stays.
  echo before >appended
  run_tool plot silty-sand-soils.txt --out /dev/fd/3 3>>appended
  expect_status "/dev/fd/3 of a file opened to append to" 0 $?
  same_bytes "/dev/fd/3 of a file opened to append to" <(echo before && cat expected.svg) appended
fi

finish
