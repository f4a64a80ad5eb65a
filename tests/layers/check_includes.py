#!/usr/bin/env python3
"""check_includes.py ROOT: the include directions of the README's table.

The README's development layout holds, between the markers
`<!-- layers: begin -->` and `<!-- layers: end -->`, one row per folder of
src/: the folder, its library, what it holds and the folders it may use.
This script fails (status 1, one line per fault) where

  - a file of src/FOLDER/ includes a header of a folder that FOLDER may not
    use (the files directly in src/ count as dialogue/);
  - a test of tests/FOLDER/ includes a header of src/ that FOLDER's library
    may not use (the tests of a layer never reach code above it);
  - a library's target_link_libraries in CMakeLists.txt names a library of
    the table that is not in its row;
  - a folder of src/ has no row, or a row no folder.
"""
import pathlib
import re
import sys

INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"', re.MULTILINE)
LINK = re.compile(r"target_link_libraries\(\s*(\w+)\s+(?:PUBLIC|PRIVATE|INTERFACE)?([^)]*)\)")
TOP_LEVEL = "dialogue"  # src/main.cpp, src/US_soil_tools.*, src/exit_status.h


def read_table(readme):
    text = readme.read_text(encoding="utf-8")
    try:
        body = text.split("<!-- layers: begin -->", 1)[1].split("<!-- layers: end -->", 1)[0]
    except IndexError:
        sys.exit(f"{readme}: no table between <!-- layers: begin --> and <!-- layers: end -->")
    uses, libraries = {}, {}
    for line in body.splitlines():
        cells = [cell.strip() for cell in line.strip().strip("|").split("|")]
        if len(cells) != 4 or cells[0] in ("folder", "") or set(cells[0]) <= set("-"):
            continue
        folder = cells[0].strip("`").rstrip("/")
        libraries[cells[1].strip("`")] = folder
        uses[folder] = {used.strip().strip("`") for used in cells[3].split(",") if used.strip()}
    return uses, libraries


def include_layer(root, include):
    """The folder of src/ an include names, or None for a header elsewhere."""
    parts = include.split("/")
    if len(parts) == 1:
        return TOP_LEVEL if (root / "src" / include).is_file() else None
    if (root / "src" / include).is_file() or parts[0] == "tool" and include.endswith("version.h"):
        return parts[0]
    return None


def main():
    root = pathlib.Path(sys.argv[1] if len(sys.argv) > 1 else ".").resolve()
    uses, libraries = read_table(root / "README.md")
    faults = []

    folders = {path.name for path in (root / "src").iterdir() if path.is_dir()}
    for folder in sorted(folders - uses.keys()):
        faults.append(f"src/{folder}/: no row in the README's table of layers")
    for folder in sorted(uses.keys() - folders):
        faults.append(f"README: the table of layers names {folder}/, which src/ does not hold")

    def check(path, own):
        text = path.read_text(encoding="utf-8", errors="replace")
        for number, line in enumerate(text.splitlines(), 1):
            match = INCLUDE.match(line)
            if not match:
                continue
            used = include_layer(root, match.group(1))
            if used is None or used == own:
                continue
            if used not in uses.get(own, set()):
                faults.append(f"{path.relative_to(root)}:{number}: {own}/ may not use {used}/ "
                              f"(#include \"{match.group(1)}\")")

    for path in sorted((root / "src").rglob("*")):
        if path.suffix in (".h", ".cpp", ".in") and path.is_file():
            relative = path.relative_to(root / "src")
            check(path, relative.parts[0] if len(relative.parts) > 1 else TOP_LEVEL)
    for folder in sorted(uses):
        for path in sorted((root / "tests" / folder).rglob("*")):
            if path.suffix in (".h", ".cpp") and path.is_file():
                check(path, folder)

    cmake = (root / "CMakeLists.txt").read_text(encoding="utf-8")
    for match in LINK.finditer(cmake):
        target, linked = match.group(1), match.group(2).split()
        if target not in libraries:
            continue
        own = libraries[target]
        for library in linked:
            if library in libraries and libraries[library] != own and libraries[library] not in uses[own]:
                faults.append(f"CMakeLists.txt: {target} links {library}, "
                              f"but {own}/ may not use {libraries[library]}/")

    for fault in faults:
        print(fault)
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())
