#!/usr/bin/env python3
"""readme_examples.py README WORK: runs the examples of the README and
compares what they print with what the README shows.

- The session (the code block that opens with the file name question) is
  replayed: its replies, taken from examples/silty-sand.txt with the file
  name soils.txt and a help request at the bulk density, go to
  make_user_soil_file, whose console output must be the block without the
  replies the user typed (the blanks that end a prompt aside); the file it
  writes must be the next code block.
- Every code block with lines that start with "$ " is run command by
  command in a folder of its own (a command ending in | or \\ goes on on the
  next line): standard output and standard error together must be the lines
  that follow the command up to the next one; `echo $?` shows the status of
  the command before. The folder holds examples/, doc/, points.csv (from
  examples/), soils.txt (from the session), broken.txt (the silty sand as
  the check example edits it) and silty-sand-soils.txt, but for the files
  the block builds itself.

The programs are user_soil_file and make_user_soil_file, run as
SOIL_LAUNCHER SOIL_TOOL and SOIL_LAUNCHER SOIL_PROGRAM.
"""
import os
import re
import shutil
import subprocess
import sys

PRELUDE = (
    'user_soil_file() { ${SOIL_LAUNCHER:-} "$SOIL_TOOL" "$@"; }\n'
    'make_user_soil_file() { ${SOIL_LAUNCHER:-} "$SOIL_PROGRAM" "$@"; }\n'
    'set -o pipefail\n'
)


def code_blocks(text):
    """The fenced code blocks: (line number, language, lines)."""
    blocks, lines, inside = [], text.split("\n"), None
    for number, line in enumerate(lines, 1):
        if line.startswith("```"):
            if inside is None:
                inside = (number, line[3:].strip(), [])
            else:
                blocks.append(inside)
                inside = None
        elif inside is not None:
            inside[2].append(line)
    return blocks


def run(command, folder, stdin=None):
    done = subprocess.run(["bash", "-c", PRELUDE + command], cwd=folder, input=stdin,
                          stdout=subprocess.PIPE, stderr=subprocess.STDOUT)
    return done.returncode, done.stdout.replace(b"\r\n", b"\n").decode("utf-8", "replace")


def session_replies(source):
    replies = open(os.path.join(source, "examples", "silty-sand.txt")).read().split("\n")
    replies[0] = "soils.txt"
    replies.insert(3, "8888")  # help at the bulk density, the first property
    return [r for r in replies if r != ""]


def check_session(blocks, source, folder, failures):
    for index, (number, _, lines) in enumerate(blocks):
        if len(lines) > 1 and lines[1].startswith(" Enter the file name"):
            break
    else:
        failures.append("README: no session block")
        return
    replies = session_replies(source)
    # The console without the echo of each reply: the reply and its line
    # end, at the end of a line, in order.
    shown = "\n".join(lines) + "\n"
    console, at = "", 0
    for reply in replies:
        found = re.compile(re.escape(reply) + "\n").search(shown, at)
        while found and found.start() > 0 and shown[found.start() - 1] not in " \n":
            found = re.compile(re.escape(reply) + "\n").search(shown, found.end())
        if not found:
            failures.append(f"README:{number}: the session lacks the reply {reply!r}")
            return
        console += shown[at:found.start()]
        at = found.end()
    console += shown[at:]
    status, output = run("make_user_soil_file", folder,
                         ("\n".join(replies) + "\n").encode())
    # The blanks that end the prompts are left out in the README.
    console, output = blankless(console), blankless(output)
    if status != 0 or output != console:
        failures.append(f"README:{number}: the session differs (status {status}):\n"
                        + diff(console, output))
    file_lines = blocks[index + 1][2]
    written = open(os.path.join(folder, "soils.txt"), "rb").read().decode()
    if written.replace("\r\n", "\n") != "\n".join(file_lines) + "\n":
        failures.append(f"README:{blocks[index + 1][0]}: the file differs:\n"
                        + diff("\n".join(file_lines) + "\n", written.replace("\r\n", "\n")))


def blankless(text):
    return "\n".join(line.rstrip(" ") for line in text.rstrip("\n").split("\n")) + "\n"


def diff(expected, actual):
    import difflib
    return "".join(difflib.unified_diff(expected.splitlines(True), actual.splitlines(True),
                                        "README", "printed"))


def commands_of(lines):
    """(command, expected output) pairs of a block of "$ " lines."""
    pairs, command, output, going_on = [], None, [], False
    for line in lines:
        if going_on:
            command += "\n" + line
            going_on = line.rstrip().endswith(("|", "\\"))
        elif line.startswith("$ "):
            if command is not None:
                pairs.append((command, output))
            command, output = line[2:], []
            going_on = line.rstrip().endswith(("|", "\\"))
        elif command is not None:
            output.append(line)
    if command is not None:
        pairs.append((command, output))
    return pairs


def prepare(folder, source, session_folder, block_text):
    os.makedirs(folder)
    shutil.copytree(os.path.join(source, "examples"), os.path.join(folder, "examples"))
    os.makedirs(os.path.join(folder, "doc"))
    # What a block builds itself is not there before it.
    if "--file soils.txt" not in block_text:
        shutil.copy(os.path.join(session_folder, "soils.txt"), folder)
    shutil.copy(os.path.join(source, "examples", "points.csv"), folder)
    if "make_user_soil_file < examples/silty-sand.txt" not in block_text:
        run("make_user_soil_file < examples/silty-sand.txt > /dev/null", folder)
        good = open(os.path.join(folder, "silty-sand-soils.txt"), "rb").read().split(b"\n")
        # The edits of the check example: record 4 deleted, the comment of
        # record 6 one column on, a letter in the quartz content; then a
        # second material with 999.0 as its bulk density, 1.5 as its porosity.
        first = list(good[:-1])
        first[5] = first[5].replace(b"!", b" !", 1)
        first[8] = first[8].replace(b"0.800", b"0.8x0")
        del first[3]
        second = list(good[:-1])
        second[0] = second[0].replace(b"SM01", b"SM02")
        second[2] = second[2].replace(b"  1.490", b"999.000")
        second[5] = second[5].replace(b"0.454", b"1.500")
        with open(os.path.join(folder, "broken.txt"), "wb") as out:
            out.write(b"\n".join(first + second) + b"\n")


def check_commands(blocks, source, work, session_folder, failures):
    ran = 0
    for number, _, lines in blocks:
        pairs = commands_of(lines)
        if not pairs:
            continue
        folder = os.path.join(work, f"block-{number}")
        prepare(folder, source, session_folder, "\n".join(lines))
        status = 0
        for command, expected in pairs:
            if command == "echo $?":
                output = f"{status}\n"
            else:
                status, output = run(command, folder)
                ran += 1
            shown = "".join(line + "\n" for line in expected)
            if output != shown:
                failures.append(f"README:{number}: $ {command}\n" + diff(shown, output))
    return ran


def main():
    readme, work = sys.argv[1], sys.argv[2]
    source = os.path.dirname(os.path.abspath(readme))
    blocks = code_blocks(open(readme, encoding="utf-8").read())
    failures = []
    session_folder = os.path.join(work, "session")
    os.makedirs(session_folder)
    check_session(blocks, source, session_folder, failures)
    ran = 0
    if os.path.exists(os.path.join(session_folder, "soils.txt")):
        ran = check_commands(blocks, source, work, session_folder, failures)
    for failure in failures:
        print("FAIL " + failure)
    print(f"{ran} commands of the README run, {len(failures)} differ")
    return 1 if failures or ran == 0 else 0


if __name__ == "__main__":
    sys.exit(main())
