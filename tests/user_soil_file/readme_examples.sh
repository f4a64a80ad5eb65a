#!/usr/bin/env bash
# The README shows what the programs print today: its session replayed, and
# every command of its "$ " examples run and compared with the lines shown
# after it (tests/user_soil_file/readme_examples.py).
. "$(dirname "$0")/e2e_lib.sh"
fresh_folder
export SOIL_TOOL SOIL_PROGRAM SOIL_LAUNCHER="${SOIL_LAUNCHER:-}"
python3 "$SOIL_SOURCE_DIR/tests/user_soil_file/readme_examples.py" "$SOIL_SOURCE_DIR/README.md" "$work/run" ||
  fail "the README's examples differ from what the programs print"
finish
