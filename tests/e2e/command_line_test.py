#!/usr/bin/python3
"""The desktop program's own command line: --help and --version print without
a window, one plan file is taken, and without a graphical session it says so
in one line."""
import os
import subprocess
import sys
import unittest

QUILLMERE = sys.argv.pop(1) if len(sys.argv) > 1 else "build/bin/quillmere"


def run(*args, **env_changes):
    env = {k: v for k, v in os.environ.items()
           if k not in ("DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM")}
    env.update(env_changes)
    p = subprocess.run([QUILLMERE, *args], capture_output=True, text=True, env=env, timeout=30)
    return p.returncode, p.stdout, p.stderr


class CommandLine(unittest.TestCase):
    def test_help_needs_no_display(self):
        for flag in ("--help", "-h"):
            rc, out, err = run(flag)
            self.assertEqual((rc, err), (0, ""), flag)
            self.assertTrue(out.startswith("usage: quillmere"), out)
            self.assertIn("xvfb-run quillmere", out)

    def test_version_needs_no_display(self):
        rc, out, err = run("--version")
        self.assertEqual((rc, err), (0, ""))
        self.assertRegex(out, r"^quillmere \(Quillmere\) \d+\.\d+\.\d+\n$")

    def test_unknown_options_and_arguments_are_refused(self):
        # Refused before any display is looked for: the same without one.
        cases = {"--bogus": "unknown option '--bogus'", "-x": "unknown option '-x'",
                 "--help-me": "unknown option '--help-me'",
                 "-style": "option '-style' needs a value"}
        for arg, reason in cases.items():
            rc, out, err = run(arg)
            self.assertEqual((rc, out), (64, ""), arg)
            self.assertIn(reason, err, arg)
            self.assertIn("usage: quillmere", err, arg)
        # After a toolkit option, an unknown one is still refused.
        rc, out, err = run("-style", "fusion", "--bogus", DISPLAY=":9731")
        self.assertEqual(rc, 64)
        self.assertIn("unknown option '--bogus'", err)

    def test_one_plan_file_is_taken(self):
        # A plan file is the program's one argument: taken, so the program goes
        # on to look for a display; a second one is refused before that.
        for args in (["plan.qmplan"], ["-style", "fusion", "my plan.qmplan"], ["file.txt"]):
            rc, out, err = run(*args)
            self.assertEqual(rc, 1, (args, err))
            self.assertIn("graphical session", err)
        rc, out, err = run("a.qmplan", "b.qmplan")
        self.assertEqual((rc, out), (64, ""))
        self.assertIn("one plan file at a time: unexpected argument 'b.qmplan'", err)
        self.assertIn("usage: quillmere [--help | --version] [FILE]", err)

    def test_toolkit_options_pass_to_the_toolkit(self):
        # Accepted, so the program goes on to look for a display, as without them.
        for args in (["-style", "fusion"], ["--style=fusion"], ["-reverse"], ["-platform", "xcb"],
                     ["-geometry", "640x480", "-reverse"]):
            rc, out, err = run(*args)
            self.assertEqual(rc, 1, (args, err))
            self.assertIn("graphical session", err)

    def test_no_display_is_one_line_and_status_1(self):
        cases = {"none named": {}, "one that is not there": {"DISPLAY": ":9731"},
                 "the X platform asked for": {"QT_QPA_PLATFORM": "xcb", "DISPLAY": ":9731"}}
        for what, env in cases.items():
            rc, out, err = run(**env)
            self.assertEqual((rc, out), (1, ""), what)
            self.assertEqual(len(err.splitlines()), 1, (what, err))
            self.assertIn("graphical session", err)
            self.assertIn("xvfb-run quillmere", err)


if __name__ == "__main__":
    unittest.main(verbosity=2)
