#!/usr/bin/env bash
# The code written twice (src/schema/vector_code.h) gives the same results
# on any processor. Run by hand (.ci/run does not: it builds a tree of its
# own and runs the programs under an emulator, several minutes):
#  - a build for x86-64-v3 (AVX2 and FMA everywhere, build-v3/): the
#    science, fit and reader tests pass there too, the covariance of
#    Rosetta 3 symmetric to the bit among them;
#  - a build for this processor (build-vector/) under qemu-x86_64 as a
#    Nehalem, which has no
#    AVX2: the portable code is what runs (the tests of both codes' bits say
#    they are skipped), the same tests pass, estimate writes the same
#    bytes as it does natively with AVX2, on 2,000 seeded samples of every
#    model (bench/rosetta3_table), and the fit's kernels give the same
#    bits on seeded columns and curves (bench/fit_kernel_bits).
#
# usage: .ci/vector_code.sh
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)

. .ci/packages.sh
install_missing cmake g++ qemu-user libbenchmark-dev "${SOIL_TOOL_PACKAGES[@]}" \
  "${SOIL_TEST_PACKAGES[@]}"
jobs=$(nproc)
tests=(science_tests fit_tests soilfile_tests schema_tests)

echo "== the tests of a build for x86-64-v3"
cmake -S . -B build-v3 -DCMAKE_CXX_FLAGS=-march=x86-64-v3 >/dev/null
cmake --build build-v3 --parallel "$jobs" --target "${tests[@]}" >/dev/null
for t in "${tests[@]}"; do build-v3/tests/"$t" --gtest_brief=1; done

echo "== the tests and estimate without AVX2 (qemu-x86_64 -cpu Nehalem)"
build=build-vector
cmake -S . -B "$build" -DSOIL_BUILD_BENCHMARKS=ON >/dev/null
cmake --build "$build" --parallel "$jobs" --target "${tests[@]}" user_soil_file rosetta3_table \
  fit_kernel_bits >/dev/null
nehalem=(qemu-x86_64 -cpu Nehalem)
both=$("${nehalem[@]}" "$build"/tests/science_tests --gtest_filter='Rosetta3.PortableAndAvx2*')
[[ $both == *SKIPPED* ]] || { echo "FAIL: the emulated processor runs AVX2"; exit 1; }
both=$("${nehalem[@]}" "$build"/tests/fit_tests --gtest_filter='CurveKernels.PortableAndAvx2*')
[[ $both == *SKIPPED* ]] || { echo "FAIL: the emulated processor runs the fit's AVX2 code"; exit 1; }
for t in science_tests soilfile_tests schema_tests; do
  "${nehalem[@]}" "$build"/tests/"$t" --gtest_brief=1
done
# The fit's tests of one fit at a time (its comparisons with dense grids
# on thousands of samples would take many minutes emulated).
"${nehalem[@]}" "$build"/tests/fit_tests --gtest_brief=1 \
  --gtest_filter='CurveKernels.*:FitCurves.*:CurveResiduals.*:FitWaterContents.*:CoarseStarts.*:SolveBounded.*'
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
"$build"/bench/rosetta3_table 500 >"$work/samples.csv"
"$build"/user_soil_file estimate "$work/samples.csv" --format json >"$work/native.json" 2>/dev/null
"${nehalem[@]}" "$build"/user_soil_file estimate "$work/samples.csv" --format json \
  >"$work/portable.json" 2>/dev/null
cmp "$work/native.json" "$work/portable.json" ||
  { echo "FAIL: estimate differs without AVX2"; exit 1; }
# The fit's kernels: the same bits natively and emulated. (fit's own
# output is not compared: outside its kernels the fit takes the C
# library's exp and log, which glibc picks by processor, with fused
# multiply-adds or without, and their last bits may differ.)
"$build"/bench/fit_kernel_bits >"$work/native-kernels.txt"
"${nehalem[@]}" "$build"/bench/fit_kernel_bits >"$work/portable-kernels.txt"
cmp "$work/native-kernels.txt" "$work/portable-kernels.txt" ||
  { echo "FAIL: the fit's kernels differ without AVX2"; exit 1; }
echo "== the same results with AVX2 and without ($root)"
