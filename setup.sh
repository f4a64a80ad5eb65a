#!/usr/bin/env bash
# Installs the Debian packages that this machine lacks for building the
# project: ./setup.sh for the programs, ./setup.sh --tests for the test
# suite as well. It skips what is installed already and prints one line
# naming what it installs. It never reads standard input, so that a reply
# file piped into a command that starts with it reaches the program.
#
# Where it cannot install (not root and no password-less sudo, or not a
# Debian system), it says what to install and exits 0: the build then goes
# on without user_soil_file, and configure names what is missing.
#
# Sourced (by .ci/ and bench/), it only defines the package lists and
# install_missing, which fails instead of going on.

# The header-only libraries that user_soil_file is built with, and Python,
# which turns the Rosetta 3 weights into C++ sources at build time.
SOIL_TOOL_PACKAGES=(libcli11-dev nlohmann-json3-dev libeigen3-dev libboost-dev python3)
# The same as other systems name them.
SOIL_TOOL_LIBRARIES="CLI11, nlohmann-json, Eigen 3, Boost (Boost.Math) and Python 3"

# What the test suite runs besides the programs: an XML parser and an SVG
# renderer for the pictures (and Python, above, for reading the PNG). GoogleTest is
# built from /usr/src/googletest (package googletest) where libgtest-dev is
# missing.
SOIL_TEST_PACKAGES=(libxml2-utils librsvg2-bin)

# missing_packages PACKAGE...: prints those of the named Debian packages
# that are not installed, one a line.
missing_packages() {
  local package
  for package in "$@"; do
    dpkg-query -W -f='${db:Status-Status}' "$package" 2>/dev/null </dev/null | grep -qx installed ||
      echo "$package"
  done
}

# as_root_prefix: prints how to run a command as root here ("" as root,
# "sudo -n" with password-less sudo); fails where neither works.
as_root_prefix() {
  if [ "$(id -u)" -eq 0 ]; then
    echo ""
  elif command -v sudo >/dev/null && sudo -n true 2>/dev/null </dev/null; then
    echo "sudo -n"
  else
    return 1
  fi
}

# apt_install PACKAGE...: installs the named Debian packages as root or
# through password-less sudo, quietly but for apt-get's errors.
apt_install() {
  local prefix
  prefix=$(as_root_prefix) || {
    echo "cannot install $*: not root, and sudo asks for a password" >&2
    return 1
  }
  # shellcheck disable=SC2086 # the prefix is zero or two words
  $prefix env DEBIAN_FRONTEND=noninteractive apt-get update -qq </dev/null >/dev/null &&
    $prefix env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq \
      --no-install-recommends -o DPkg::Lock::Timeout=600 "$@" </dev/null >/dev/null
}

# install_missing PACKAGE...: installs those of the named Debian packages
# that are not installed yet.
install_missing() {
  local missing
  mapfile -t missing < <(missing_packages "$@")
  ((${#missing[@]})) || return 0
  echo "== installing ${missing[*]}" >&2
  apt_install "${missing[@]}"
}

setup_main() {
  local packages=("${SOIL_TOOL_PACKAGES[@]}")
  case "${1:-}" in
    "") ;;
    --tests) packages+=("${SOIL_TEST_PACKAGES[@]}") ;;
    -h | --help)
      echo "usage: ./setup.sh [--tests]   installs the Debian packages the build (and the tests) need"
      return 0
      ;;
    *)
      echo "setup.sh: unknown option '$1' (usage: ./setup.sh [--tests])" >&2
      return 2
      ;;
  esac
  if ! command -v dpkg-query >/dev/null || ! command -v apt-get >/dev/null; then
    echo "setup.sh: not a Debian system; install $SOIL_TOOL_LIBRARIES to build user_soil_file" >&2
    return 0
  fi
  local missing
  mapfile -t missing < <(missing_packages "${packages[@]}")
  ((${#missing[@]})) || return 0
  if ! as_root_prefix >/dev/null; then
    echo "setup.sh: not root and no password-less sudo; to build everything, run as root:" \
      "apt-get install ${missing[*]}" >&2
    return 0
  fi
  echo "setup.sh: installing ${missing[*]}" >&2
  if ! apt_install "${missing[@]}"; then
    echo "setup.sh: apt-get could not install them; to build everything, run as root:" \
      "apt-get install ${missing[*]}" >&2
  fi
  return 0
}

if [ "${BASH_SOURCE[0]}" = "$0" ]; then
  setup_main "$@"
  exit
fi
