# Sourced by the CI and benchmark scripts: the package lists and
# install_missing of the set-up script, which a user runs as ./setup.sh.
# shellcheck source=../setup.sh
. "$(dirname "${BASH_SOURCE[0]}")/../setup.sh"
