#!/usr/bin/env bash
# user_soil_file classify: the class and its code on standard output, exact
# on the decimals; sums off the whole refused with exit status 2 unless
# rescaled.
. "$(dirname "$0")/e2e_lib.sh"
fresh_folder
set -o pipefail
# arguments | standard output
cases=(
  "0.20 0.53 0.27|108 Silty clay loam"
  "20 53 27 --percent|108 Silty clay loam"
  "0.82 0.12 0.06|102 Loamy sand"
  "0.995 0 0|101 Sand"
  "0.4 0.4 0.2|106 Loam"
  "2 5.3 2.7 --normalize|108 Silty clay loam"
  "0.45 0.15 0.40|112 Clay"
  "0.46 0.14 0.40|110 Sandy clay"
  # As pandas and Python write floats: 17 significant digits, exponents.
  "0.1636153292454521 0.6142106943791867 0.2221739763753613|104 Silt loam"
  "0.5 0.5 1.5e-30|103 Sandy loam"
  "0.1 0.50000000000000003 0.39999999999999997|108 Silty clay loam"
)
for entry in "${cases[@]}"; do
  read -ra args <<<"${entry%%|*}"
  run_tool classify "${args[@]}" >stdout 2>stderr
  status=$?
  printf '%s\n' "${entry#*|}" >expected
  [ "$status" -eq 0 ] && cmp -s expected stdout && [ ! -s stderr ] ||
    { echo "FAIL: classify ${args[*]}: status $status, '$(cat stdout stderr)'"; failures=$((failures + 1)); }
done

# arguments | standard error
errors=(
  "0.5 0.3 0.3|user_soil_file: sand, silt and clay add up to 1.1, not 1 within 0.01 (--normalize rescales any sum)"
  "50 30 18.9 --percent|user_soil_file: sand, silt and clay add up to 98.9, not 100 within 1 (--normalize rescales any sum)"
  "40 40 20|user_soil_file: sand, silt and clay add up to 100, not 1 within 0.01 (--percent takes percents)"
  "40 40 21|user_soil_file: sand, silt and clay add up to 101, not 1 within 0.01 (--percent takes percents)"
  "40 40 21.5|user_soil_file: sand, silt and clay add up to 101.5, not 1 within 0.01 (--normalize rescales any sum)"
  "0.4 0.4 0.2 --percent|user_soil_file: sand, silt and clay add up to 1, not 100 within 1 (these are fractions: drop --percent)"
  "0.5 x 0.5|user_soil_file: silt 'x' is not a number"
  "0 0 0 --normalize|user_soil_file: sand, silt and clay are all zero"
)
for entry in "${errors[@]}"; do
  read -ra args <<<"${entry%%|*}"
  run_tool classify "${args[@]}" >stdout 2>stderr
  status=$?
  [ "$status" -eq 2 ] && [ ! -s stdout ] && [ "$(tr -d '\r' <stderr)" = "${entry#*|}" ] ||
    { echo "FAIL: classify ${args[*]}: status $status, '$(cat stdout stderr)'"; failures=$((failures + 1)); }
done
# A part that is no number is shown escaped and cut; one of more digits
# than are read exactly is said to be so. (20,000 digits: a Windows command
# line holds at most 32,767 characters.)
long=$(head -c 20000 /dev/zero | tr '\0' 7)
third=0.$(printf '3%.0s' {1..50})
errors=(
  $'\e[31m'"|user_soil_file: sand '\\x1b[31m' is not a number"
  "$long|user_soil_file: sand '${long:0:80}...' has more than the 18 significant digits read exactly"
  "$third|user_soil_file: sand '$third' has more than the 18 significant digits read exactly"
)
for entry in "${errors[@]}"; do
  run_tool classify "${entry%%|*}" 0.3 0.3 >stdout 2>stderr
  status=$?
  [ "$status" -eq 2 ] && [ ! -s stdout ] && [ "$(tr -d '\r' <stderr)" = "${entry#*|}" ] ||
    { echo "FAIL: classify ${entry:0:20}...: status $status, '$(head -c 300 stderr)'"; failures=$((failures + 1)); }
done
run_tool classify 0.5 0.5 >/dev/null 2>&1
[ $? -eq 2 ] || { echo "FAIL: two parts accepted"; failures=$((failures + 1)); }

finish
