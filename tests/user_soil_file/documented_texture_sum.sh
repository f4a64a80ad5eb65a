#!/usr/bin/env bash
# The README and the manual page quote the tolerance of the texture's sum
# that the code applies: every statement of the rule there names the number
# that classify's refusal names.
. "$(dirname "$0")/e2e_lib.sh"
fresh_folder
src=$SOIL_SOURCE_DIR

run_tool classify 0.5 0.3 0.3 >/dev/null 2>stderr
expect_status "classify off the whole" 2 $?
code=$(sed -n 's/.*, not 1 within \([0-9.]*[0-9]\).*/\1/p' stderr)
[ -n "$code" ] || fail "no tolerance in classify's refusal: $(cat stderr)"

for doc in README.md doc/user_soil_file.1.in; do
  python3 - "$src/$doc" "$code" >statements.txt <<'PY' || fail "$doc: $(cat statements.txt)"
import re, sys
text = open(sys.argv[1], encoding="utf-8").read()
# Roff and Markdown markup out, lines joined.
text = re.sub(r"^\.[A-Z]+ ?", "", text, flags=re.M)
text = re.sub(r"\\f[BIRP]|\\-|`|\*\*", lambda m: "-" if m.group() == "\\-" else "", text)
text = re.sub(r"\s+", " ", text)
found = re.findall(r"(?:sand \+ silt \+ clay|sand, silt and clay)\b(?:(?!\. ).){0,120}?"
                   r"(?:within|more than|by at most) (\d+(?:\.\d+)?)", text)
wrong = [n for n in found if n != sys.argv[2]]
if len(found) < 2 or wrong:
    print(f"{len(found)} statements of the texture sum's tolerance, {wrong} not {sys.argv[2]}")
    sys.exit(1)
PY
done
finish
