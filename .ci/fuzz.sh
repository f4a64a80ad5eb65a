#!/usr/bin/env bash
# Fuzzing, bounded in time:
#  - installs Clang and its fuzzer runtime when a fresh Debian 12 machine
#    lacks them;
#  - builds the fuzzers, the whole-run tools and the program itself (a
#    normal build, with Clang) in build-fuzz/;
#  - runs each fuzzer (the reply reader, the number reader, the user soil
#    file reader, the points table, the table reader with inputs up to
#    4 MiB) for FUZZ_SECONDS (45) seconds on a copy of its seed
#    corpus in a temporary folder, so the repository stays as it is; a
#    finding is kept in build-fuzz/findings/<fuzzer>/ and fails the run;
#  - runs WHOLE_RUNS (300) generated reply streams through the program
#    (fuzz/whole_run.sh), failing on any crash, stray report or malformed
#    line; failing streams are kept in build-fuzz/findings/whole-run/.
#
# usage: .ci/fuzz.sh
set -euo pipefail

cd "$(dirname "$0")/.."
root=$(pwd)
build=$root/build-fuzz
seconds=${FUZZ_SECONDS:-45}
whole_runs=${WHOLE_RUNS:-300}

# Can clang++ build a libFuzzer target? It needs clang and the compiler-rt
# runtime (libclang-rt-14-dev).
fuzzer_toolchain_works() {
  local probe
  probe=$(mktemp -d)
  printf 'extern "C" int LLVMFuzzerTestOneInput(const unsigned char*, unsigned long) { return 0; }\n' \
    >"$probe/probe.cpp"
  clang++ -fsanitize=fuzzer,address,undefined "$probe/probe.cpp" -o "$probe/probe" >/dev/null 2>&1
  local ok=$?
  rm -rf "$probe"
  return $ok
}

. .ci/packages.sh
install_missing cmake make "${SOIL_TOOL_PACKAGES[@]}"
if ! command -v clang++ >/dev/null || ! fuzzer_toolchain_works; then
  install_missing clang libclang-rt-14-dev
  fuzzer_toolchain_works || { echo "clang++ still cannot build a fuzzer"; exit 1; }
fi

echo "== configuring and building build-fuzz/ with clang++"
cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER=clang++ \
  -DSOIL_BUILD_FUZZERS=ON -DSOIL_BUILD_TESTS=OFF
cmake --build "$build" -j"$(nproc)"

findings=$build/findings
rm -rf "$findings"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

failed=0
for fuzzer in reply_reader_fuzzer number_fuzzer soil_file_reader_fuzzer points_table_fuzzer \
  csv_table_fuzzer; do
  echo "== $fuzzer for ${seconds}s"
  # The table reader's limits of 1 MiB a cell and a line need longer inputs.
  max_len=()
  [ "$fuzzer" = csv_table_fuzzer ] && max_len=(-max_len=4194304)
  mkdir -p "$work/$fuzzer" "$findings/$fuzzer"
  cp "$root/fuzz/corpus/$fuzzer"/* "$work/$fuzzer/"
  if ! "$build/fuzz/$fuzzer" -max_total_time="$seconds" -rss_limit_mb=512 -timeout=10 "${max_len[@]}" \
    -print_final_stats=1 -artifact_prefix="$findings/$fuzzer/" "$work/$fuzzer" \
    >"$work/$fuzzer.log" 2>&1; then
    tail -n 60 "$work/$fuzzer.log"
    echo "FAIL: $fuzzer found a problem; the input is in $findings/$fuzzer/"
    failed=1
  else
    grep -E '^(Done|stat::number_of_executed_units|stat::peak_rss_mb)' "$work/$fuzzer.log" || true
  fi
done

echo "== $whole_runs whole runs of the program"
WHOLE_RUN_FAILURES=$findings/whole-run bash "$root/fuzz/whole_run.sh" \
  "$build/make_user_soil_file" "$build/fuzz/whole_run_generator" \
  "$build/fuzz/whole_run_checker" "$whole_runs" || failed=1

if ((failed)); then
  echo "== FAILED"
  exit 1
fi
rmdir "$findings"/* "$findings" 2>/dev/null || true
echo "== no findings"
