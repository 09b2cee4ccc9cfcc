#!/usr/bin/python3
"""quillmere-calc plan driven as a user drives it: the public figures of the
exact model, the lender's rows of every event kind against an independent
reference in exact rationals, the summary's keys, the CSV, and every refusal
exiting 65 with the file and the place named."""
import atexit
import csv
import io
import json
import re
import os
import shutil
import subprocess
import sys
import tempfile
import unittest
from decimal import Decimal
from fractions import Fraction as F

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import plan_reference as ref  # noqa: E402

CALC = sys.argv.pop(1) if len(sys.argv) > 1 else os.environ.get("QM_CALC", "build/bin/quillmere-calc")
COLUMNS = ["payment_number", "month", "rate", "payment", "interest", "principal", "prepayment", "insurance",
           "balance"]
TMP = tempfile.mkdtemp(prefix="qm-plan-test-")
atexit.register(shutil.rmtree, TMP, True)


def run(*args, env=None):
    e = dict(os.environ, LC_ALL="C", LANG="C")
    e.update(env or {})
    p = subprocess.run([CALC, *args], capture_output=True, env=e, timeout=60)
    return p.returncode, p.stdout.decode(), p.stderr.decode()


def plan_file(name, doc):
    path = os.path.join(TMP, name + ".json")
    data = doc if isinstance(doc, bytes) else (doc if isinstance(doc, str) else json.dumps(doc)).encode()
    with open(path, "wb") as f:
        f.write(data)
    return path


def plan(amount, rate, term, first="2026-01", **more):
    doc = {"format": "quillmere-plan", "version": 1,
           "loan": {"amount": amount, "rate": rate, "term": term, "first_payment": first}}
    doc.update(more)
    return doc


def installed(locale):
    out = subprocess.run(["locale", "-a"], capture_output=True, text=True).stdout.split()
    return locale.replace("UTF-8", "utf8") in out


def cents_of(text):
    return int((Decimal(text) * 100).to_integral_value())


# One plan per event kind, each small enough to check by eye and long enough
# for the rule to matter.
WORKED = {
    "recast": plan("100000", "6", 120, extra=[{"every": "once", "amount": "20000", "payment": 24, "recast": True}]),
    "once without recast": plan("100000", "6", 120, extra=[{"every": "once", "amount": "20000", "payment": 24}]),
    "rate changes, one to the same rate": plan(
        "150000", "5", 360, extra=[{"every": "month", "amount": "100", "from": 1, "to": 150}],
        rate_changes=[{"payment": 61, "rate": "6.25"}, {"payment": 121, "rate": "6.25"}]),
    "rate change at the first payment": plan(
        "180000", "8.5", 240, extra=[{"every": "month", "amount": "150", "from": 13}],
        rate_changes=[{"payment": 1, "rate": "6.5"}, {"payment": 121, "rate": "7"}]),
    "insurance ends at 78 percent": plan(
        "180000", "4", 360, extra=[{"every": "month", "amount": "200", "from": 1}],
        insurance={"property_value": "200000", "monthly": "80"}),
    "insurance ends at mid-term": plan(
        "196000", "9.5", 360, first="2025-07", insurance={"property_value": "200000", "monthly": "121.25"}),
    "every two weeks": plan("200000", "4.5", 360, extra=[{"every": "two-weeks"}]),
    "adjustable with caps and floor": plan(
        "200000", "3.5", 360, adjustable={"first_change": 61, "every": 12, "index": ["4.10", "6.3", "1.0", "0.2"],
                                          "margin": "2.75", "first_cap": "2", "periodic_cap": "1",
                                          "lifetime_cap": "5", "floor": "3", "round_to": "0.125"}),
    "yearly across the year boundary": plan(
        "90000", "5.5", 180, first="2026-06",
        extra=[{"every": "year", "amount": "3000", "month": 12, "from": 2026, "to": 2030},
               {"every": "year", "amount": "1500.55", "month": 1, "from": 2020}]),
    "everything at once": plan(
        "250000", "6.125", 360, first="2024-11",
        extra=[{"every": "month", "amount": "84.45", "from": 61},
               {"every": "year", "amount": "5000", "month": 3, "from": 2027, "to": 2040},
               {"every": "once", "amount": "10000", "payment": 61, "recast": True},
               {"every": "two-weeks"}],
        rate_changes=[{"payment": 61, "rate": "5.5"}],
        insurance={"property_value": "270000", "monthly": "95"}),
}


class LendersRowsAgainstTheReference(unittest.TestCase):
    def rows(self, path, without):
        args = ["--cents", "--json", "plan", "--schedule", path] + (["--without"] if without else [])
        rc, out, err = run(*args)
        self.assertEqual((rc, err), (0, ""))
        return json.loads(out)["rows"]

    def test_every_event_kind(self):
        for name, doc in WORKED.items():
            with self.subTest(plan=name):
                path = plan_file(name.replace(" ", "_"), doc)
                expected_with = ref.run(doc, True)
                expected_without = ref.run(doc, False)
                ends = request = request_without = 0
                if "insurance" in doc:
                    ends, request, request_without = ref.insurance(doc, expected_with, expected_without)
                premium = ref.cents(F(doc["insurance"]["monthly"])) if "insurance" in doc else 0
                for without, expected in ((False, expected_with), (True, expected_without)):
                    got = self.rows(path, without)
                    self.assertEqual(len(got), len(expected), "without" if without else "with")
                    for g, e in zip(got, expected):
                        where = "%s row %d" % ("without" if without else "with", e["payment_number"])
                        self.assertEqual((g["payment_number"], g["month"]), (e["payment_number"], e["month"]), where)
                        self.assertEqual(F(g["rate"]), e["rate"], where)
                        for c in ("payment", "interest", "principal", "prepayment", "balance"):
                            self.assertEqual(cents_of(g[c]), e[c], where + " " + c)
                        self.assertEqual(cents_of(g["insurance"]),
                                         premium if e["payment_number"] <= ends else 0, where + " insurance")

                rc, out, err = run("--cents", "--json", "plan", path)
                self.assertEqual((rc, err), (0, ""))
                s = json.loads(out)
                total = sum(r["interest"] for r in expected_with)
                total_without = sum(r["interest"] for r in expected_without)
                self.assertEqual(cents_of(s["interest"]), total)
                self.assertEqual(cents_of(s["without_interest"]), total_without)
                self.assertEqual(cents_of(s["interest_saved"]), total_without - total)
                self.assertEqual((s["payments"], s["without_payments"], s["months_saved"]),
                                 (len(expected_with), len(expected_without),
                                  len(expected_without) - len(expected_with)))
                self.assertEqual(s["payoff"], expected_with[-1]["month"])
                # The summary's payment is the one row 1 makes, whatever changes at payment 1.
                self.assertEqual(cents_of(s["payment"]), expected_with[0]["payment"])
                paid = sum(r["payment"] + r["prepayment"] for r in expected_with)
                paid += premium * min(ends, len(expected_with))
                self.assertEqual(cents_of(s["paid"]), paid)
                if "insurance" in doc:
                    self.assertEqual(s["insurance_ends"]["payment"], ends)
                    self.assertEqual(s["insurance_request"]["payment"], request)
                    self.assertEqual(s["insurance_request_without"]["payment"], request_without)
                    self.assertEqual(s["insurance_ends"]["month"], expected_without[ends - 1]["month"])
                else:
                    self.assertNotIn("insurance_ends", s)

    def test_the_worked_plans_show_what_they_are_about(self):
        # Guards the table above: each plan must exercise its rule.
        recast = ref.run(WORKED["recast"], True)
        self.assertLess(recast[24]["payment"], recast[22]["payment"])
        plain = ref.run(WORKED["once without recast"], True)
        self.assertEqual(plain[24]["payment"], plain[22]["payment"])
        self.assertLess(len(plain), len(recast))
        same = ref.run(WORKED["rate changes, one to the same rate"], True)
        self.assertEqual(same[119]["rate"], same[120]["rate"])
        self.assertNotEqual(same[119]["payment"], same[120]["payment"])  # recomputed at an unchanged rate
        doc = WORKED["insurance ends at 78 percent"]
        ends, request, request_without = ref.insurance(doc, ref.run(doc, True), ref.run(doc, False))
        self.assertLess(request, request_without)
        self.assertLess(ends, 180)
        doc = WORKED["insurance ends at mid-term"]
        self.assertEqual(ref.insurance(doc, ref.run(doc, True), ref.run(doc, False))[0], 180)
        rates = ref.adjusted_rates(WORKED["adjustable with caps and floor"]["adjustable"], F("3.5"), 360)
        self.assertEqual([rates[p] for p in (61, 73, 85, 97)], [F("5.5"), F("6.5"), F("5.5"), F("4.5")])
        self.assertEqual(min(rates.values()), 3)


class ExactModel(unittest.TestCase):
    def test_public_figures(self):
        monthly = plan_file("public_monthly", plan("200000", "4.5", 360,
                                                   extra=[{"every": "month", "amount": "84.45", "from": 61}]))
        rc, out, err = run("--us", "plan", monthly)
        self.assertEqual((rc, err), (0, ""))
        lines = dict(line.split("\t") for line in out.splitlines())
        self.assertEqual((lines["payment"], lines["payments"], lines["interest"], lines["without_interest"]),
                         ("$1,013.37", "321", "$146,737.89", "$164,813.42"))
        self.assertEqual(list(lines), ["payments", "payoff", "payment", "interest", "paid", "without_payments",
                                       "without_payoff", "without_payment", "without_interest", "without_paid",
                                       "interest_saved", "months_saved"])
        self.assertEqual((lines["payoff"], lines["months_saved"]), ("September, 2052", "39"))
        once = plan_file("public_once", plan("200000", "4.5", 360,
                                             extra=[{"every": "once", "amount": "10000", "payment": 61}]))
        lines = dict(line.split("\t") for line in run("--us", "plan", once)[1].splitlines())
        self.assertEqual((lines["payments"], lines["interest"]), ("332", "$145,751.10"))

    def test_the_payment_is_the_first_payment_made(self):
        # 180,000 over 360 months is 1,384.04 a month at 8.5 percent; with the
        # rate at 6.5 from payment 1 every row pays 1,137.72, and so does the
        # summary (and Compare, which shows the summary's figures).
        path = plan_file("rate_from_one", plan("180000", "8.5", 360, rate_changes=[{"payment": 1, "rate": "6.5"}]))
        for model in ([], ["--cents"]):
            with self.subTest(model=model):
                rc, out, err = run(*model, "--json", "plan", path)
                self.assertEqual((rc, err), (0, ""))
                summary = json.loads(out)
                rows = list(csv.DictReader(io.StringIO(run(*model, "plan", "--schedule", path)[1], newline="")))
                self.assertEqual(rows[0]["payment"], "1137.72")
                for key in ("payment", "without_payment"):
                    self.assertEqual(round(Decimal(summary[key]), 2), Decimal("1137.72"))
                rc, out, _ = run(*model, "--us", "compare", path, path)
                self.assertEqual((rc, [line for line in out.splitlines() if line.startswith("payment\t")]),
                                 (0, ["payment\t$1,137.72\t$1,137.72"]))

    def test_json_summary_at_full_precision(self):
        path = plan_file("public_json", plan("200000", "4.5", 360, extra=[{"every": "month", "amount": "84.45",
                                                                            "from": 61}],
                                             insurance={"property_value": "250000", "monthly": "95"}))
        rc, out, _ = run("--json", "plan", path)
        s = json.loads(out)
        self.assertEqual(rc, 0)
        self.assertEqual(round(Decimal(s["interest"]), 2), Decimal("146737.89"))
        self.assertGreater(len(s["interest"].split(".")[1]), 2)
        self.assertIsInstance(s["payments"], int)
        self.assertEqual(s["payoff"], "2052-09")
        self.assertEqual(set(s["insurance_ends"]), {"payment", "month"})

    def test_regional_settings_format_the_summary(self):
        path = plan_file("regional", plan("200000", "4.5", 360))
        rc, out, _ = run("plan", path, env={"LC_ALL": "de_DE.UTF-8"})
        if "\u20ac" not in out:
            self.skipTest("de_DE.UTF-8 is not generated")
        self.assertIn("payment\t1.013,37 \u20ac\n", out)

    def test_csv_schedule(self):
        path = plan_file("csv", plan("1200", "12", 6, extra=[{"every": "once", "amount": "100", "payment": 2}]))
        rc, out, _ = run("plan", "--schedule", path)
        self.assertEqual(rc, 0)
        self.assertTrue(out.startswith(",".join(COLUMNS) + "\r\n"))
        self.assertNotIn("\n", out.replace("\r\n", ""))
        rows = list(csv.DictReader(io.StringIO(out, newline="")))
        # 1,200 at 1 percent a month over 6 months: payment 207.06 (by hand:
        # 1200 x 0.01 / (1 - 1.01^-6) = 207.0580...); 100 extra with payment 2.
        self.assertEqual([rows[0][c] for c in COLUMNS], ["1", "2026-01", "12", "207.06", "12.00", "195.06", "0.00",
                                                         "0.00", "1004.94"])
        self.assertEqual([rows[1][c] for c in COLUMNS[3:]], ["207.06", "10.05", "197.01", "100.00", "0.00",
                                                             "707.93"])
        self.assertEqual((len(rows), rows[-1]["balance"]), (6, "0.00"))
        without = list(csv.DictReader(io.StringIO(run("plan", "--schedule", "--without", path)[1], newline="")))
        self.assertEqual([r["prepayment"] for r in without], ["0.00"] * 6)


class ScriptWriters(unittest.TestCase):
    def test_a_plan_from_standard_input(self):
        doc = plan("200000", "4.5", 360, extra=[{"every": "month", "amount": "84.45", "from": 61}])
        path = plan_file("stdin", doc)
        for args in (["--us", "plan"], ["--json", "plan"], ["plan", "--schedule"]):
            with self.subTest(args=args):
                p = subprocess.run([CALC, *args, "-"], input=json.dumps(doc).encode(), capture_output=True,
                                   env=dict(os.environ, LC_ALL="C", LANG="C"), timeout=60)
                self.assertEqual((p.returncode, p.stderr), (0, b""))
                self.assertEqual(p.stdout.decode(), run(*args, path)[1])
        p = subprocess.run([CALC, "plan", "-"], input=b'{"format": "quillmere-plan"', capture_output=True,
                           env=dict(os.environ, LC_ALL="C", LANG="C"), timeout=60)
        self.assertEqual(p.returncode, 65)
        self.assertTrue(p.stderr.decode().startswith("quillmere-calc: standard input: line 1, column "), p.stderr)

    def test_help_describes_every_key_of_the_plan_file(self):
        # Every key the reader takes, from its source, is in plan --help and
        # in the manual page.
        root = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..")
        with open(os.path.join(root, "plan", "plan_file.cpp"), encoding="utf-8") as f:
            source = f.read()
        keys = set()
        for listed in re.findall(r"only\(\{([^}]*)\}\)", source):
            keys.update(re.findall(r'"([a-z_]+)"', listed))
        kinds = set(re.findall(r'every == "([a-z-]+)"', source))
        self.assertGreaterEqual(len(keys), 25)
        self.assertEqual(kinds, {"month", "year", "once", "two-weeks"})
        with open(os.path.join(root, "packaging", "quillmere-calc.1"), encoding="utf-8") as f:
            manual = f.read().replace("\\-", "-").replace("\\(dq", '"')
        for args in (["plan", "--help"], ["--help", "plan"], ["plan", "--schedule", "--help"]):
            with self.subTest(args=args):
                rc, out, err = run(*args)
                self.assertEqual((rc, err), (0, ""))
                self.assertTrue(out.startswith("usage: quillmere-calc [--us] [--cents] [--json] plan FILE\n"))
                for key in sorted(keys):
                    self.assertRegex(out, rf"(?m)^ +{key} ", key)
                for kind in kinds:
                    self.assertIn(f'"{kind}"', out)
        for key in sorted(keys):
            self.assertIn(key, manual)
        for kind in kinds:
            self.assertIn(kind, manual)
        # The general help is unchanged.
        self.assertNotIn("property_value", run("--help")[1])


class Refusals(unittest.TestCase):
    def refused(self, name, text):
        path = plan_file(name, text)
        rc, out, err = run("plan", path)
        self.assertEqual((rc, out), (65, ""), err)
        self.assertIn(path, err)
        self.assertEqual(err.count("\n"), 1, err)
        return err

    def test_each_refusal_names_the_file_and_the_place(self):
        good = plan("200000", "4.5", 360)

        def changed(**loan):
            d = json.loads(json.dumps(good))
            d["loan"].update(loan)
            return d

        cases = [
            ("syntax", '{"format": "quillmere-plan",\n  "version": 1,\n  "loan": {"amount": }\n}', "line 3, column"),
            ("unknown key", dict(good, colour="blue"), "colour: unknown key"),
            ("unknown loan key", changed(amout="5"), "loan.amout: unknown key"),
            ("term as text", changed(term="360"), "loan.term: must be an integer"),
            ("newer version", dict(good, version=2), "version: version 2 is newer"),
            ("wrong format", dict(good, format="other"), "format:"),
            ("month 13", dict(good, extra=[{"every": "month", "amount": "1", "from": 1},
                                           {"every": "month", "amount": "1", "from": 2},
                                           {"every": "year", "amount": "1", "month": 13, "from": 2027}]),
             "extra[2].month"),
            ("term 601", changed(term=601), "loan.term"),
            ("payments past December 9999", changed(first_payment="9999-01"),
             "loan.first_payment: Loan: the payments would run past December 9999"),
            ("rate past 50", changed(rate="50.001"), "loan.rate"),
            ("rate zero", changed(rate="0"), "loan.rate"),
            ("amount past the limit", changed(amount="100000000"), "loan.amount"),
            ("amount as a binary fraction", changed(amount="1e400"), "loan.amount"),
            ("event past the term", dict(good, extra=[{"every": "once", "amount": "5", "payment": 361}]),
             "extra[0].payment"),
            ("yearly outside the run", dict(good, extra=[{"every": "year", "amount": "5", "month": 3, "from": 2060}]),
             "extra[0].from"),
            ("adjustable with rate changes", dict(good, rate_changes=[{"payment": 5, "rate": "5"}],
                                                  adjustable={"first_change": 61, "every": 12, "index": ["4"],
                                                              "margin": "2"}), "adjustable"),
            ("two rate changes at one payment", dict(good, rate_changes=[{"payment": 5, "rate": "5"},
                                                                         {"payment": 5, "rate": "6"}]),
             "rate_changes[1].payment"),
            ("too many events", dict(good, extra=[{"every": "once", "amount": "1", "payment": 1}] * 1001),
             "more than 1,000 events"),
            ("amount as a wrong type", dict(good, extra=[{"every": "once", "amount": True, "payment": 1}]),
             "extra[0].amount"),
            ("duplicate key", '{"format": "quillmere-plan", "version": 1, "version": 1}', "version: the key appears"),
            ("not UTF-8", b'{"format": "quillmere-plan\xff"}', "line 1"),
            ("never paid off", changed(amount="100000", rate="50", term=600), "never paid off"),
        ]
        for name, doc, place in cases:
            with self.subTest(case=name):
                if name == "never paid off":
                    path = plan_file("never", doc)
                    rc, _, err = run("--cents", "plan", path)
                    self.assertEqual(rc, 65)
                    self.assertIn(path, err)
                    self.assertIn(place, err)
                    continue
                self.assertIn(place, self.refused(name.replace(" ", "_"), doc))

    def test_a_missing_file(self):
        path = os.path.join(TMP, "no-such-plan.json")
        rc, out, err = run("plan", path)
        self.assertEqual((rc, out), (65, ""))
        self.assertIn(path, err)

    def test_what_cannot_be_read_says_why(self):
        folder = os.path.join(TMP, "a-folder.qmplan")
        os.makedirs(folder, exist_ok=True)
        rc, out, err = run("plan", folder)
        self.assertEqual((rc, out, err), (65, "", f"quillmere-calc: {folder}: is a folder, not a plan file\n"))
        rc, out, err = run("--json", "plan", folder)
        self.assertEqual(rc, 65)
        self.assertEqual(json.loads(out), {"error": {"kind": "error", "text": f"{folder}: is a folder, not a plan file",
                                                     "field": None, "file": folder}})
        if installed("de_DE.UTF-8"):
            rc, _, err = run("plan", folder, env={"LC_ALL": "de_DE.UTF-8", "LANGUAGE": ""})
            self.assertEqual((rc, err), (65, f"quillmere-calc: {folder}: ist ein Ordner, keine Plandatei\n"))

        # Unreadable: as root every file reads, so the program runs as nobody.
        shut = os.path.join(TMP, "shut")
        os.makedirs(shut, exist_ok=True)
        os.chmod(TMP, 0o755)
        os.chmod(shut, 0o755)
        path = os.path.join(shut, "private.json")
        with open(path, "w") as f:
            json.dump(plan("1000", "5", 12), f)
        os.chmod(path, 0)
        command = [CALC, "plan", path]
        if os.geteuid() == 0:
            if not shutil.which("setpriv"):
                self.skipTest("setpriv (util-linux) is not available")
            command = ["setpriv", "--reuid=65534", "--regid=65534", "--clear-groups"] + command
        p = subprocess.run(command, capture_output=True, env=dict(os.environ, LC_ALL="C", LANG="C"), timeout=60)
        if p.returncode == 126 or b"ermission denied" in p.stderr and b"quillmere-calc:" not in p.stderr:
            self.skipTest("the program cannot be run as another user here")
        self.assertEqual((p.returncode, p.stdout.decode(), p.stderr.decode()),
                         (65, "", f"quillmere-calc: {path}: could not be read: permission denied\n"))

    def test_usage_errors(self):
        path = plan_file("usage", plan("1000", "5", 12))
        for args in [("plan",), ("plan", path, path), ("plan", "--without", path), ("--schedule", "selling"),
                     ("--cents", "selling"), ("--list", "plan", path)]:
            with self.subTest(args=args):
                rc, out, err = run(*args)
                self.assertEqual((rc, out), (64, ""))
                self.assertIn("quillmere-calc:", err)


if __name__ == "__main__":
    unittest.main(verbosity=2)
