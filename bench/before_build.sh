# shellcheck shell=bash
# A Release build of another commit, for the benchmarks that take turns
# with it (bench/run.sh --before, bench/reader_bench.sh --before): sourced.
#
# before_build ROOT REV FOLDER TARGET...: builds the commit REV of the
# checkout ROOT in FOLDER/build from its files in FOLDER/src, with this
# checkout's bench/fit_bench.cpp (whose arguments choose its rows), and
# prints the build's folder; fails, saying so, when the build does.
before_build() {
  local root=$1 rev=$2 folder=$3
  shift 3
  mkdir -p "$folder/src"
  git -C "$root" archive "$rev" | tar -x -C "$folder/src" || return 1
  cp "$root/bench/fit_bench.cpp" "$folder/src/bench/fit_bench.cpp"
  cmake -S "$folder/src" -B "$folder/build" -DCMAKE_BUILD_TYPE=Release \
    -DSOIL_BUILD_TESTS=OFF -DSOIL_BUILD_BENCHMARKS=ON >/dev/null || return 1
  cmake --build "$folder/build" --parallel --target "$@" >/dev/null || {
    echo "the build of $rev failed" >&2
    return 1
  }
  echo "$folder/build"
}
