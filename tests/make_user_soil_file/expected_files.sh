#!/usr/bin/env bash
# Writes into DEST the expected user soil file of every end-to-end run that
# ends with status 0 and leaves a file: each case's, and each of its
# variants' (see cases/example-silty-sand/variants), as DEST/CASE and
# DEST/CASE.VARIANT. For checks that want every file the program writes in
# the cases, whatever folder or table row holds it.
#
# usage: expected_files.sh DEST
set -u
dest=$(cd "$1" && pwd) || exit 2
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
. "$here/case_folder.sh"
for case_dir in "$here"/cases/*/; do
  case_dir=${case_dir%/}
  [ "$(tr -d ' \r\n' <"$case_dir/expected-status")" = 0 ] || continue
  runs=("")
  [ -f "$case_dir/variants" ] &&
    mapfile -t -O 1 runs < <(grep -v '^#' "$case_dir/variants" | cut -d'|' -f1)
  for variant in "${runs[@]}"; do
    (enter_run_folder "$case_dir" "$variant" && [ -n "$expected_file" ] &&
      cp "$expected_file" "$dest/$(basename "$case_dir")${variant:+.$variant}") || true
  done
done
