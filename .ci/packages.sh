# Sourced by the CI and benchmark scripts.

# install_missing PACKAGE...: installs those of the named Debian packages that
# are not installed yet (as root, or through sudo).
install_missing() {
  local missing=() package
  for package in "$@"; do
    dpkg-query -W -f='${db:Status-Status}' "$package" 2>/dev/null | grep -qx installed ||
      missing+=("$package")
  done
  ((${#missing[@]})) || return 0
  echo "== installing ${missing[*]}"
  local as_root=()
  [ "$(id -u)" -eq 0 ] || as_root=(sudo)
  "${as_root[@]}" env DEBIAN_FRONTEND=noninteractive apt-get update -qq
  "${as_root[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq \
    --no-install-recommends -o DPkg::Lock::Timeout=600 "${missing[@]}" >/dev/null
}

# The header-only libraries that user_soil_file is built with, and Python,
# which turns the Rosetta 3 weights into C++ sources (cmake/rosetta3.cmake).
SOIL_TOOL_PACKAGES=(libcli11-dev nlohmann-json3-dev libeigen3-dev libboost-dev python3)

# What the test suite of user_soil_file runs besides the programs: an XML
# parser and an SVG renderer for the pictures, Python for reading the PNG.
SOIL_TEST_PACKAGES=(libxml2-utils librsvg2-bin python3)
