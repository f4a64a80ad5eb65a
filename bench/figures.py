#!/usr/bin/env python3
"""The statistics of the benchmarks, and their tables written into the README.

    figures.py median                 the median of the numbers on stdin
    figures.py spread [FORMAT]        "median (lowest-highest)" of them
    figures.py ratios [FORMAT]        the same of the ratios a/b of the
                                      pairs "a b" on stdin
    figures.py readme FILE SECTION    the table on stdin into FILE, between
                                      the lines <!-- bench SECTION: begin -->
                                      and <!-- bench SECTION: end -->, under
                                      a line naming the machine and the date

FORMAT is a printf-style format of one number, "%.2f" unless given. A run
of several rounds gives one number a round; the median is the figure, the
range shows how much the machine's load moved it.
"""

import datetime
import os
import platform
import statistics
import sys


def numbers(lines):
    values = []
    for line in lines:
        for word in line.split():
            values.append(float(word))
    if not values:
        sys.exit("figures.py: no numbers on standard input")
    return values


def spread(values, form):
    low, high = min(values), max(values)
    middle = statistics.median(values)
    return f"{form % middle} ({form % low}-{form % high})"


def ratios(lines):
    values = []
    for line in lines:
        words = line.split()
        if not words:
            continue
        if len(words) != 2:
            sys.exit(f"figures.py: not a pair of numbers: {line.strip()!r}")
        numerator, denominator = float(words[0]), float(words[1])
        if denominator == 0:
            sys.exit("figures.py: a ratio to 0")
        values.append(numerator / denominator)
    if not values:
        sys.exit("figures.py: no pairs on standard input")
    return values


def processor():
    """The processor's model, as the system names it."""
    try:
        with open("/proc/cpuinfo", encoding="utf-8") as info:
            for line in info:
                key, _, value = line.partition(":")
                if key.strip() == "model name":
                    return " ".join(value.split())
    except OSError:
        pass
    return platform.processor() or platform.machine()


def machine_line():
    cores = os.cpu_count() or 1
    today = datetime.date.today().isoformat()
    return (f"Measured on {today}: {processor()}, {cores} cores, "
            f"{platform.system()} {platform.release()}.")


def write_readme(path, section, table):
    begin = f"<!-- bench {section}: begin -->"
    end = f"<!-- bench {section}: end -->"
    with open(path, encoding="utf-8") as readme:
        lines = readme.read().split("\n")
    try:
        first = lines.index(begin)
        last = lines.index(end, first + 1)
    except ValueError:
        sys.exit(f"figures.py: {path} has no lines {begin} and {end}")
    block = [machine_line(), ""] + table.rstrip("\n").split("\n")
    lines[first + 1:last] = block
    # Written beside the README and renamed over it, so that a failure
    # leaves the README as it was.
    temporary = f"{path}.figures"
    with open(temporary, "w", encoding="utf-8") as out:
        out.write("\n".join(lines))
    os.replace(temporary, path)


def main(argv):
    if len(argv) < 2:
        sys.exit(__doc__)
    command = argv[1]
    if command == "median" and len(argv) == 2:
        print(statistics.median(numbers(sys.stdin)))
    elif command == "spread" and len(argv) <= 3:
        print(spread(numbers(sys.stdin), argv[2] if len(argv) == 3 else "%.2f"))
    elif command == "ratios" and len(argv) <= 3:
        print(spread(ratios(sys.stdin), argv[2] if len(argv) == 3 else "%.2f"))
    elif command == "readme" and len(argv) == 4:
        write_readme(argv[2], argv[3], sys.stdin.read())
    else:
        sys.exit(__doc__)


if __name__ == "__main__":
    main(sys.argv)
