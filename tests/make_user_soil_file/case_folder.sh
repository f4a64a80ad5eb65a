# Sourced by run_case.sh and record_case.sh: lays out a case's run folder.

# enter_run_folder CASE_DIR [VARIANT]: makes a new empty folder, removed on
# exit, goes into it, sets `work` to its physical path and `name` to the
# case's user soil file name (its file-name, or soils.txt), and sets
# `replies` and `expected_file` to the case's standard input and expected
# file (the latter empty when the run must leave no file). With VARIANT, a
# row of the case's variants table (see cases/example-silty-sand/variants)
# changes them: the replies' line ends and what follows them, the file before
# the run, and what the expected file holds before the case's own. Without, the case's `before`
# file is put in place.
enter_run_folder() {
  local case_dir=$1 variant=${2:-} row line_ends before head
  work=$(mktemp -d)
  trap 'rm -rf "$work"' EXIT
  cd "$work" || exit 2
  # The physical path, as the program names files in it.
  work=$(pwd -P)
  name=soils.txt
  [ -f "$case_dir/file-name" ] && name=$(tr -d '\r\n' <"$case_dir/file-name")
  replies=$case_dir/replies
  expected_file=
  [ -f "$case_dir/expected-file" ] && expected_file=$case_dir/expected-file
  if [ -z "$variant" ]; then
    [ -f "$case_dir/before" ] && cp "$case_dir/before" "$name"
    return 0
  fi
  row=$(grep -v '^#' "$case_dir/variants" | grep -m1 "^$variant|") ||
    { echo "no run $variant in $case_dir/variants"; exit 2; }
  IFS='|' read -r _ line_ends after before head <<<"$row"
  mkdir "$work/.case"
  if [ "$line_ends" = crlf ]; then
    perl -pe 's/\n/\r\n/' "$replies" >"$work/.case/replies"
  else
    cat "$replies" >"$work/.case/replies"
  fi
  # shellcheck disable=SC2059 # the table's fields are formats
  printf "$after" >>"$work/.case/replies"
  replies=$work/.case/replies
  # shellcheck disable=SC2059
  [ "$before" = - ] || printf "$before" >"$name"
  if [ -n "$head" ]; then
    # shellcheck disable=SC2059
    { printf "$head"; cat "$expected_file"; } >"$work/.case/expected-file"
    expected_file=$work/.case/expected-file
  fi
  return 0
}
