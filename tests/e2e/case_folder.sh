# Sourced by run_case.sh and record_case.sh: lays out a case's run folder.

# enter_run_folder CASE_DIR: makes a new empty folder, removed on exit, goes
# into it, sets `work` to it and `name` to the case's user soil file name
# (its file-name, or soils.txt), and puts the case's `before` file there.
enter_run_folder() {
  work=$(mktemp -d)
  trap 'rm -rf "$work"' EXIT
  cd "$work" || exit 2
  # The physical path, as the program names files in it.
  work=$(pwd -P)
  name=soils.txt
  [ -f "$1/file-name" ] && name=$(tr -d '\r\n' <"$1/file-name")
  [ -f "$1/before" ] && cp "$1/before" "$name"
  return 0
}
