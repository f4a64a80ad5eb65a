#!/usr/bin/env bash
# The benchmarks of make_user_soil_file, in one run of a few minutes:
#  - builds a Release build with the benchmarks in build-bench/;
#  - micro-benchmarks (Google Benchmark): replies read per second through
#    the reply stream, records rendered per second over all 23 layouts,
#    set against the batch's time per material (below);
#  - opening an existing user soil file of 1 KiB, 1 GiB and 8 GiB (sparse)
#    and ending at the first question, against the empty file (hyperfine,
#    strace -c);
#  - a batch of 10,000 materials into a new file, the replies piped or
#    from a regular file, against minimal_batch, which makes the same reads
#    and writes and nothing else: wall time and CPU time per material
#    (hyperfine) and system calls per material (strace -c);
#  - peak resident memory (/usr/bin/time -v) for the batch, for an existing
#    file that is one 1 GiB line, and for a 1 GiB reply line streamed
#    through a pipe;
#  - user_soil_file check on a 1 GiB file of valid blocks, in the page
#    cache, with its notes against the Rosetta 3 estimate (one per block)
#    and without them: wall time against wc -l on the same file, and peak
#    resident memory;
#  - user_soil_file's tables: peak resident memory of replies on a table
#    of 1,000,000 materials (named, and by lab IDs through --short-names),
#    and of fit on 100,000 samples in each output format;
#  - user_soil_file plot of 1,000 to 20,000 materials of one texture: wall
#    time, and its growth against n log n;
#  - user_soil_file fit's time per sample (bench/fit_bench, on one core):
#    the mean and 99th percentile over 10,000 seeded samples of 12 water
#    contents, alone and with 6 conductivities; and the time of one sample
#    of 100,000 points against one of 10,000, at 12 heads or each at a head
#    of its own, alone and with a conductivity at every point, by each
#    kind of interval;
#  - the Rosetta 3 estimate's mean time per sample for each model over
#    100,000 seeded samples, on one core (bench/rosetta3_bench);
# and prints a table for each part: each figure beside its reference, as a
# ratio measured in the same run, and writes it into the README between the
# part's marker lines (<!-- bench PART: begin --> and <!-- bench PART: end
# -->), under a line naming the machine and the date. Timings run in rounds
# that take turns between a figure and its reference, so that a change in
# the machine's load during the run falls on both; a ratio is the median of
# the rounds' ratios, shown with their range (bench/figures.py). Large files
# live in a temporary folder removed on exit. Not a test: the figures
# depend on the machine and its load.
#
# usage: bench/run.sh [--before REV] [--print] [PART...]
#   PART: opening, batch, memory, check, tables, plot, fit, rosetta (all of
#     them unless named);
#   --before REV: the check, fit and rosetta parts against a Release build
#     of the commit REV too, in rounds that take turns with it (this
#     checkout's fit_bench.cpp built against that code);
#   --print: print the tables only, leaving the README as it is.

# The replies go through a pipe on purpose, as they do from a generator.
# shellcheck disable=SC2002
set -euo pipefail

# The commands handed to hyperfine are strings: the checkout and TMPDIR
# must not hold blanks.
root=$(cd "$(dirname "$0")/.." && pwd)
build=$root/build-bench
materials=10000
gib=$((1024 * 1024 * 1024))
all_parts=(opening batch memory check tables plot fit rosetta)

log() { echo "== $*" >&2; }
die() {
  echo "bench/run.sh: $*" >&2
  exit 1
}

before=""
print_only=0
parts=()
while [ $# -gt 0 ]; do
  case $1 in
  --before)
    [ $# -ge 2 ] || die "--before needs a commit"
    before=$2
    shift 2
    ;;
  --print)
    print_only=1
    shift
    ;;
  -*) die "unknown option $1 (usage: bench/run.sh [--before REV] [--print] [PART...])" ;;
  *)
    [[ " ${all_parts[*]} " == *" $1 "* ]] || die "no part $1 (the parts: ${all_parts[*]})"
    parts+=("$1")
    shift
    ;;
  esac
done
[ ${#parts[@]} -gt 0 ] || parts=("${all_parts[@]}")
if [ -n "$before" ]; then
  before_label=$(git -C "$root" rev-parse --short "$before^{commit}") || die "no commit $before"
fi

# --- Tools ------------------------------------------------------------------
. "$root/.ci/packages.sh"
install_missing cmake g++ python3 hyperfine strace time libbenchmark-dev

# --- Build ------------------------------------------------------------------
log "building in $build"
cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release -DSOIL_BUILD_TESTS=OFF \
  -DSOIL_BUILD_BENCHMARKS=ON >/dev/null
cmake --build "$build" --parallel >/dev/null
program=$build/make_user_soil_file
minimal=$build/bench/minimal_batch

# --- The temporary folder ----------------------------------------------------
work=$(mktemp -d "${TMPDIR:-/tmp}/soil-bench.XXXXXX")
trap 'rm -rf "$work"' EXIT
free_kib=$(df -Pk "$work" | awk 'NR == 2 { print $4 }')
# Sparse files, a few tens of MiB of real data, and the 1 GiB file that
# user_soil_file checks.
[ "$free_kib" -ge $((1536 * 1024)) ] || die "less than 1.5 GiB free in $work"

# --- Helpers ----------------------------------------------------------------
calc() { awk "BEGIN { printf \"$1\", $2 }"; }

figures() { python3 "$root/bench/figures.py" "$@"; }
median() { figures median; }   # of the numbers on standard input
spread() { figures spread; } # "median (lowest-highest)" of them

# Runs hyperfine ROUNDS times on the commands in CMDS, each with the
# prepare command of the same place in PREPS. Every round starts the list
# one command further on, so that no command always runs first; round r
# exports $work/NAME.r.csv and, in $work/NAME.r.order, which command each
# row of it holds.
rounds() { # NAME ROUNDS HYPERFINE_OPTIONS...
  local name=$1 count=$2 n=${#CMDS[@]} r j k
  shift 2
  for ((r = 0; r < count; r++)); do
    local args=() order=()
    for ((j = 0; j < n; j++)); do
      k=$(((j + r) % n))
      args+=(--prepare "${PREPS[$k]}")
      order+=("${CMDS[$k]}")
      echo "$k"
    done >"$work/$name.$r.order"
    hyperfine --style basic --export-csv "$work/$name.$r.csv" "$@" "${args[@]}" "${order[@]}" \
      >"$work/$name.log" 2>&1 || { cat "$work/$name.log" >&2; die "hyperfine failed"; }
    [ -z "${AFTER_ROUND:-}" ] || "$AFTER_ROUND" "$r"
  done
}

# hyperfine's CSV export: the median time in seconds of the command that
# CMDS holds at place K, in round R. Fields are counted from the end (mean,
# stddev, median, user, system, min, max), as a command may hold commas.
median_in_round() { # NAME R K
  local row
  row=$(grep -nx "$3" "$work/$1.$2.order" | cut -d: -f1)
  awk -F, -v row="$row" 'NR == row + 1 { print $(NF - 4) }' "$work/$1.$2.csv"
}

# The mean CPU time (user and system) in seconds of command K in round R.
cpu_in_round() { # NAME R K
  local row
  row=$(grep -nx "$3" "$work/$1.$2.order" | cut -d: -f1)
  awk -F, -v row="$row" 'NR == row + 1 { print $(NF - 3) + $(NF - 2) }' "$work/$1.$2.csv"
}

each_round() { # NAME: the round numbers
  local r=0
  while [ -f "$work/$1.$r.csv" ]; do
    echo $r
    r=$((r + 1))
  done
}

# The median over the rounds of a command's median time, in seconds.
time_of() { # NAME K
  for r in $(each_round "$1"); do median_in_round "$1" "$r" "$2"; done | median
}

# The median of the rounds' ratios of one command's time to another's, and
# their range: "median (lowest-highest)".
ratio_of() { # NAME K REFERENCE_K
  for r in $(each_round "$1"); do
    echo "$(median_in_round "$1" "$r" "$2") $(median_in_round "$1" "$r" "$3")"
  done | figures ratios
}

# strace -c summary: the calls of one system call, or of all ("total").
syscalls() { # FILE NAME
  awk -v name="$2" '$NF == name { print $4; found = 1 } END { if (!found) print 0 }' "$1"
}

peak_kib() { # FILE written by /usr/bin/time -v
  awk -F: '/Maximum resident set size/ { gsub(/ /, "", $2); print $2 }' "$1"
}

# The rows of the part being run, in $work/rows.PART.
part=""
row() { echo "| $1 | $2 | $3 | $4 | $5 |" >>"$work/rows.$part"; }

# The build of --before's commit, in $work/before/build, made on first use.
. "$root/bench/before_build.sh"
before_build=""
build_before() {
  [ -z "$before_build" ] || return 0
  log "building $before_label in $work/before"
  before_build=$(before_build "$root" "$before" "$work/before" user_soil_file fit_bench \
    rosetta3_bench) || die "the build of $before_label failed"
}

# --- Micro-benchmarks -----------------------------------------------------------
# One repetition of each after every round of the batch (below), so that
# they meet the machine in the same state as the batch they are compared
# with; round r writes $work/micro.r.csv.
micro_round() { # R
  local bench
  for bench in reply_reader_bench record_render_bench; do
    "$build/bench/$bench" --benchmark_min_time=0.2 --benchmark_format=csv 2>/dev/null |
      grep '^"'
  done >"$work/micro.$1.csv"
}

# The real time of one iteration in round R, in ns.
micro_ns() { # R BENCHMARK
  awk -F, -v name="\"$2\"" '
    $1 == name {
      scale = $5 == "us" ? 1e3 : $5 == "ms" ? 1e6 : $5 == "s" ? 1e9 : 1
      print $3 * scale
    }' "$work/micro.$1.csv"
}

# Reading and rendering one material in round R: its name, its
# classification, 21 properties, and 23 records (one iteration of
# BM_RenderAllLayouts renders all 23).
material_ns() { # R
  calc "%.1f\n" "$(micro_ns "$1" BM_ReadText) + $(micro_ns "$1" BM_ReadInteger) + \
    21 * $(micro_ns "$1" BM_ReadReal) + $(micro_ns "$1" BM_RenderAllLayouts)"
}

# The empty file's reply, $work/open-0.reply: its name, then the end.
empty_reply() {
  [ -f "$work/open-0.reply" ] && return 0
  : >"$work/open-0.txt"
  printf '%s\n' "$work/open-0.txt" >"$work/open-0.reply"
}

# The peak resident memory of make_user_soil_file at the empty file's
# first question, in KiB: the reference of the memory rows.
rss_ref=""
reference_rss() {
  [ -z "$rss_ref" ] || return 0
  empty_reply
  /usr/bin/time -v -o "$work/empty.time" "$program" <"$work/open-0.reply" >/dev/null 2>&1 || true
  truncate -s 0 "$work/open-0.txt"
  rss_ref=$(peak_kib "$work/empty.time")
}

# --- Opening an existing file ---------------------------------------------------
part_opening() {
  log "opening existing files"
  sizes=(0 1024 "$gib" "$((8 * gib))")
  labels=("empty" "1 KiB" "1 GiB" "8 GiB")
  CMDS=()
  PREPS=()
  for i in "${!sizes[@]}"; do
    file=$work/open-$i.txt
    if [ "${sizes[$i]}" -eq 1024 ]; then
      head -c 1024 <(yes '      1.490           !bulk density of dry material (g/cm^3)        ') >"$file"
    else
      truncate -s "${sizes[$i]}" "$file"
    fi
    printf '%s\n' "$file" >"$work/open-$i.reply"
    # No shell of hyperfine's own, whose start-up it cannot subtract
    # precisely at this scale; the same sh runs for every file.
    CMDS+=("sh -c 'exec $program < $work/open-$i.reply'")
    # Each run adds the separator line to a file that held lines: cut it off.
    PREPS+=("truncate -s ${sizes[$i]} $file")
  done
  [ "$(du -k "$work/open-3.txt" | cut -f1)" -lt 1024 ] || die "the file system made the 8 GiB file real"
  rounds open 12 --shell=none --ignore-failure --warmup 5 --runs 40
  for i in "${!sizes[@]}"; do
    truncate -s "${sizes[$i]}" "$work/open-$i.txt"
    strace -c -o "$work/open-$i.strace" "$program" <"$work/open-$i.reply" >/dev/null 2>&1 || true
    truncate -s "${sizes[$i]}" "$work/open-$i.txt"
  done
  open_ref=$(time_of open 0)
  open_ref_calls=$(syscalls "$work/open-0.strace" total)
  for i in 1 2 3; do
    row "Opening a ${labels[$i]} file, to the first question: wall time" \
      "$(calc "%.3f ms" "$(time_of open $i) * 1e3")" \
      "$(calc "%.3f ms" "$open_ref * 1e3") (empty file)" "$(ratio_of open $i 0)" "1.00 within noise"
    calls=$(syscalls "$work/open-$i.strace" total)
    row "Opening a ${labels[$i]} file: system calls" "$calls" "$open_ref_calls (empty file)" \
      "$(calc "%.2f" "$calls / $open_ref_calls")" "1 more (the separator line)"
  done
  rm -f "$work"/open-[123].txt
}

# --- A batch of materials ----------------------------------------------------------
out=$work/batch.txt
replies=$work/batch.reply
batch_replies() {
  [ -f "$replies" ] || "$root/bench/make_batch.sh" "$materials" "$out" >"$replies"
}

part_batch() {
  log "batch of $materials materials"
  batch_replies
  "$build/bench/record_transcript" "$work/batch.transcript" <"$replies"
  # The reference must write what the program writes, byte for byte.
  cat "$replies" | "$program" >"$work/program.out"
  mv "$out" "$work/program.file"
  cat "$replies" | "$minimal" "$work/batch.transcript" >"$work/minimal.out"
  mv "$out" "$work/minimal.file"
  cmp -s "$work/program.out" "$work/minimal.out" || die "minimal_batch does not write the program's console output"
  cmp -s "$work/program.file" "$work/minimal.file" || die "minimal_batch does not write the program's file"
  [ "$(wc -l <"$work/program.file")" -eq $((materials * 24)) ] || die "the batch file does not hold $materials blocks"
  rm -f "$work/program.out" "$work/minimal.out" "$work/program.file" "$work/minimal.file"

  # The replies through cat and a pipe (0 to 2), and from the regular file (3
  # and 4); standard output to /dev/null.
  CMDS=("cat $replies | $program > /dev/null"
    "cat $replies | $minimal $work/batch.transcript > /dev/null"
    "cat $replies | $minimal $work/batch.transcript --poll > /dev/null"
    "$program < $replies > /dev/null"
    "$minimal $work/batch.transcript < $replies > /dev/null")
  PREPS=("rm -f $out" "rm -f $out" "rm -f $out" "rm -f $out" "rm -f $out")
  AFTER_ROUND=micro_round rounds batch 12 --warmup 1 --runs 5
  batch=$(time_of batch 0)
  least=$(time_of batch 1)
  row "Batch of $materials materials into a new file, replies through a pipe: wall time" \
    "$(calc "%.3f s" "$batch")" "$(calc "%.3f s" "$least") (minimal_batch)" "$(ratio_of batch 0 1)" \
    "at most 1.30"
  row "Batch of $materials materials into a new file, replies from a regular file: wall time" \
    "$(calc "%.3f s" "$(time_of batch 3)")" "$(calc "%.3f s" "$(time_of batch 4)") (minimal_batch)" \
    "$(ratio_of batch 3 4)" "at most 1.30"
  # CPU time per material, user and system, with the replies from the file:
  # the median over the rounds, and the range of the rounds' differences.
  cpu_per_material() { # K: microseconds per material in each round
    for r in $(each_round batch); do calc "%.3f\n" "$(cpu_in_round batch "$r" "$1") * 1e6 / $materials"; done
  }
  cpu_program=$(cpu_per_material 3 | median)
  cpu_least=$(cpu_per_material 4 | median)
  cpu_above=$(paste <(cpu_per_material 3) <(cpu_per_material 4) | awk '{ print $1 - $2 }')
  row "CPU time per material (user and system), replies from a regular file" \
    "$(calc "%.2f µs" "$cpu_program")" "$(calc "%.2f µs" "$cpu_least") (minimal_batch)" \
    "+$(spread <<<"$cpu_above") µs" \
    "at most 8 µs above"

  rm -f "$out"
  cat "$replies" | strace -c -o "$work/program.strace" "$program" >/dev/null
  rm -f "$out"
  cat "$replies" | strace -c -o "$work/minimal.strace" "$minimal" "$work/batch.transcript" >/dev/null
  per_material() { calc "%.3f" "$(syscalls "$1" "$2") / $materials"; }
  for kind in total write read poll; do
    p=$(per_material "$work/program.strace" $kind)
    m=$(per_material "$work/minimal.strace" $kind)
    name="System calls per material"
    [ "$kind" = total ] || name="$name: $kind"
    ratio=$(awk -v p="$p" -v m="$m" 'BEGIN { if (m > 0) printf "%.2f", p / m; else print "-" }')
    target="the least"
    [ "$kind" = write ] && target="49 (25 messages, 24 lines)"
    [ "$kind" = poll ] && target="negligible"
    row "$name" "$p" "$m (minimal_batch)" "$ratio" "$target"
  done
  row "Batch with a poll() before each block read of the pipe: wall time" \
    "$(calc "%.3f s" "$(time_of batch 2)")" "$(calc "%.3f s" "$least") (minimal_batch)" \
    "$(ratio_of batch 2 1)" "1.00 within noise"

  # Reading and rendering against the batch.
  material=$(for r in $(each_round batch); do material_ns "$r"; done | median)
  row "Reading 23 replies and rendering 23 records (micro-benchmarks), per material" \
    "$(calc "%.2f µs" "$material / 1e3")" "$(calc "%.2f µs" "$batch * 1e6 / $materials") (batch wall time per material)" \
    "$(for r in $(each_round batch); do
      echo "$(calc "%.6f" "100 * $(material_ns "$r")") $(calc "%.6f" "$(median_in_round batch "$r" 0) * 1e9 / $materials")"
    done | figures ratios "%.1f%%")" "under 5%"
  {
    echo
    echo '```'
    echo "Micro-benchmarks (median of the rounds):"
    for name in $(cut -d, -f1 "$work/micro.0.csv" | tr -d '"'); do
      per_iteration=$(for r in $(each_round batch); do micro_ns "$r" "$name"; done | median)
      printf '  %-28s %10.1f ns per iteration\n' "$name" "$per_iteration"
    done
    echo '```'
  } >"$work/after.$part"
}

# --- Peak resident memory -----------------------------------------------------------
part_memory() {
  log "peak resident memory"
  reference_rss
  batch_replies
  memory_row() { # LABEL TIME_FILE
    local rss
    rss=$(peak_kib "$2")
    row "Peak resident memory: $1" "$(calc "%.2f MiB" "$rss / 1024")" \
      "$(calc "%.2f MiB" "$rss_ref / 1024") (empty file, first question)" "$(calc "%.2f" "$rss / $rss_ref")" "under 8 MiB"
  }
  rm -f "$out"
  cat "$replies" | /usr/bin/time -v -o "$work/batch.time" "$program" >/dev/null
  memory_row "batch of $materials materials" "$work/batch.time"

  # An existing file that is one line of 1 GiB without a line end: a real
  # first byte, the rest a hole, so no line end anywhere.
  long_file=$work/one-line.txt
  printf 'x' >"$long_file"
  truncate -s $gib "$long_file"
  "$root/bench/make_batch.sh" 1 "$long_file" >"$work/one-material.reply"
  /usr/bin/time -v -o "$work/one-line.time" "$program" <"$work/one-material.reply" >/dev/null
  [ "$(stat -c %s "$long_file")" -gt $gib ] || die "nothing was added to the 1 GiB line"
  rm -f "$long_file"
  memory_row "existing file of one 1 GiB line, one material added" "$work/one-line.time"

  # A reply line of 1 GiB after a valid value, streamed from a generator, and
  # the rest of the material after it.
  long_reply_file=$work/long-reply.txt
  long_reply() {
    printf '%s\nSM01 ' "$long_reply_file"
    head -c $gib /dev/zero | tr '\0' x
    printf '\n'
    tail -n +3 "$work/one-material.reply"
  }
  status=0
  long_reply | /usr/bin/time -v -o "$work/long-reply.time" "$program" >/dev/null || status=$?
  [ "$status" -eq 0 ] || die "the 1 GiB reply line run ended with status $status"
  head -c 4 "$long_reply_file" | grep -qx 'SM01' || die "the 1 GiB reply line did not give the name SM01"
  memory_row "reply line of 1 GiB after the name SM01, through a pipe" "$work/long-reply.time"
  rm -f "$long_reply_file"
  long_reply | strace -c -o "$work/long-reply.strace" "$program" >/dev/null
  long_reads=$(syscalls "$work/long-reply.strace" read)
  row "Reply line of 1 GiB through a pipe: reads, and polls before them" \
    "$long_reads reads, $(syscalls "$work/long-reply.strace" poll) polls" \
    "$((gib / 65536)) (1 GiB in 64 KiB blocks)" "$(calc "%.2f" "$long_reads / ($gib / 65536)")" \
    "blocks as large as the pipe delivers"
  rm -f "$long_reply_file"
}

# --- user_soil_file check on 1 GiB ----------------------------------------------------
# The silty sand of examples/silty-sand.txt as make_user_soil_file writes
# it, repeated to 1 GiB, each block with a name of its own (base 36 from
# 0000), so that check finds no error or warning and one note per block
# (its curve against the Rosetta 3 estimate for its texture; the estimate
# is evaluated once and remembered); read once before the timing, so that
# the file is in the page cache. With --before, the same two runs of that
# commit's build take turns with them.
tool=$build/user_soil_file
part_check() {
  log "user_soil_file check on 1 GiB"
  reference_rss
  [ -x "$tool" ] || die "no user_soil_file in $build"
  big=$work/check-1gib.txt
  "$root/bench/repeated_soil_file.sh" "$program" "$big" "$gib"
  cat "$big" >/dev/null
  "$tool" check "$big" | tail -n 1 >"$work/check.out" || die "check found problems in the 1 GiB file: $(cat "$work/check.out")"
  awk '{ n = $2 } END { exit !($0 ~ " " n " materials, 0 errors, 0 warnings, " n " notes$") }' "$work/check.out" ||
    die "check: not one note per block: $(cat "$work/check.out")"
  "$tool" check --no-texture-notes "$big" >"$work/check.out" || die "check --no-texture-notes found problems"
  grep -q ' 0 errors, 0 warnings, 0 notes$' "$work/check.out" || die "check --no-texture-notes: $(cat "$work/check.out")"
  CMDS=("$tool check $big > /dev/null" "wc -l $big > /dev/null" "$tool check --no-texture-notes $big > /dev/null")
  PREPS=("true" "true" "true")
  if [ -n "$before" ]; then
    build_before
    CMDS+=("$before_build/user_soil_file check $big > /dev/null"
      "$before_build/user_soil_file check --no-texture-notes $big > /dev/null")
    PREPS+=("true" "true")
  fi
  rounds check 5 --warmup 1 --runs 3
  row "user_soil_file check on a 1 GiB file of valid blocks, texture notes on (one per block): wall time" \
    "$(calc "%.3f s" "$(time_of check 0)")" "$(calc "%.3f s" "$(time_of check 1)") (wc -l)" \
    "$(ratio_of check 0 1)" "at most 4"
  row "user_soil_file check on the same file, --no-texture-notes: wall time" \
    "$(calc "%.3f s" "$(time_of check 2)")" "$(calc "%.3f s" "$(time_of check 1)") (wc -l)" \
    "$(ratio_of check 2 1)" "at most 4"
  if [ -n "$before" ]; then
    row "user_soil_file check on the same file, texture notes on: wall time against $before_label" \
      "$(calc "%.3f s" "$(time_of check 0)")" "$(calc "%.3f s" "$(time_of check 3)") ($before_label)" \
      "$(ratio_of check 0 3)" "-"
    row "user_soil_file check on the same file, --no-texture-notes: wall time against $before_label" \
      "$(calc "%.3f s" "$(time_of check 2)")" "$(calc "%.3f s" "$(time_of check 4)") ($before_label)" \
      "$(ratio_of check 2 4)" "-"
  fi
  /usr/bin/time -v -o "$work/check.time" "$tool" check "$big" >/dev/null
  check_rss=$(peak_kib "$work/check.time")
  row "Peak resident memory: user_soil_file check on the 1 GiB file, texture notes on" \
    "$(calc "%.2f MiB" "$check_rss / 1024")" "$(calc "%.2f MiB" "$rss_ref / 1024") (make_user_soil_file, first question)" \
    "$(calc "%.2f" "$check_rss / $rss_ref")" "under 16 MiB"
  rm -f "$big"
}

# --- Tables of user_soil_file ----------------------------------------------------------
# A table of 1,000,000 materials (names of four characters in base 36,
# texture and density) through replies, its stream to /dev/null, the same
# table with lab IDs for names through --short-names, and the same table
# with a bad last row, which must give no stream at all; fit on
# 100,000 samples of 12 water contents each in every output format. Peak
# resident memory against the table's size.
part_tables() {
  log "user_soil_file tables: replies and estimate on 1,000,000 rows, fit on 100,000 samples"
  perl -e '
    my @digits = (0 .. 9, "A" .. "Z");
    print "name,sand,silt,clay,bulk_density\n";
    for my $n (0 .. 999999) {
      my ($i, $name) = ($n, "");
      for (1 .. 4) { $name = $digits[$i % 36] . $name; $i = int($i / 36); }
      print "$name,0.4,0.4,0.2,1.45\n";
    }' >"$work/materials.csv"
  perl -e '
    srand(1);
    my @digits = (0 .. 9, "A" .. "Z");
    my @heads = (0, 1, 3, 10, 30, 100, 330, 1000, 3300, 10000, 33000, 150000);
    print "name,head,theta\n";
    for my $n (0 .. 99999) {
      my ($i, $name) = ($n, "");
      for (1 .. 4) { $name = $digits[$i % 36] . $name; $i = int($i / 36); }
      my ($alpha, $shape) = (0.02 * (1 + rand()), 1.3 + rand());
      for my $h (@heads) {
        my $theta = 0.05 + 0.40 * (1 + ($alpha * $h) ** $shape) ** (1 / $shape - 1) + 0.004 * (rand() - 0.5);
        printf "%s,%s,%.4f\n", $name, $h, $theta;
      }
    }' >"$work/points.csv"
  table_row() { # LABEL TIME_FILE TABLE
    local rss size
    rss=$(peak_kib "$2")
    size=$(stat -c %s "$3")
    row "Peak resident memory: $1" "$(calc "%.2f MiB" "$rss / 1024")" \
      "$(calc "%.2f MiB" "$size / 1048576") (the table)" "$(calc "%.2f" "$rss * 1024 / $size")" "under 64 MiB"
  }
  /usr/bin/time -v -o "$work/replies.time" "$tool" replies --from "$work/materials.csv" --file t.txt >/dev/null
  table_row "user_soil_file replies on a table of 1,000,000 materials" "$work/replies.time" "$work/materials.csv"
  # The same materials named by lab IDs longer than a name, each unique in
  # its first four bytes: --short-names holds every material back with its
  # ID until all are counted, and writes the names' mapping.
  sed '2,$s/,/-0-20,/' "$work/materials.csv" >"$work/lab-ids.csv"
  /usr/bin/time -v -o "$work/short-names.time" "$tool" replies --from "$work/lab-ids.csv" --file t.txt \
    --short-names --names-out "$work/names.csv" >/dev/null
  table_row "user_soil_file replies --short-names on a table of 1,000,000 lab IDs, --names-out" \
    "$work/short-names.time" "$work/lab-ids.csv"
  rm -f "$work/lab-ids.csv" "$work/names.csv"
  cp "$work/materials.csv" "$work/bad-last.csv"
  echo "ZZZZ,0.4,0.4,0.2,x" >>"$work/bad-last.csv"
  status=0
  "$tool" replies --from "$work/bad-last.csv" --file t.txt >"$work/bad-last.out" 2>/dev/null || status=$?
  [ "$status" -eq 2 ] && [ ! -s "$work/bad-last.out" ] || die "replies with a bad last row: status $status, $(stat -c %s "$work/bad-last.out") bytes out"
  rm -f "$work/bad-last.csv" "$work/bad-last.out"
  # estimate reads a row at a time, and holds its report back in a
  # temporary file beyond 4 MiB: the same 1,000,000 rows in every format.
  for format in table csv json; do
    /usr/bin/time -v -o "$work/estimate-$format.time" "$tool" estimate "$work/materials.csv" \
      --format "$format" >/dev/null 2>&1 || true
    table_row "user_soil_file estimate on a table of 1,000,000 samples, --format $format" \
      "$work/estimate-$format.time" "$work/materials.csv"
  done
  for format in table csv json; do
    # Wald intervals: the memory of reading and writing, in minutes instead of
    # hours; 1,200,000 points, above the default limit of a table.
    /usr/bin/time -v -o "$work/fit-$format.time" "$tool" fit "$work/points.csv" --format "$format" \
      --intervals wald --max-points 1200000 >/dev/null 2>&1 || true
    table_row "user_soil_file fit on 100,000 samples of 12 points, --format $format" "$work/fit-$format.time" "$work/points.csv"
  done
  rm -f "$work/materials.csv" "$work/points.csv"
}

# --- plot of materials of one texture ------------------------------------------------
# The silty sand repeated, each block with a name of its own: every point,
# and so every name, crowds one spot of the triangle, the worst case of the
# names' placement. The time against the 1,000's, beside the growth of
# n log n; the files above 1,000 materials need --max-materials.
part_plot() {
  log "user_soil_file plot of 1,000 to 20,000 materials of one texture"
  (cd "$work" && "$program" <"$root/examples/silty-sand.txt" >/dev/null)
  block_bytes=$(stat -c %s "$work/silty-sand-soils.txt")
  rm -f "$work/silty-sand-soils.txt"
  crowds=(1000 2500 5000 10000 20000)
  crowd_labels=("1,000" "2,500" "5,000" "10,000" "20,000")
  CMDS=()
  PREPS=()
  for n in "${crowds[@]}"; do
    "$root/bench/repeated_soil_file.sh" "$program" "$work/one-texture-$n.txt" $((n * block_bytes))
    CMDS+=("$tool plot $work/one-texture-$n.txt --max-materials 20000 --out /dev/null")
    PREPS+=("true")
  done
  "$tool" plot "$work/one-texture-1000.txt" --out /dev/null || die "plot of 1,000 materials failed"
  rounds plot 5 --warmup 1 --runs 3
  row "user_soil_file plot of 1,000 materials of one texture: wall time" \
    "$(calc "%.3f s" "$(time_of plot 0)")" "-" "-" "under 1 s"
  for k in 1 2 3 4; do
    n=${crowds[$k]}
    row "user_soil_file plot of ${crowd_labels[$k]} materials of one texture: wall time" \
      "$(calc "%.3f s" "$(time_of plot $k)")" "$(calc "%.3f s" "$(time_of plot 0)") (1,000 materials)" \
      "$(ratio_of plot $k 0)" "$(calc "at most %.2f (n log n)" "$n * log($n) / (1000 * log(1000))")"
  done
  rm -f "$work"/one-texture-*.txt
}

# Runs ROUND BUILD OUT once a round for this build, into $work/PREFIX.R,
# and with --before for that build too, into $work/PREFIX-before.R, each
# round starting with the other build: 5 rounds with --before, else 1
# (rounds_count).
rounds_count=1
take_turns() { # PREFIX ROUND
  local r
  rounds_count=1
  [ -z "$before" ] || { build_before; rounds_count=5; }
  for ((r = 0; r < rounds_count; r++)); do
    if [ -n "$before" ] && ((r % 2 == 1)); then "$2" "$before_build" "$work/$1-before.$r"; fi
    "$2" "$build" "$work/$1.$r"
    if [ -n "$before" ] && ((r % 2 == 0)); then "$2" "$before_build" "$work/$1-before.$r"; fi
  done
}

# --- Fitting curves ------------------------------------------------------------------
# bench/fit_bench on one core: the mean and 99th percentile time per
# sample of the four kinds of plain samples, in rounds that take turns with
# --before's build where there is one; then the large samples, once.
one_core=()
command -v taskset >/dev/null && one_core=(taskset -c 0)
part_fit() {
  local r
  log "fitting curves to 10,000 samples (Wald) and 1,200 (profile), and large samples"
  fit_round() { # BUILD OUT
    "${one_core[@]}" "$1/bench/fit_bench" retention conductivity retention-profile \
      conductivity-profile >"$2"
  }
  take_turns fit fit_round
  fit_column() { # FILE_PREFIX KIND COLUMN: the column of KIND's row in each round
    for ((r = 0; r < rounds_count; r++)); do
      awk -v kind="$2" -v column="$3" '$1 == kind { print $column }' "$work/$1.$r"
    done
  }
  fit_row() { # LABEL KIND TARGET
    local mean p99 reference="-" ratio="-"
    mean=$(fit_column fit "$2" 2 | median)
    p99=$(fit_column fit "$2" 3 | median)
    if [ -n "$before" ]; then
      reference="mean $(calc "%.1f" "$(fit_column fit-before "$2" 2 | median)") µs, 99th percentile"
      reference="$reference $(calc "%.1f" "$(fit_column fit-before "$2" 3 | median)") µs ($before_label)"
      ratio=$(paste -d' ' <(fit_column fit "$2" 2) <(fit_column fit-before "$2" 2) | figures ratios)
    fi
    row "Fit of one sample, $1: time per sample" \
      "mean $(calc "%.1f" "$mean") µs, 99th percentile $(calc "%.1f" "$p99") µs" "$reference" "$ratio" "$3"
  }
  fit_row "12 water contents, Wald intervals" retention "mean under 50 µs"
  fit_row "12 water contents and 6 conductivities, Wald intervals" conductivity "mean under 50 µs"
  fit_row "12 water contents, profile intervals" retention-profile "mean under 10 ms"
  fit_row "12 water contents and 6 conductivities, profile intervals" conductivity-profile "mean under 10 ms"
  local fit_times
  fit_times=$("${one_core[@]}" "$build/bench/fit_bench" large)
  large_time() { # HEADS KINDS POINTS METHOD: seconds
    awk -v heads="$1" -v kinds="$2" -v points="$3" -v method="$4" \
      '$1 == "large" && $2 == heads && $3 == kinds && $4 == points && $5 == method { print $6 }' \
      <<<"$fit_times"
  }
  large_row() { # HEADS KINDS METHOD LABEL TARGET
    local big small
    big=$(large_time "$1" "$2" 100000 "$3")
    small=$(large_time "$1" "$2" 10000 "$3")
    row "Fit of one sample of 100,000 points, $4: time" "$(calc "%.3g s" "$big")" \
      "$(calc "%.3g s" "$small") (10,000 points)" "$(calc "%.2f" "$big / $small")" "$5"
  }
  large_row lab theta wald "water contents at 12 heads, Wald intervals" "under 5 s, ratio at most 12"
  large_row lab theta profile "water contents at 12 heads, profile intervals" "under 60 s, ratio at most 12"
  large_row random theta wald "water contents each at a head of its own, Wald intervals" \
    "under 5 s, ratio at most 12"
  large_row random theta profile "water contents each at a head of its own, profile intervals" \
    "under 60 s, ratio at most 12"
  large_row lab theta-k wald "water contents and conductivities at 12 heads, Wald intervals" \
    "ratio at most 12"
  large_row lab theta-k profile "water contents and conductivities at 12 heads, profile intervals" \
    "ratio at most 12"
  large_row random theta-k wald \
    "water contents and conductivities each at a head of its own, Wald intervals" "ratio at most 12"
  large_row random theta-k profile \
    "water contents and conductivities each at a head of its own, profile intervals" \
    "ratio at most 12"
}

# --- Rosetta 3 ------------------------------------------------------------------------
# bench/rosetta3_bench on one core: the mean time of one estimate over
# 100,000 seeded samples of each model; and estimate on 100,000 samples as
# a lab table (bench/rosetta3_table). Both in rounds that take turns with
# --before's build where there is one.
part_rosetta() {
  local r model
  log "Rosetta 3 estimates of 100,000 samples per model"
  rosetta_round() { # BUILD OUT
    "${one_core[@]}" "$1/bench/rosetta3_bench" --benchmark_filter='BM_Rosetta3Estimate/' \
      --benchmark_format=csv 2>/dev/null | grep '^"' >"$2"
  }
  take_turns rosetta rosetta_round
  rosetta_column() { # FILE_PREFIX MODEL: microseconds a sample in each round
    for ((r = 0; r < rounds_count; r++)); do
      awk -F, -v name="\"BM_Rosetta3Estimate/$2/iterations:100000\"" '$1 == name { print $3 }' "$work/$1.$r"
    done
  }
  for model in 2 3 4 5; do
    local reference="-" ratio="-"
    if [ -n "$before" ]; then
      reference="$(calc "%.1f µs" "$(rosetta_column rosetta-before $model | median)") ($before_label)"
      ratio=$(paste -d' ' <(rosetta_column rosetta $model) <(rosetta_column rosetta-before $model) | figures ratios)
    fi
    row "Rosetta 3 model $model estimate (1000 networks, statistics, file's units): time per sample" \
      "$(calc "%.1f µs" "$(rosetta_column rosetta $model | median)")" "$reference" "$ratio" "at most 50 µs"
  done
  "$build/bench/rosetta3_table" 25000 >"$work/rosetta-table.csv"
  CMDS=("$tool estimate $work/rosetta-table.csv > /dev/null")
  PREPS=("true")
  if [ -n "$before" ]; then
    CMDS+=("$before_build/user_soil_file estimate $work/rosetta-table.csv > /dev/null")
    PREPS+=("true")
  fi
  rounds estimate 8 --warmup 1 --runs 1
  local reference="-" ratio="-"
  if [ -n "$before" ]; then
    reference="$(calc "%.2f s" "$(time_of estimate 1)") ($before_label)"
    ratio=$(ratio_of estimate 0 1)
  fi
  row "user_soil_file estimate on 100,000 samples as a lab table (25,000 of each model): wall time" \
    "$(calc "%.2f s" "$(time_of estimate 0)")" "$reference" "$ratio" "half the time before"
  rm -f "$work/rosetta-table.csv"
}

# --- The tables -----------------------------------------------------------------------
# Each part run in turn; its table printed, and written into the README
# between its marker lines.
for part in "${all_parts[@]}"; do
  [[ " ${parts[*]} " == *" $part "* ]] || continue
  : >"$work/rows.$part"
  "part_$part"
  {
    echo "| Figure | Measured | Reference | Ratio | Target |"
    echo "|---|---|---|---|---|"
    cat "$work/rows.$part"
    [ ! -f "$work/after.$part" ] || cat "$work/after.$part"
  } >"$work/table.$part"
  echo
  echo "$part:"
  cat "$work/table.$part"
  [ "$print_only" -eq 1 ] || figures readme "$root/README.md" "$part" <"$work/table.$part"
done
