#!/usr/bin/env bash
# Static checks:
#  - installs the tools a fresh Debian 12 machine lacks;
#  - clang-tidy with .clang-tidy over every file of src/ this platform
#    compiles, using the compile_commands.json of a configure in
#    build-tidy/; any warning in src/ (a header of src/ included) fails;
#  - clang-format: every .h and .cpp under src/, tests/, bench/ and fuzz/
#    must match .clang-format; any difference fails. To format the tree:
#      find src tests bench fuzz \( -name '*.h' -o -name '*.cpp' \) -exec clang-format -i {} +
#
# usage: .ci/static.sh
set -euo pipefail

cd "$(dirname "$0")/.."
root=$(pwd)
build=$root/build-tidy

. .ci/packages.sh
install_missing cmake make g++ clang-tidy clang-format "${SOIL_TOOL_PACKAGES[@]}"

failed=0

echo "== configuring build-tidy/ for compile_commands.json"
cmake -S "$root" -B "$build" -DCMAKE_EXPORT_COMPILE_COMMANDS=ON -DSOIL_BUILD_TESTS=OFF >/dev/null
mapfile -t sources < <(grep -o '"file": *"[^"]*"' "$build/compile_commands.json" |
  sed 's/"file": *"\(.*\)"/\1/' | grep "^$root/src/" | sort -u)
if ((${#sources[@]} == 0)); then
  echo "FAIL: no source of src/ in $build/compile_commands.json"
  exit 1
fi

echo "== clang-tidy over ${#sources[@]} files of src/"
clang-tidy --version | head -n 2
# (Without the count of suppressed warnings each file reports.)
set +e
printf '%s\n' "${sources[@]}" |
  xargs -P "$(nproc)" -n 1 clang-tidy -p "$build" --quiet --warnings-as-errors='*' \
    --header-filter="^$root/src/" 2>&1 | grep -v '^[0-9]* warnings\? generated\.$'
tidy_status=${PIPESTATUS[1]}
set -e
if ((tidy_status != 0)); then
  echo "FAIL: clang-tidy found problems in src/"
  failed=1
fi

echo "== clang-format over src/ tests/ bench/ fuzz/"
mapfile -t formatted < <(find src tests bench fuzz \( -name '*.h' -o -name '*.cpp' \) -type f \
  2>/dev/null | sort)
if ! clang-format --dry-run --Werror "${formatted[@]}"; then
  echo "FAIL: files differ from .clang-format; to fix them all:"
  echo "  find src tests bench fuzz \\( -name '*.h' -o -name '*.cpp' \\) -exec clang-format -i {} +"
  failed=1
fi

if ((failed)); then
  echo "== FAILED"
  exit 1
fi
echo "== static checks clean"
