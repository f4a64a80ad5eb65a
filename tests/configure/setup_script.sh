#!/usr/bin/env bash
# The set-up script (./setup.sh) against stand-ins for id, sudo, dpkg-query
# and apt-get, in a PATH that holds nothing else: a table of machines, each
# with what the script must print, whether it installs, and its status.
# Every run gets replies on standard input, which must reach the command
# after it untouched.
#
# usage: setup_script.sh SOURCE_DIR
set -u
source=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0
fail() {
  echo "FAIL: $*"
  failures=$((failures + 1))
}

tools=$work/tools
mkdir "$tools"
for tool in bash env grep cat true; do ln -s "$(type -P "$tool")" "$tools/$tool"; done
# id -u: the user the case runs as.
printf '#!/bin/bash\n[ "$1" = -u ] && echo "$FAKE_UID"\n' >"$tools/id"
# sudo -n: works only where the case says so.
cat >"$tools/sudo" <<'SUDO'
#!/bin/bash
[ "$1" = -n ] || exit 1
shift
[ "$FAKE_SUDO" = yes ] || { echo "sudo: a password is required" >&2; exit 1; }
echo "sudo" >>"$FAKE_LOG"
exec "$@"
SUDO
# dpkg-query: a package is installed when FAKE_INSTALLED names it.
cat >"$tools/dpkg-query" <<'DPKG'
#!/bin/bash
package=${!#}
case " $FAKE_INSTALLED " in *" $package "*) printf installed ;; *) exit 1 ;; esac
DPKG
# apt-get: writes down its arguments, and fails where the case says so.
cat >"$tools/apt-get" <<'APT'
#!/bin/bash
echo "apt-get $*" >>"$FAKE_LOG"
[ "$1" = install ] || exit 0
[ "${FAKE_APT_STATUS:-0}" = 0 ] || echo "E: Unable to locate package" >&2
exit "${FAKE_APT_STATUS:-0}"
APT
chmod +x "$tools"/*
mkdir "$work/no-dpkg"
for tool in bash env grep cat id sudo apt-get; do ln -s "$tools/$tool" "$work/no-dpkg/$tool"; done

all="libcli11-dev nlohmann-json3-dev libeigen3-dev libboost-dev python3"
tests="libxml2-utils librsvg2-bin"
# case | arguments | uid | sudo | installed | apt status | PATH | expected stderr (a pattern) | installs
cases=(
  "root, all missing||0|no||0|$tools|^setup.sh: installing $all\$|yes"
  "root, tests too|--tests|0|no||0|$tools|^setup.sh: installing $all $tests\$|yes"
  "root, some there||0|no|libcli11-dev libboost-dev|0|$tools|^setup.sh: installing nlohmann-json3-dev libeigen3-dev python3\$|yes"
  "all there||0|no|$all|0|$tools||no"
  "user with sudo||1000|yes||0|$tools|^setup.sh: installing $all\$|sudo"
  "user without sudo||1000|no||0|$tools|run as root: apt-get install $all\$|no"
  "apt-get fails||0|no||100|$tools|apt-get could not install them; to build everything, run as root: apt-get install $all\$|yes"
  "not Debian||0|no||0|$work/no-dpkg|not a Debian system; install CLI11, nlohmann-json, Eigen 3, Boost \\(Boost.Math\\) and Python 3|no"
  "unknown option|--bogus|0|no||0|$tools|unknown option '--bogus'|no"
)
for row in "${cases[@]}"; do
  IFS='|' read -r name arguments uid sudo installed apt_status path expected installs <<<"$row"
  log=$work/log
  : >"$log"
  out=$(printf 'replies\nto the program\n' |
    env -i PATH="$path" FAKE_UID="$uid" FAKE_SUDO="$sudo" FAKE_INSTALLED="$installed" \
      FAKE_APT_STATUS="$apt_status" FAKE_LOG="$log" \
      bash -c "bash '$source/setup.sh' $arguments 2>'$work/stderr'; echo \"status \$?\"; cat")
  status=$(sed -n 's/^status //p' <<<"$out")
  want_status=0
  [ "$name" = "unknown option" ] && want_status=2
  [ "$status" = "$want_status" ] || fail "$name: status $status, not $want_status"
  [ "$(sed '/^status /d' <<<"$out")" = $'replies\nto the program' ] ||
    fail "$name: standard input did not reach the next command untouched"
  # One line of the script's own, and one more where apt-get failed; the
  # errors of apt-get itself may stand between them.
  own=$(grep -v '^E: ' "$work/stderr")
  last=$(tail -n 1 <<<"$own")
  lines=$(grep -c . <<<"$own")
  [ "$lines" -le 1 ] || { [ "$lines" -eq 2 ] && [ "$apt_status" != 0 ]; } ||
    fail "$name: $lines lines on standard error"
  if [ -z "$expected" ]; then
    [ -z "$last" ] || fail "$name: standard error is '$last'"
  else
    grep -qE "$expected" <<<"$last" || fail "$name: standard error is '$last'"
  fi
  case $installs in
    yes) grep -q '^apt-get install' "$log" && ! grep -q '^sudo' "$log" ||
      fail "$name: did not install as root" ;;
    sudo) grep -q '^sudo' "$log" && grep -q '^apt-get install' "$log" ||
      fail "$name: did not install through sudo" ;;
    no) grep -q '^apt-get install' "$log" && fail "$name: installed" ;;
  esac
done
((failures == 0)) || exit 1
echo "setup.sh: ${#cases[@]} machines as expected"
