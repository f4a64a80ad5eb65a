#!/usr/bin/env bash
# Numbers as programs write them: a table of 2,000 random textures, each
# fraction written as Python (and so pandas' DataFrame.to_csv) writes a
# float, with up to 17 significant digits and exponents (1.2345678901234567e-05).
# replies, estimate and classify take them all, and classify each exactly
# as the USDA rules do on the decimals as written: the class of each row is
# worked out here again in Python's exact fractions. The table is made by
# the script itself, from a fixed seed.
. "$(dirname "$0")/e2e_lib.sh"
fresh_folder
set -o pipefail

python3 - >table.csv 2>classes.txt <<'PY'
import random, sys
from fractions import Fraction

random.seed(30)

def usda(sand, silt, clay):
    # The Soil Survey Manual's rules on percents, rescaled to the sum:
    # each part as 100 * part / sum, compared exactly.
    total = sand + silt + clay
    s, t, c = (100 * x / total for x in (sand, silt, clay))
    if t + Fraction(3, 2) * c < 15: return 101
    if t + 2 * c < 30: return 102
    if (7 <= c < 20 and s > 52) or (c < 7 and t < 50): return 103
    if 7 <= c < 27 and 28 <= t < 50 and s <= 52: return 106
    if (t >= 50 and 12 <= c < 27) or (50 <= t < 80 and c < 12): return 104
    if t >= 80 and c < 12: return 105
    if 20 <= c < 35 and t < 28 and s > 45: return 107
    if 27 <= c < 40 and 20 < s <= 45: return 109
    if 27 <= c < 40 and s <= 20: return 108
    if c >= 35 and s > 45: return 110
    if c >= 40 and t >= 40: return 111
    return 112

digits = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ"
print("name,sand,silt,clay")
for i in range(2000):
    sand = random.random()
    silt = random.random() * (1 - sand)
    if i % 10 == 0:
        silt = random.random() * 1e-5  # written with an exponent
    clay = 1 - sand - silt  # in doubles: the three add up to 1 within 1e-16
    name = "".join(digits[(i // 36 ** k) % 36] for k in (3, 2, 1, 0))
    texts = [repr(x) for x in (sand, silt, clay)]
    print(",".join([name] + texts))
    parts = [Fraction(t) for t in texts]
    sys.stderr.write(f"{usda(*parts)}\n")
PY
[ "$(wc -l <table.csv)" = 2001 ] || fail "the table: $(wc -l <table.csv) lines"
grep -q 'e-0' table.csv || fail "the table has no exponent"
awk -F, 'NR > 1 { for (i = 2; i <= 4; ++i) if (length($i) >= 18) n++ } END { exit n < 100 }' table.csv ||
  fail "the table has few numbers of 17 digits"

# replies: every row, its class as the rules give it.
run_tool replies --from table.csv --file soils.txt --estimate >replies.txt 2>err
expect_status "replies" 0 $?
same_text "replies: no message" "" err
# Each material's third line is its classification, after the file name
# and its name; 24 lines a material (with the another-material reply).
awk 'NR > 1 && (NR - 3) % 24 == 0 { print $1 }' replies.txt >classified.txt
cmp -s classes.txt classified.txt ||
  fail "replies: the classes differ from the rules' ($(diff classes.txt classified.txt | head -n 4 | tr '\n' ' '))"

# estimate: every row estimated.
run_tool estimate table.csv --format csv >estimated.csv 2>err
expect_status "estimate" 0 $?
same_text "estimate: no message" "" err
[ "$(wc -l <estimated.csv)" = 2001 ] || fail "estimate: $(wc -l <estimated.csv) lines"

# classify: the case that made the rule, and a sample of the table.
run_tool classify 0.1636153292454521 0.6142106943791867 0.2221739763753613 >out 2>err
expect_status "classify, 17 digits" 0 $?
same_text "classify, 17 digits" "104 Silt loam\n" out
while read -r row sand silt clay; do
  code=$(run_tool classify "$sand" "$silt" "$clay" | cut -d' ' -f1)
  [ "$code" = "$(sed -n "${row}p" classes.txt)" ] || fail "classify $sand $silt $clay: $code"
done < <(awk -F, 'NR > 1 && NR % 40 == 0 { print NR - 1, $2, $3, $4 }' table.csv)

finish
