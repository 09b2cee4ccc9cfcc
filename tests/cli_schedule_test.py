#!/usr/bin/python3
"""quillmere-calc schedule driven as a user drives it: CSV, JSON, models, runs, messages, usage errors."""
import csv
import io
import json
import os
import subprocess
import sys
import unittest
from decimal import Decimal

CALC = sys.argv.pop(1) if len(sys.argv) > 1 else os.environ.get("QM_CALC", "build/bin/quillmere-calc")
COLUMNS = ["payment_number", "month", "payment", "interest", "principal", "prepayment", "balance"]


def run(*args, env=None):
    """Exit status, stdout and stderr; line ends kept as written (RFC 4180 wants CRLF)."""
    e = dict(os.environ, LC_ALL="C", LANG="C")
    e.update(env or {})
    p = subprocess.run([CALC, *args], capture_output=True, env=e, timeout=60)
    return p.returncode, p.stdout.decode(), p.stderr.decode()


def rows_of(out):
    return list(csv.DictReader(io.StringIO(out, newline="")))


class CsvOutput(unittest.TestCase):
    def test_summary_defaults_with_and_without(self):
        rc, out, err = run("--us", "schedule", "prepay-summary")
        self.assertEqual((rc, err), (0, ""))
        self.assertTrue(out.startswith(",".join(COLUMNS) + "\r\n"))
        rows = rows_of(out)
        self.assertEqual(len(rows), 284)
        self.assertEqual(rows[0], dict(zip(COLUMNS, ["1", "1995-06", "768.91", "708.33", "60.58", "50.00",
                                                        "99889.42"])))
        self.assertEqual((rows[-1]["month"], rows[-1]["balance"], rows[-1]["prepayment"]), ("2019-01", "0.00", "0.00"))
        rc, out, _ = run("--us", "--without", "schedule", "prepay-summary")
        rows = rows_of(out)
        self.assertEqual((rc, len(rows), rows[-1]["month"]), (0, 360, "2025-05"))
        # The interest column adds up to the screen's figure within the cents' rounding.
        self.assertAlmostEqual(sum(Decimal(r["interest"]) for r in rows), Decimal("176808.85"), delta=Decimal("1.80"))

    def test_target_runs_with_the_amount_it_found(self):
        rc, out, _ = run("--us", "schedule", "prepay-target", "Targmm=6", "Targccyy=2005")
        rows = rows_of(out)
        self.assertEqual((rc, len(rows), rows[-1]["month"]), (0, 121, "2005-06"))
        self.assertEqual(rows[0]["prepayment"], "470.00")

    def test_lenders_statement_matches_the_public_example(self):
        rc, out, _ = run("--cents", "schedule", "prepay-summary", "LnBal=162000", "AnnRte=3.875", "PreAmt=0")
        rows = rows_of(out)
        self.assertEqual(rc, 0)
        self.assertEqual([rows[0][c] for c in COLUMNS[2:]], ["761.78", "523.13", "238.65", "0.00", "161761.35"])
        self.assertEqual([rows[1][c] for c in COLUMNS[2:]], ["761.78", "522.35", "239.43", "0.00", "161521.92"])
        self.assertEqual(rows[4]["balance"], "160799.00")

    def test_options_after_the_screen_name(self):
        self.assertEqual(run("schedule", "prepay-summary", "--cents", "--us")[1],
                         run("--us", "--cents", "schedule", "prepay-summary")[1])

    def test_plain_numbers_whatever_the_locale(self):
        # Untouched defaults read in the regional form, as on the screens; the
        # CSV is the same as with United States settings.
        if "de_DE.utf8" not in subprocess.run(["locale", "-a"], capture_output=True, text=True).stdout:
            self.skipTest("de_DE.UTF-8 is not generated")
        for screen in ("prepay-summary", "prepay-target"):
            for model in ([], ["--cents"]):
                rc, out, err = run(*model, "schedule", screen, env={"LC_ALL": "de_DE.UTF-8"})
                self.assertEqual((rc, err), (0, ""), (screen, model))
                self.assertEqual(out, run("--us", *model, "schedule", screen)[1], (screen, model))
        rc, out, _ = run("schedule", "prepay-summary", "AnnRte=8,5", env={"LC_ALL": "de_DE.UTF-8"})
        self.assertEqual(rc, 0)
        self.assertEqual(rows_of(out)[0]["payment"], "768.91")
        self.assertNotIn(";", out)


class JsonOutput(unittest.TestCase):
    def test_full_precision_rows(self):
        rc, out, _ = run("--us", "--json", "schedule", "prepay-summary")
        self.assertEqual(rc, 0)
        doc = json.loads(out)
        self.assertEqual((doc["screen"], doc["run"], doc["model"], doc["message"]),
                         ("prepay-summary", "with", "exact", None))
        self.assertEqual(len(doc["rows"]), 284)
        first = doc["rows"][0]
        self.assertEqual(list(first), COLUMNS)
        self.assertEqual(first["payment_number"], 1)
        self.assertEqual(first["payment"], "768.913483584333569")
        self.assertEqual(first["interest"], "708.333333333333333")
        total = sum(Decimal(r["interest"]) for r in doc["rows"])
        self.assertAlmostEqual(total, Decimal("132300.855760144371"), delta=Decimal("1e-9"))
        self.assertEqual(doc["rows"][-1]["balance"], "0")

    def test_lenders_rows_in_whole_cents(self):
        rc, out, _ = run("--us", "--json", "--cents", "--without", "schedule", "prepay-target")
        doc = json.loads(out)
        self.assertEqual((rc, doc["run"], doc["model"]), (0, "without", "cents"))
        for r in doc["rows"]:
            for c in COLUMNS[2:]:
                self.assertRegex(r[c], r"^-?\d+\.\d\d$")
        self.assertEqual(doc["rows"][0]["interest"], "708.33")

    def test_message_and_no_rows(self):
        rc, out, err = run("--us", "--json", "schedule", "prepay-summary", "PreAmt=-700")
        doc = json.loads(out)
        self.assertEqual(rc, 1)
        self.assertEqual(doc["rows"], [])
        self.assertEqual(doc["message"]["kind"], "warning")


class Messages(unittest.TestCase):
    def test_every_message_object_has_the_same_keys(self):
        cases = [
            (("--us", "--json", "schedule", "prepay-summary", "PreAmt=-700"), "PreAmt"),
            (("--us", "--json", "--cents", "--without", "schedule", "prepay-summary", "LnBal=1000000", "AnnRte=50",
              "Trm=50"), None),
            (("--us", "--json", "selling", "esp=0"), "esp"),
            (("--us", "--json", "schedule", "prepay-summary", "Trm=0"), "Trm"),
        ]
        for args, field in cases:
            with self.subTest(args=args):
                rc, out, _ = run(*args)
                message = json.loads(out)["message"]
                self.assertEqual(list(message), ["kind", "text", "field"])
                self.assertEqual(message["field"], field)

    def test_screen_messages_on_stderr_and_no_rows(self):
        cases = [
            (("prepay-summary", "Trm=0"), 1, "Term must be greater than zero\n"),
            (("prepay-summary", "Trm=1.5"), 1, "Please check your input. All fields must be numeric. Term, Loan "
             "start date, and prepayment start number cannot have a decimal.\n"),
            (("prepay-target", "Targccyy=2025", "Targmm=5"), 1,
             "Target date equal to or greater than Term ending date\n"),
            (("prepay-summary", "AnnRte=1e-17"), 2, "Floating point division by zero.\n"),
        ]
        for args, status, message in cases:
            with self.subTest(args=args):
                rc, out, err = run("--us", "schedule", *args)
                self.assertEqual((rc, out, err), (status, "", message))

    def test_lenders_loan_that_never_amortizes(self):
        rc, out, err = run("--us", "--cents", "--without", "schedule", "prepay-summary", "LnBal=1000000",
                           "AnnRte=50", "Trm=50")
        self.assertEqual((rc, out, err), (1, "", "The loan is never paid off in the lender's whole cents: each month's "
                                                 "interest takes the whole payment\n"))
        self.assertEqual(run("--us", "--without", "schedule", "prepay-summary", "LnBal=1000000", "AnnRte=50",
                             "Trm=50")[0], 0)

    def test_usage_errors(self):
        for args in [("schedule",), ("schedule", "selling"), ("schedule", "nosuch"),
                     ("schedule", "prepay-summary", "LnBal=1", "LnBal=2"), ("schedule", "prepay-summary", "bogus"),
                     ("schedule", "prepay-summary", "NoField=1"), ("--bogus", "schedule", "prepay-summary"),
                     ("schedule", "prepay-summary", "--bogus")]:
            with self.subTest(args=args):
                rc, out, err = run(*args)
                self.assertEqual((rc, out), (64, ""))
                self.assertIn("quillmere-calc:", err)

    def test_help_names_the_command(self):
        rc, out, _ = run("--help")
        self.assertEqual(rc, 0)
        self.assertIn("schedule SCREEN", out)


if __name__ == "__main__":
    unittest.main(verbosity=2)
