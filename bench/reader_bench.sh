#!/usr/bin/env bash
# The user soil file reader on two files of 1 GiB: the repeated blocks of
# bench/repeated_soil_file.sh and the random fields of random_soil_file
# (seed 23), both in the page cache.
#  - user_soil_file check --no-texture-notes on each, against wc -l on the
#    same file, in rounds that take turns (hyperfine): wall time, MB/s, the
#    ratio to wc -l (median of the rounds, with their range), and peak
#    resident memory (/usr/bin/time -v);
#  - bench/reader_bench: how much slower the reading is with each of the
#    reader's speed tricks switched off in turn.
# With --before REV, check runs in the same rounds with a Release build of
# the commit REV too, and the table gains its time and the ratio to it.
# The first table is written into the README too, between its marker lines
# (<!-- bench reader: begin --> and <!-- bench reader: end -->), under a
# line naming the machine and the date, unless --print is given.
# Nothing is pinned to a core: the read-ahead thread gains only with a core
# of its own (pinned to two of a virtual machine's cores it gained nothing),
# so the rounds take turns instead, to spread the machine's load over all.
# Not a test: the figures depend on the machine and its load.
#
# usage: bench/reader_bench.sh [--before REV] [--print] [ROUNDS]
#   SOIL_BENCH_BUILD: a Release build with -DSOIL_BUILD_BENCHMARKS=ON to use
#     (default: build one in build-bench/);
#   SOIL_BENCH_DATA: a folder to keep the two files in between runs
#     (default: a temporary folder removed on exit).
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
print_only=0
before=""
while [ $# -gt 0 ]; do
  case $1 in
  --print)
    print_only=1
    shift
    ;;
  --before)
    [ $# -ge 2 ] || { echo "bench/reader_bench.sh: --before needs a commit" >&2; exit 1; }
    before=$2
    shift 2
    ;;
  *) break ;;
  esac
done
rounds=${1:-5}
gib=$((1024 * 1024 * 1024))

log() { echo "== $*" >&2; }

build=${SOIL_BENCH_BUILD:-}
if [ -z "$build" ]; then
  build=$root/build-bench
  log "building in $build"
  cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release -DSOIL_BUILD_TESTS=OFF \
    -DSOIL_BUILD_BENCHMARKS=ON >/dev/null
  cmake --build "$build" --parallel 4 >/dev/null
fi
tool=$build/user_soil_file

if [ -n "${SOIL_BENCH_DATA:-}" ]; then
  data=$SOIL_BENCH_DATA
  mkdir -p "$data"
else
  data=$(mktemp -d "${TMPDIR:-/tmp}/soil-reader.XXXXXX")
  trap 'rm -rf "$data"' EXIT
fi
repeated=$data/repeated-1gib.txt
random=$data/random-1gib.txt
[ -s "$repeated" ] || "$root/bench/repeated_soil_file.sh" "$build/make_user_soil_file" "$repeated" "$gib"
[ -s "$random" ] || "$build/bench/random_soil_file" "$random" 1024 23
for file in "$repeated" "$random"; do
  cat "$file" >/dev/null
  "$tool" check --strict --no-texture-notes "$file" | tail -n 1 | grep -q ' 0 errors, 0 warnings, 0 notes$' ||
    { echo "bench/reader_bench.sh: check finds problems in $file" >&2; exit 1; }
done

calc() { awk "BEGIN { printf \"$1\", $2 }"; }
figures() { python3 "$root/bench/figures.py" "$@"; }

before_tool=""
if [ -n "$before" ]; then
  . "$root/bench/before_build.sh"
  label=$(git -C "$root" rev-parse --short "$before^{commit}")
  log "building $label in $data/before-$label"
  before_tool=$(before_build "$root" "$before" "$data/before-$label" user_soil_file)/user_soil_file
fi

log "check --no-texture-notes against wc -l, $rounds rounds"
table=$data/reader.table
if [ -n "$before" ]; then
  echo "| File | check --no-texture-notes | MB/s | wc -l | Ratio to wc -l | $label | Ratio to $label | Peak resident memory |" >"$table"
  echo "|---|---|---|---|---|---|---|---|" >>"$table"
else
  echo "| File | check --no-texture-notes | MB/s | wc -l | Ratio to wc -l | Peak resident memory |" >"$table"
  echo "|---|---|---|---|---|---|" >>"$table"
fi
# The median time of the command whose line holds TEXT in the last round.
median_of() { grep -F "$1" "$data/round.csv" | awk -F, '{ print $(NF - 4) }'; }
for file in "$repeated" "$random"; do
  checks=()
  wcs=()
  pairs=()
  befores=()
  before_pairs=()
  for ((r = 0; r < rounds; r++)); do
    # Each round starts with the next command.
    cmds=("$tool check --no-texture-notes $file" "wc -l $file")
    [ -z "$before" ] || cmds+=("$before_tool check --no-texture-notes $file")
    for ((k = 0; k < r % ${#cmds[@]}; k++)); do cmds=("${cmds[@]:1}" "${cmds[0]}"); done
    hyperfine -N --style none --warmup 1 --runs 3 --export-csv "$data/round.csv" "${cmds[@]}" >/dev/null 2>&1
    c=$(median_of "$tool check --no-texture-notes")
    w=$(median_of "wc -l")
    checks+=("$c")
    wcs+=("$w")
    pairs+=("$c $w")
    if [ -n "$before" ]; then
      b=$(median_of "$before_tool check --no-texture-notes")
      befores+=("$b")
      before_pairs+=("$c $b")
    fi
  done
  check_s=$(printf '%s\n' "${checks[@]}" | figures median)
  wc_s=$(printf '%s\n' "${wcs[@]}" | figures median)
  /usr/bin/time -v -o "$data/check.time" "$tool" check --no-texture-notes "$file" >/dev/null
  rss=$(awk -F: '/Maximum resident set size/ { gsub(/ /, "", $2); print $2 }' "$data/check.time")
  size=$(stat -c %s "$file")
  versus=""
  if [ -n "$before" ]; then
    versus=" $(calc "%.3f s" "$(printf '%s\n' "${befores[@]}" | figures median)") |"
    versus="$versus $(printf '%s\n' "${before_pairs[@]}" | figures ratios) |"
  fi
  echo "| $(basename "$file") | $(calc "%.3f s" "$check_s") | $(calc "%.0f" "$size / $check_s / 1e6") |" \
    "$(calc "%.3f s" "$wc_s") | $(printf '%s\n' "${pairs[@]}" | figures ratios) |$versus" \
    "$(calc "%.2f MiB" "$rss / 1024") |" >>"$table"
done
cat "$table"
[ "$print_only" -eq 1 ] || figures readme "$root/README.md" reader <"$table"
echo

log "the reader's tricks, $rounds rounds"
"$build/bench/reader_bench" "$rounds" "$repeated" "$random"
