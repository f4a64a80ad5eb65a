#!/usr/bin/env bash
# replies --estimate takes the hydraulic parameters from Rosetta 3, each
# line naming the model and its inputs, with --with-sd its standard
# deviation too; --estimator class-averages keeps the Carsel and Parrish
# class averages; --with-sd and --estimator are refused without --estimate,
# and --with-sd with the class averages.
. "$(dirname "$0")/e2e_lib.sh"
fresh_folder
printf 'name,sand,silt,clay,bulk_density\nLOAM,0.40,0.40,0.20,1.49\n' >lab.csv
source='Rosetta 3 model 3 (sand, silt, clay, bulk density), Zhang and Schaap (2017)'

# Records 13 to 17 of the material: Ks, theta_r, theta_s, hb and n, lines
# 14 to 18 of the stream (the file name and the name before them).
hydraulic() { sed -n 14,18p "$1"; }

run_tool replies --from lab.csv --file soils.txt --estimate >rosetta.txt
expect_status "Rosetta 3" 0 $?
same_text "Rosetta 3" "0.00013119282 !estimate: $source
0.084338024 !estimate: $source
0.38320607 !estimate: $source
128.41617 !estimate: $source
1.3947824 !estimate: $source
" <(hydraulic rosetta.txt)

run_tool replies --from lab.csv --file soils.txt --estimate --with-sd >sd.txt
same_text "with the SD" "0.00013119282 !estimate: $source, SD 2.7e-05 cm/s
0.084338024 !estimate: $source, SD 0.0091 vol/vol
0.38320607 !estimate: $source, SD 0.009 vol/vol
128.41617 !estimate: $source, SD 21 cm
1.3947824 !estimate: $source, SD 0.045
" <(hydraulic sd.txt)

run_tool replies --from lab.csv --file soils.txt --estimate --estimator class-averages >class.txt
same_text "class averages" "0.0002888889 !estimate: loam, Carsel and Parrish (1988), 24.96 cm/day
0.078 !estimate: loam, Carsel and Parrish (1988)
0.43 !estimate: loam, Carsel and Parrish (1988)
27.777779 !estimate: 1/alpha, loam, Carsel and Parrish (1988)
1.56 !estimate: loam, Carsel and Parrish (1988)
" <(hydraulic class.txt)

for case in "--with-sd|--with-sd: only with --estimate" \
  "--estimator class-averages|--estimator: only with --estimate" \
  "--estimate --with-sd --estimator class-averages|--with-sd: the class averages have no standard deviations"; do
  # The options are words of their own.
  # shellcheck disable=SC2086
  run_tool replies --from lab.csv --file soils.txt ${case%%|*} >out 2>err
  expect_status "${case%%|*}" 2 $?
  [ -s out ] && fail "${case%%|*}: output"
  same_text "${case%%|*}" "user_soil_file: ${case#*|}\n" err
done

finish
