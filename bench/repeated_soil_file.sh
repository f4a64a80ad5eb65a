#!/usr/bin/env bash
# Writes the user soil file of repeated blocks that the check benchmarks
# read: the silty sand of examples/silty-sand.txt as make_user_soil_file
# writes it, repeated to SIZE bytes, each block with a name of its own
# (base 36 from 0000), so that check finds no error or warning in it.
#
# usage: bench/repeated_soil_file.sh MAKE_USER_SOIL_FILE OUTPUT SIZE
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
program=$1
output=$2
size=$3
work=$(mktemp -d "${TMPDIR:-/tmp}/soil-repeated.XXXXXX")
trap 'rm -rf "$work"' EXIT
(cd "$work" && "$program" <"$root/examples/silty-sand.txt" >/dev/null)
perl -e '
  my ($source, $size) = @ARGV;
  open(my $in, "<:raw", $source) or die "$source: $!";
  local $/;
  my $block = <$in>;
  my $length = length $block;
  my @digits = (0 .. 9, "A" .. "Z");
  binmode STDOUT;
  for (my $n = 0; ($n + 1) * $length <= $size; $n++) {
    my ($i, $name) = ($n, "");
    for (1 .. 4) { $name = $digits[$i % 36] . $name; $i = int($i / 36); }
    substr($block, 0, 4) = $name;
    print $block;
  }' "$work/silty-sand-soils.txt" "$size" >"$output"
