#!/usr/bin/env bash
# replies --estimate takes the hydraulic parameters from Rosetta 3, each
# line naming the model and its inputs, with --with-sd its standard
# deviation too; --estimator class-averages keeps the Carsel and Parrish
# class averages; --with-sd and --estimator are refused without --estimate,
# and --with-sd with the class averages. --rosetta-mean arithmetic names
# its mean in the comments of hb, n and Ks; --om-factor gives organic
# matter and organic carbon from each other, the comment naming it; both
# only with --estimate.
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

run_tool replies --from lab.csv --file soils.txt --estimate --rosetta-mean arithmetic >mean.txt
same_text "the arithmetic mean" "0.00013412477 !estimate: $source, arithmetic mean
0.084338024 !estimate: $source
0.38320607 !estimate: $source
126.95225 !estimate: $source, arithmetic mean
1.3954971 !estimate: $source, arithmetic mean
" <(hydraulic mean.txt)

# Records 10 and 21, the organic fraction and the carbon content: lines 11
# and 22 of the stream.
organic() { sed -n '11p;22p' "$1"; }
printf 'name,sand,silt,clay,OM (%%)\nLOAM,0.40,0.40,0.20,5\n' >om.csv
printf 'name,sand,silt,clay,OC (%%)\nLOAM,0.40,0.40,0.20,2.5\n' >oc.csv
run_tool replies --from om.csv --file soils.txt --estimate >om.txt
same_text "organic matter" "0.05 !estimate: organic matter
0.0290 !estimate: organic matter / 1.724 (van Bemmelen)
" <(organic om.txt)
run_tool replies --from om.csv --file soils.txt --estimate --om-factor 2.0 >om2.txt
same_text "organic matter, --om-factor 2.0" "0.05 !estimate: organic matter
0.0250 !estimate: organic matter / 2 (Pribyl 2010)
" <(organic om2.txt)
run_tool replies --from oc.csv --file soils.txt --estimate --om-factor 2 >oc2.txt
same_text "organic carbon, --om-factor 2" "0.05 !estimate: 2 x organic carbon (Pribyl 2010)
0.025 !from organic carbon
" <(organic oc2.txt)

for case in "--with-sd|--with-sd: only with --estimate" \
  "--estimator class-averages|--estimator: only with --estimate" \
  "--rosetta-mean arithmetic|--rosetta-mean: only with --estimate" \
  "--om-factor 2|--om-factor: only with --estimate" \
  "--estimate --om-factor 2.6|--om-factor '2.6': not a factor from 1.4 to 2.5, the range Pribyl (2010) gives" \
  "--estimate --estimator class-averages --rosetta-mean arithmetic|--rosetta-mean: the class averages are no mean over networks" \
  "--estimate --with-sd --estimator class-averages|--with-sd: the class averages have no standard deviations"; do
  # The options are words of their own.
  # shellcheck disable=SC2086
  run_tool replies --from lab.csv --file soils.txt ${case%%|*} >out 2>err
  expect_status "${case%%|*}" 2 $?
  [ -s out ] && fail "${case%%|*}: output"
  same_text "${case%%|*}" "user_soil_file: ${case#*|}\n" err
done

finish
