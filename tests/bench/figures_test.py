#!/usr/bin/env python3
"""bench/figures.py: its statistics, and its tables written into a README
between their marker lines and nowhere else."""

import os
import subprocess
import sys
import tempfile
import unittest

FIGURES = os.path.join(sys.argv.pop(1), "bench", "figures.py")


def run(*args, stdin=""):
    return subprocess.run([sys.executable, FIGURES, *args], input=stdin, text=True,
                          capture_output=True, check=False)


class Statistics(unittest.TestCase):
    def test_median_of_an_even_count_is_the_mean_of_the_middle_two(self):
        self.assertEqual(run("median", stdin="4\n1\n3\n2\n").stdout, "2.5\n")

    def test_spread_is_the_median_with_the_range(self):
        self.assertEqual(run("spread", "%.1f", stdin="0.9 1.4\n1.1\n").stdout,
                         "1.1 (0.9-1.4)\n")

    def test_ratios_are_taken_pair_by_pair(self):
        # 2/1, 3/4, 1/1: the median ratio 1, not the ratio of the medians.
        self.assertEqual(run("ratios", stdin="2 1\n3 4\n1 1\n").stdout,
                         "1.00 (0.75-2.00)\n")

    def test_bad_input_fails(self):
        for args, stdin in ((("median",), ""), (("ratios",), "1 0\n"),
                            (("ratios",), "1 2 3\n"), (("nothing",), "")):
            self.assertNotEqual(run(*args, stdin=stdin).returncode, 0, (args, stdin))


class Readme(unittest.TestCase):
    BEFORE = ("# Title\n\ntext\n<!-- bench fit: begin -->\n| old | row |\n"
              "<!-- bench fit: end -->\n<!-- bench plot: begin -->\n| plot |\n"
              "<!-- bench plot: end -->\ntail\n")

    def setUp(self):
        self.folder = tempfile.TemporaryDirectory()
        self.path = os.path.join(self.folder.name, "README.md")
        with open(self.path, "w", encoding="utf-8") as readme:
            readme.write(self.BEFORE)

    def tearDown(self):
        self.folder.cleanup()

    def read(self):
        with open(self.path, encoding="utf-8") as readme:
            return readme.read()

    def test_only_the_named_part_changes(self):
        result = run("readme", self.path, "fit", stdin="| new | row |\n| second |\n")
        self.assertEqual(result.returncode, 0, result.stderr)
        text = self.read()
        head, _, rest = text.partition("<!-- bench fit: begin -->\n")
        block, _, tail = rest.partition("<!-- bench fit: end -->\n")
        self.assertEqual(head, "# Title\n\ntext\n")
        self.assertEqual(tail, "<!-- bench plot: begin -->\n| plot |\n"
                               "<!-- bench plot: end -->\ntail\n")
        lines = block.split("\n")
        self.assertTrue(lines[0].startswith("Measured on "), lines[0])
        self.assertIn("cores", lines[0])
        self.assertEqual(lines[1:], ["", "| new | row |", "| second |", ""])

    def test_a_second_run_gives_the_same_text(self):
        run("readme", self.path, "plot", stdin="| a |\n")
        once = self.read()
        run("readme", self.path, "plot", stdin="| a |\n")
        self.assertEqual(self.read(), once)

    def test_a_part_without_markers_leaves_the_readme_alone(self):
        result = run("readme", self.path, "rosetta", stdin="| x |\n")
        self.assertNotEqual(result.returncode, 0)
        self.assertIn("<!-- bench rosetta: begin -->", result.stderr)
        self.assertEqual(self.read(), self.BEFORE)
        self.assertEqual(os.listdir(self.folder.name), ["README.md"])


if __name__ == "__main__":
    unittest.main()
