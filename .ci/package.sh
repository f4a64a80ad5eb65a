#!/usr/bin/env bash
# Builds the Debian package of make_user_soil_file and user_soil_file and
# checks it:
#  - installs the tools a fresh Debian 12 machine lacks;
#  - configures and builds a Release build in build-pkg/, with Debian's
#    hardening flags;
#  - lints the manual pages with groff and mandoc, failing on any warning;
#  - makes the package with cpack and checks its name, control fields and
#    files;
#  - runs the packaged program and the build-tree program on the same reply
#    file, each in a new folder, and compares what they write byte for byte;
#    the packaged user_soil_file checks what was written;
#  - checks where `cmake --install --prefix` puts the program, the manual page
#    and the example reply files.
# Exits non-zero when anything fails.
#
# usage: .ci/package.sh
set -euo pipefail

cd "$(dirname "$0")/.."
root=$(pwd)
build=$root/build-pkg

# --- Tools --------------------------------------------------------------
# groff-base holds groff with the man macros; dpkg-dev holds dpkg-shlibdeps
# and dpkg-buildflags, and CPack needs file to find the programs that
# dpkg-shlibdeps has to look at.
. .ci/packages.sh
install_missing cmake make g++ gzip file dpkg-dev groff-base mandoc "${SOIL_TOOL_PACKAGES[@]}"

# --- Build --------------------------------------------------------------
echo "== configuring and building a Release build in build-pkg/"
export DEB_BUILD_MAINT_OPTIONS=hardening=+all
cxxflags="$(dpkg-buildflags --get CPPFLAGS) $(dpkg-buildflags --get CXXFLAGS)"
ldflags=$(dpkg-buildflags --get LDFLAGS)
# The default prefix, /usr/local, for `cmake --install`; the package has
# its own, /usr.
cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release -DSOIL_BUILD_TESTS=OFF \
  -DCMAKE_INSTALL_PREFIX=/usr/local -DCMAKE_CXX_FLAGS="$cxxflags" \
  -DCMAKE_EXE_LINKER_FLAGS="$ldflags" >/dev/null
cmake --build "$build" --parallel "$(nproc)"

failures=0
checks=0
check() { # description command...
  local what=$1
  shift
  checks=$((checks + 1))
  if "$@"; then
    echo "ok   $what"
  else
    echo "FAIL $what"
    failures=$((failures + 1))
  fi
}

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# --- Manual page --------------------------------------------------------
# One page for `cmake --install`, one for the package: they differ only in
# the examples folder they name.
version=$(sed -n 's/^CMAKE_PROJECT_VERSION:[A-Z]*=//p' "$build/CMakeCache.txt")
for page in "$build/doc/make_user_soil_file.1" "$build/doc/package/make_user_soil_file.1" \
  "$build/doc/user_soil_file.1"; do

quiet_groff() { # no warning at all from groff
  local out
  out=$(groff -man -ww -z "$page" 2>&1) && [ -z "$out" ] || { printf '%s\n' "$out"; return 1; }
}
quiet_mandoc() { # no message from mandoc's lint, style messages included
  local out
  out=$(mandoc -T lint "$page" 2>&1) && [ -z "$out" ] || { printf '%s\n' "$out"; return 1; }
}
fits_80_columns() { # no rendered line wider than a terminal of 80 columns
  local wide
  wide=$(groff -man -Tascii -P-cbou "$page" 2>/dev/null | awk 'length($0) > 80')
  [ -z "$wide" ] || { printf '%s\n' "$wide"; return 1; }
}
  name=${page#"$build"/}
  check "$name: groff -man -ww -z is clean" quiet_groff
  check "$name: mandoc -T lint is clean" quiet_mandoc
  check "$name: rendered lines fit 80 columns" fits_80_columns
  check "$name: shows version $version" grep -q "_soil_file $version" "$page"
done
page=$build/doc/make_user_soil_file.1
package_page=$build/doc/package/make_user_soil_file.1
check "doc/package/make_user_soil_file.1: names /usr/share/doc/make-user-soil-file/examples" \
  grep -qF '/usr/share/doc/make\-user\-soil\-file/examples/' "$package_page"

# --- Package ------------------------------------------------------------
echo "== making the Debian package"
rm -f "$build"/*.deb
(cd "$build" && cpack -G DEB >/dev/null)
deb=$build/make-user-soil-file_${version}_$(dpkg --print-architecture).deb
if [ ! -f "$deb" ]; then
  echo "FAIL no package $deb; found: $(ls "$build"/*.deb 2>/dev/null || echo none)"
  exit 1
fi
echo "     $deb"

field() { dpkg-deb -f "$deb" "$1"; }
check "package: name make-user-soil-file" test "$(field Package)" = make-user-soil-file
check "package: version $version" test "$(field Version)" = "$version"
check "package: section science" test "$(field Section)" = science
check "package: maintainer set" test -n "$(field Maintainer)"
check "package: dependencies from dpkg-shlibdeps" grep -q 'libc6 (>=' <<<"$(field Depends)"

pkgroot=$work/pkgroot
dpkg-deb -x "$deb" "$pkgroot"
doc=$pkgroot/usr/share/doc/make-user-soil-file
man_gz=$pkgroot/usr/share/man/man1/make_user_soil_file.1.gz
check "package: usr/bin/make_user_soil_file" test -x "$pkgroot/usr/bin/make_user_soil_file"
check "package: man page compressed" test -f "$man_gz" -a ! -e "${man_gz%.gz}"
max_gzip() { # gzip -9n: no name, no time stamp, best compression
  [ "$(od -A n -t x1 -j 2 -N 7 "$man_gz" | tr -d ' ')" = 08000000000002 ] && gzip -t "$man_gz"
}
check "package: man page made by gzip -9n" max_gzip
tool_man_gz=$pkgroot/usr/share/man/man1/user_soil_file.1.gz
check "package: usr/bin/user_soil_file" test -x "$pkgroot/usr/bin/user_soil_file"
check "package: user_soil_file's page, compressed" cmp -s <(gzip -dc "$tool_man_gz") \
  "$build/doc/user_soil_file.1"
check "package: the description tells user_soil_file" grep -q 'user_soil_file reads' \
  <<<"$(field Description)"
check "package: man page is the one made for /usr" cmp -s <(gzip -dc "$man_gz") "$package_page"
check "package: copyright file" test -f "$doc/copyright"
if [ -d "$root/examples" ]; then
  check "package: every example reply file" diff -r "$root/examples" "$doc/examples"
fi

# --- Packaged program against the build-tree program --------------------
# The example reply file names its user soil file on its first line; both
# runs start in a new empty folder of their own.
replies=$root/examples/silty-sand.txt
if [ ! -f "$replies" ]; then
  replies=$work/silty-sand.txt
  printf '%s\n' silty-sand.txt SM01 7 1.49 2.73 0.546 0.454 0.4 0.95 0.80 0.02 0.281 730 \
    0.0007987 0.026 0.408 2310 1.5 0.82 0.12 0.06 0.01 28 55 2 >"$replies"
  echo "     (no examples/silty-sand.txt: replies made up in $replies)"
fi
soil_file=$(head -n 1 "$replies" | tr -d '\r' | sed 's/^ *//; s/ *$//')
run() { # folder program
  mkdir -p "$1"
  (cd "$1" && "$2" <"$replies" >stdout 2>stderr)
}
run_ok() { # folder program
  local status=0
  run "$1" "$2" || status=$?
  [ "$status" -eq 0 ] && [ ! -s "$1/stderr" ] && [ -s "$1/$soil_file" ] ||
    { echo "     status $status; stderr: $(cat "$1/stderr")"; return 1; }
}
check "run: build-tree program, status 0" run_ok "$work/run-build" "$build/make_user_soil_file"
check "run: packaged program, status 0" run_ok "$work/run-package" "$pkgroot/usr/bin/make_user_soil_file"
check "run: same user soil file, byte for byte" \
  cmp "$work/run-build/$soil_file" "$work/run-package/$soil_file"
check "run: same console output" cmp "$work/run-build/stdout" "$work/run-package/stdout"
check_clean() { # the packaged user_soil_file finds nothing in what the packaged program wrote
  "$pkgroot/usr/bin/user_soil_file" check --strict "$work/run-package/$soil_file" >/dev/null
}
check "run: packaged user_soil_file checks the file clean" check_clean

# --- cmake --install ----------------------------------------------------
prefix=$work/prefix
cmake --install "$build" --prefix "$prefix" >/dev/null
check "install: bin/make_user_soil_file" test -x "$prefix/bin/make_user_soil_file"
check "install: share/man/man1/make_user_soil_file.1" \
  cmp -s "$prefix/share/man/man1/make_user_soil_file.1" "$page"
check "install: bin/user_soil_file" test -x "$prefix/bin/user_soil_file"
check "install: share/man/man1/user_soil_file.1" \
  cmp -s "$prefix/share/man/man1/user_soil_file.1" "$build/doc/user_soil_file.1"
if [ -d "$root/examples" ]; then
  check "install: share/doc/make-user-soil-file/examples/" \
    diff -r "$root/examples" "$prefix/share/doc/make-user-soil-file/examples"
fi

if ((failures)); then
  echo "package.sh: $failures of $checks checks FAILED"
  exit 1
fi
echo "package.sh: all $checks checks passed; package $deb"
