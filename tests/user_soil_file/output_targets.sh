#!/usr/bin/env bash
# What plot --out does to each kind of thing that may stand at its path:
# a regular file, or nothing, is replaced whole (its permission bits kept);
# a link is followed and its target replaced; a FIFO and a device are
# written through; a socket and a folder are refused, and left as they
# were; - and /dev/fd/N of a pipe are written to. Each case checks what
# stands at the path afterwards, what a reader received, and that no
# temporary file was left behind. The FIFO, the devices and the socket are
# made here, in the test's own folder.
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
