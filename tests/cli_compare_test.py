#!/usr/bin/python3
"""quillmere-calc compare driven as a user drives it: each column's figures are
the plan command's for that file (text in US and German settings, JSON, both
models), interest saved is the reference plan's interest less each one's
(worked from the plan command's full-precision JSON in exact decimals), the
bests and the note why rows are not ranked are in the text and the JSON alike,
a plan may come from standard input, and a bad or missing file is refused
with exit 65 naming it (with --json also as a JSON error on stdout)."""
import atexit
import json
import os
import shutil
import subprocess
import sys
import tempfile
import unittest
from decimal import Decimal, ROUND_HALF_UP

CALC = sys.argv.pop(1) if len(sys.argv) > 1 else os.environ.get("QM_CALC", "build/bin/quillmere-calc")
TMP = tempfile.mkdtemp(prefix="qm-compare-test-")
atexit.register(shutil.rmtree, TMP, True)


def run(*args, env=None):
    e = dict(os.environ, LC_ALL="C", LANG="C")
    e.update(env or {})
    p = subprocess.run([CALC, *args], capture_output=True, env=e, timeout=60)
    return p.returncode, p.stdout.decode(), p.stderr.decode()


def plan_file(name, doc):
    path = os.path.join(TMP, name + ".qmplan")
    with open(path, "w", encoding="utf-8") as f:
        f.write(doc if isinstance(doc, str) else json.dumps(doc))
    return path


def plan(name, amount="200000", rate="4.5", term=360, first="2026-01", **more):
    doc = {"format": "quillmere-plan", "version": 1, "loan": {"amount": amount, "rate": rate, "term": term,
                                                             "first_payment": first}}
    if name is not None:
        doc["name"] = name
    doc.update(more)
    return doc


INSURANCE = {"property_value": "250000", "monthly": "95"}
PLANS = {
    "base": plan("As it is", insurance=INSURANCE),
    "monthly": plan("84.45 a month", extra=[{"every": "month", "amount": "84.45", "from": 61}], insurance=INSURANCE),
    "recast": plan("Windfall, recast", extra=[{"every": "once", "amount": "10000", "payment": 61, "recast": True}]),
    "refinance": plan(None, rate="6", term=240, first="2027-03",
                      rate_changes=[{"payment": 25, "rate": "5.25"}], extra=[{"every": "two-weeks"}]),
}
FILES = {k: plan_file(k, v) for k, v in PLANS.items()}
# The keys of the plan summary that a compare row repeats, by row.
SAME_AS_PLAN = {"payment": "payment", "payoff": "payoff", "payments": "payments", "interest": "interest",
                "paid": "paid", "insurance": "insurance", "insurance_ends": "insurance_ends"}


def lines(out):
    return {line.split("\t")[0]: line.split("\t")[1:] for line in out.splitlines()}


class FiguresAreThePlanCommands(unittest.TestCase):
    CASES = [
        # name, files, options, environment
        ("two plans, US", ["base", "monthly"], ["--us"], None),
        ("four plans, lender's cents, US", ["base", "monthly", "recast", "refinance"], ["--us", "--cents"], None),
        ("three plans, German settings", ["refinance", "base", "recast"], [], {"LC_ALL": "de_DE.UTF-8"}),
        ("the same file twice", ["monthly", "monthly"], ["--us", "--cents"], None),
    ]

    def test_each_column_against_the_plan_command(self):
        for name, files, options, env in self.CASES:
            with self.subTest(name):
                rc, out, err = run(*options, "compare", *[FILES[f] for f in files], env=env)
                if env and "de_DE" in env["LC_ALL"] and rc == 0 and "€" not in out:
                    self.skipTest("de_DE.UTF-8 is not available")
                self.assertEqual((rc, err), (0, ""))
                rows = lines(out)
                has_insurance = any("insurance" in PLANS[f] for f in files)
                has_changes = any("rate_changes" in PLANS[f] for f in files)
                loans_differ = len({json.dumps(PLANS[f]["loan"]["first_payment"]) for f in files}) > 1
                expected_keys = (["name", "amount", "rate"] + (["rate_changes"] if has_changes else []) +
                                 ["term", "first_payment", "extras"] + (["insurance_terms"] if has_insurance else []) +
                                 ["payment", "payoff", "payments", "interest", "paid"] +
                                 (["insurance", "insurance_ends"] if has_insurance else []) +
                                 ["interest_saved", "best", "reference"] +
                                 (["note"] if loans_differ or has_changes else []))
                self.assertEqual(list(rows), expected_keys)
                self.assertEqual(len(rows["best"]), len(files))
                for column, f in enumerate(files):
                    rc, single, err = run(*options, "plan", FILES[f], env=env)
                    self.assertEqual(rc, 0, err)
                    summary = lines(single)
                    title = PLANS[f].get("name") or os.path.basename(FILES[f])
                    self.assertEqual(rows["name"][column], title)
                    for row, key in SAME_AS_PLAN.items():
                        if row not in rows:
                            continue
                        # "none" is in the user's language.
                        none = "keine" if env and "de_DE" in env["LC_ALL"] else "none"
                        want = summary[key][0] if key in summary else none
                        self.assertEqual(rows[row][column], want, f"{row} of {f}")

    def test_json_carries_names_summaries_and_what_the_text_says_across_plans(self):
        files = ["recast", "base", "refinance", "monthly"]
        for options in ([], ["--cents"]):
            with self.subTest(options=options):
                rc, out, err = run(*options, "--json", "compare", *[FILES[f] for f in files])
                self.assertEqual((rc, err), (0, ""))
                got = json.loads(out)
                want = [json.loads(run(*options, "--json", "plan", FILES[f])[1]) for f in files]
                self.assertEqual([p["summary"] for p in got["plans"]], want)
                self.assertEqual([p["name"] for p in got["plans"]],
                                 [PLANS[f].get("name") or os.path.basename(FILES[f]) for f in files])
                self.assertEqual([p["file"] for p in got["plans"]], [FILES[f] for f in files])
                self.assertEqual([p["loan"]["first_payment"] for p in got["plans"]],
                                 [PLANS[f]["loan"]["first_payment"] for f in files])
                self.assertEqual(got["model"], "cents" if options else "exact")
                self.assertEqual(got["reference"], 1)
                # The same bests and note as the text prints.
                rc, text, _ = run(*options, "compare", *[FILES[f] for f in files])
                rows = lines(text)
                self.assertEqual([",".join(p["best"]) for p in got["plans"]], rows["best"])
                self.assertEqual([got["note"]], rows["note"])
                self.assertEqual(got["not_ranked"], ["payoff", "paid"])

    def test_interest_saved_is_against_the_reference_plan(self):
        # Worked from each plan's own interest at full precision, subtracted in
        # exact decimals and rounded half up to the cent, as the summary shows it.
        files = ["base", "monthly", "recast", "refinance"]
        for options in ([], ["--cents"]):
            interest = [Decimal(json.loads(run(*options, "--json", "plan", FILES[f])[1])["interest"]) for f in files]
            for reference in (None, 1, 2, 4):
                with self.subTest(options=options, reference=reference):
                    chosen = ["--reference", str(reference)] if reference else []
                    rc, out, err = run("--us", *options, *chosen, "compare", *[FILES[f] for f in files])
                    self.assertEqual((rc, err), (0, ""))
                    r = (reference or 1) - 1
                    saved = lines(out)["interest_saved"]
                    for k, mine in enumerate(interest):
                        d = (interest[r] - mine).quantize(Decimal("0.01"), rounding=ROUND_HALF_UP)
                        text = f"${abs(d):,.2f}"
                        self.assertEqual(saved[k], f"(${abs(d):,.2f})" if d < 0 else text, files[k])
                    self.assertEqual(saved[r], "$0.00")
                    self.assertEqual(lines(out)["reference"], [PLANS[files[r]].get("name") or
                                                               os.path.basename(FILES[files[r]])])
                    got = json.loads(run(*options, *chosen, "--json", "compare", *[FILES[f] for f in files])[1])
                    self.assertEqual(got["reference"], r + 1)
                    for k, mine in enumerate(interest):
                        self.assertAlmostEqual(Decimal(got["plans"][k]["interest_saved"]), interest[r] - mine,
                                               delta=Decimal("1e-9"))

    def test_public_figures(self):
        # 200,000 at 4.5% for 360 months; 84.45 a month from payment 61.
        rc, out, _ = run("--us", "compare", FILES["base"], FILES["monthly"])
        rows = lines(out)
        self.assertEqual(rows["payment"], ["$1,013.37", "$1,013.37"])
        self.assertEqual(rows["payments"], ["360", "321"])
        self.assertEqual(rows["interest"], ["$164,813.42", "$146,737.89"])


class Ranking(unittest.TestCase):
    def test_no_insurance_is_the_best_insurance(self):
        # "recast" has none: it pays nothing where the others pay premiums.
        rc, out, _ = run("--us", "compare", FILES["base"], FILES["recast"], FILES["monthly"])
        self.assertEqual(rc, 0)
        rows = lines(out)
        self.assertEqual(rows["insurance"][1], "none")
        self.assertIn("insurance", rows["best"][1].split(","))
        self.assertNotIn("insurance", rows["best"][0].split(",") + rows["best"][2].split(","))

    def test_loans_that_differ_leave_payoff_and_paid_unranked_and_say_why(self):
        other = {
            "amount": plan_file("smaller", plan("Smaller loan", amount="150000")),
            "first payment month": plan_file("later", plan("Later loan", first="2027-01")),
        }
        for why, path in other.items():
            with self.subTest(why):
                rc, out, _ = run("--us", "compare", FILES["recast"], path)
                self.assertEqual(rc, 0)
                rows = lines(out)
                marked = ",".join(rows["best"]).split(",")
                self.assertNotIn("payoff", marked)
                self.assertNotIn("paid", marked)
                self.assertIn("interest", marked)
                self.assertEqual(rows["note"], [f"The loans differ in {why}, so payoff month and total paid are not "
                                                "ranked."])
                got = json.loads(run("--json", "compare", FILES["recast"], path)[1])
                self.assertEqual((got["not_ranked"], got["note"]), (["payoff", "paid"], rows["note"][0]))
        # The same loans: ranked, and no note.
        got = json.loads(run("--json", "compare", FILES["recast"], plan_file("same", plan("Same")))[1])
        self.assertEqual((got["not_ranked"], got["note"]), ([], None))
        # A recast keeps the term (same payoff and payments) and pays less interest.
        self.assertEqual(got["plans"][0]["best"], ["interest", "paid", "interest_saved"])

    def test_a_plan_from_standard_input(self):
        with open(FILES["monthly"], "rb") as f:
            p = subprocess.run([CALC, "--us", "compare", FILES["base"], "-"], stdin=f, capture_output=True,
                               env=dict(os.environ, LC_ALL="C", LANG="C"), timeout=60)
        self.assertEqual(p.returncode, 0, p.stderr)
        self.assertEqual(p.stdout.decode(), run("--us", "compare", FILES["base"], FILES["monthly"])[1])
        rc, out, err = run("compare", "-", "-")
        self.assertEqual((rc, out), (64, ""))


class Refusals(unittest.TestCase):
    def test_a_bad_file_is_refused_naming_it(self):
        bad = plan_file("bad-month", plan("x", extra=[{"every": "year", "amount": "1", "month": 13, "from": 2027}]))
        # Read well, but cannot be computed: an event past the term.
        outside = plan_file("outside", plan("y", extra=[{"every": "once", "amount": "10", "payment": 400}]))
        missing = os.path.join(TMP, "gone.qmplan")
        broken = plan_file("broken", '{"format": "quillmere-plan", "version": 1, "loan": {')
        for files, named, place in [
            ([FILES["base"], bad], bad, "extra[0].month"),
            ([bad, FILES["base"], FILES["recast"]], bad, "extra[0].month"),
            ([FILES["base"], FILES["recast"], broken], broken, "line 1"),
            ([missing, FILES["base"]], missing, ""),
            ([FILES["recast"], outside], outside, "extra[0].payment"),
        ]:
            with self.subTest(named=os.path.basename(named)):
                for options in ([], ["--json"]):
                    rc, out, err = run(*options, "compare", *files)
                    self.assertEqual(rc, 65, err)
                    self.assertIn(named, err)
                    self.assertIn(place, err)
                    self.assertEqual(len(err.strip().splitlines()), 1)
                    if not options:
                        self.assertEqual(out, "")
                        continue
                    # A script reading stdout learns the same.
                    error = json.loads(out)["error"]
                    self.assertEqual((error["kind"], error["file"]), ("error", named))
                    self.assertEqual("quillmere-calc: " + error["text"], err.strip())
                    self.assertEqual(error["field"], place if place and not place.startswith("line") else None)

    def test_usage_errors(self):
        f = FILES["base"]
        for args in (["compare"], ["compare", f], ["compare", f, f, f, f, f], ["--without", "compare", f, f],
                     ["--schedule", "compare", f, f], ["--list", "compare", f, f],
                     ["--reference", "3", "compare", f, f], ["--reference=0", "compare", f, f],
                     ["compare", f, f, "--reference"], ["--reference", "1", "plan", f]):
            with self.subTest(args=args):
                rc, out, err = run(*args)
                self.assertEqual(rc, 64, err)
                self.assertEqual(out, "")
                self.assertIn("quillmere-calc:", err)


if __name__ == "__main__":
    unittest.main()
