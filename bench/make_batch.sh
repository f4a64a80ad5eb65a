#!/usr/bin/env bash
# Writes a reply file for a batch run to standard output: the name of the
# user soil file, then COUNT materials, each its 23 replies followed by 1
# (another material), the last followed by 2. Material k of every 97 is the
# silty sand of the README with each property scaled by 1 + k/1000, the
# same values that bench/bench_values.h gives the micro-benchmarks.
#
# usage: bench/make_batch.sh COUNT FILE_NAME > REPLIES
set -euo pipefail

if [ $# -ne 2 ]; then
  echo "usage: $0 COUNT FILE_NAME" >&2
  exit 64
fi

# The 21 properties: lines 4 to 24 of the example reply file (after the file
# name, the material name and the classification).
example=$(dirname "$0")/../examples/silty-sand.txt
awk -v count="$1" -v name="$2" 'NR >= 4 && NR <= 24 { base[NR - 3] = $1 } END {
  if (length(base) != 21) { print "make_batch.sh: the example does not hold 21 properties" > "/dev/stderr"; exit 1 }
  print name
  for (i = 0; i < count; i++) {
    k = i % 97
    printf "S%03d\n%d\n", k, 1 + k % 30
    for (p = 1; p <= 21; p++)
      printf "%.6g\n", base[p] * (1 + k / 1000)
    print (i < count - 1 ? 1 : 2)
  }
}' "$example"
