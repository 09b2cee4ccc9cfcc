#!/usr/bin/python3
"""Every message of the plan commands in German and French: each kind of
refusal of a plan file or a plan (plan), Compare with and without insurance,
and the messages only the lender's whole cents give (plan, compare,
schedule), run under de_DE.UTF-8 and fr_FR.UTF-8 with LANGUAGE unset. None
may keep an English word of its message; the file name, the key path and the
file's own words in quotes stay as they are. Figures are in the regional
format."""
import atexit
import json
import os
import re
import shutil
import subprocess
import sys
import tempfile
import unittest

CALC = sys.argv.pop(1) if len(sys.argv) > 1 else os.environ.get("QM_CALC", "build/bin/quillmere-calc")
TMP = tempfile.mkdtemp(prefix="qm-messages-test-")
atexit.register(shutil.rmtree, TMP, True)
LANGUAGES = ("de_DE.UTF-8", "fr_FR.UTF-8")
# Words that are the same in English and in the translation (German "Rate"
# is an instalment, "plus" is German and French too).
SAME = {"quillmere", "calc", "plan", "null", "true", "false", "json", "december", "rate", "plus"}
QUOTED = re.compile(r'"[^"]*"|„[^“]*“|« [^»]* »|«[^»]*»')


def run(*args, locale="C"):
    e = dict(os.environ, LC_ALL=locale, LANG=locale)
    e.pop("LANGUAGE", None)
    p = subprocess.run([CALC, *args], capture_output=True, env=e, timeout=60)
    return p.returncode, p.stdout.decode(), p.stderr.decode()


def plan_file(name, doc):
    path = os.path.join(TMP, name + ".qmplan")
    data = doc if isinstance(doc, str) else json.dumps(doc)
    with open(path, "w", encoding="utf-8") as f:
        f.write(data)
    return path


def plan(amount="200000", rate="4.5", term=360, first="2026-01", **more):
    doc = {"format": "quillmere-plan", "version": 1,
           "loan": {"amount": amount, "rate": rate, "term": term, "first_payment": first}}
    doc.update(more)
    return doc


def installed(locale):
    out = subprocess.run(["locale", "-a"], capture_output=True, text=True).stdout.split()
    return locale.replace("UTF-8", "utf8") in out


def words(text, keep):
    """The words of a message, leaving out what stays as it is."""
    for k in sorted(filter(None, keep), key=len, reverse=True):
        text = text.replace(k, " ")
    text = QUOTED.sub(" ", text)
    return {w.lower() for w in re.findall(r"[^\W\d_]{3,}", text)} - SAME


def adjustable(**more):
    a = {"first_change": 61, "every": 12, "index": ["4"], "margin": "2"}
    a.update(more)
    return {"adjustable": a}


def once(payment, **more):
    return dict({"every": "once", "amount": "5", "payment": payment}, **more)


# Each kind of refusal: the file reader's, then the plan's.
REFUSALS = [
    ("cut short", '{"format": "quillmere-plan",\n "version": 1, "loan": {'),
    ("not JSON", "hello"),
    ("duplicate key", '{"format": "quillmere-plan", "version": 1, "version": 1}'),
    ("nested too deep", plan(extra=[[[1]]])),
    ("not an object", "[]"),
    ("unknown key", plan(colour="blue")),
    ("missing loan", {"format": "quillmere-plan", "version": 1}),
    ("format not a string", dict(plan(), format=1)),
    ("term as text", plan(term="360")),
    ("term past its range", plan(term=601)),
    ("term too large", plan(term=10 ** 30)),
    ("term too large for 64 bits", plan(term=2 ** 63)),
    ("year too small", plan(extra=[{"every": "year", "amount": "5", "month": 3, "from": -10 ** 30}])),
    ("recast not true or false", plan(extra=[once(5, recast="yes")])),
    ("amount of a wrong type", plan(amount=True)),
    ("amount not a decimal", plan(amount="12,5")),
    ("extras not an array", plan(extra={})),
    ("unknown kind", plan(extra=[{"every": "fortnight"}])),
    ("wrong format", dict(plan(), format="other")),
    ("newer version", dict(plan(), version=2)),
    ("month not a month", plan(first="2026-13")),
    ("empty index", plan(**adjustable(index=[]))),
    ("amount past the limit", plan(amount="100000000")),
    ("negative amount", plan(amount="-5")),
    ("zero amount", plan(amount="0")),
    ("zero rate", plan(rate="0")),
    ("rate past the limit", plan(rate="50.5")),
    ("rate too small for a payment", plan(rate="1e-30")),
    ("margin with too many digits", plan(**adjustable(margin="1234567890123456789012"))),
    ("rate with too many digits", plan(rate="4.1234567890123456789", **adjustable())),
    ("payments past December 9999", plan(first="9999-01")),
    ("too many events", plan(extra=[once(1)] * 1001)),
    ("two weeks twice", plan(extra=[{"every": "two-weeks"}, {"every": "two-weeks"}])),
    ("monthly from past the term", plan(extra=[{"every": "month", "amount": "5", "from": 1},
                                               {"every": "month", "amount": "5", "from": 400}])),
    ("monthly to before from", plan(extra=[{"every": "month", "amount": "5", "from": 9, "to": 3}])),
    ("yearly to before from", plan(extra=[{"every": "year", "amount": "5", "month": 3, "from": 2030, "to": 2029}])),
    ("yearly outside the term", plan(extra=[{"every": "year", "amount": "5", "month": 3, "from": 2080}])),
    ("once past the term", plan(extra=[once(361)])),
    ("recast at the last payment", plan(extra=[once(360, recast=True)])),
    ("adjustable with rate changes", plan(rate_changes=[{"payment": 5, "rate": "5"}], **adjustable())),
    ("rate change past the term", plan(rate_changes=[{"payment": 400, "rate": "5"}])),
    ("rate change not a decimal", plan(rate_changes=[{"payment": 4, "rate": "five"}])),
    ("two rate changes at a payment", plan(rate_changes=[{"payment": 5, "rate": "5"}, {"payment": 5, "rate": "6"}])),
    ("first change past the term", plan(**adjustable(first_change=400))),
    ("changes too far apart", plan(**adjustable(every=700))),
    ("negative cap", plan(**adjustable(first_cap="-1"))),
    ("rounding step zero", plan(**adjustable(round_to="0"))),
    ("floor above the ceiling", plan(**adjustable(lifetime_cap="1", floor="6"))),
    ("adjusted rate past the limit", plan(**adjustable(index=["60"]))),
    ("no property value", plan(insurance={"property_value": "0", "monthly": "50"})),
    ("negative premium", plan(insurance={"property_value": "250000", "monthly": "-1"})),
    ("never paid off with the extras", plan(extra=[{"every": "month", "amount": "-1000", "from": 1}])),
]

# A loan whose exact payment barely covers the first month's interest: in
# whole cents it never does.
LENDER_ONLY = plan(amount="1000000", rate="50", term=600)


class Messages(unittest.TestCase):
    def setUp(self):
        if not all(installed(lang) for lang in LANGUAGES):
            self.skipTest("de_DE and fr_FR are not generated (scripts/install-deps.sh test does it)")

    def assertTranslated(self, args, keep=(), status=None):
        """The English run's words are all gone from the German and French runs."""
        rc, out, err = run(*args)
        if status is not None:
            self.assertEqual(rc, status, err)
        english = words(out + err, keep)
        self.assertTrue(english, out + err)
        for lang in LANGUAGES:
            with self.subTest(language=lang):
                rc_there, out_there, err_there = run(*args, locale=lang)
                self.assertEqual(rc_there, rc, err_there)
                left = english & words(out_there + err_there, keep)
                self.assertFalse(left, f"English words {sorted(left)} in: {out_there + err_there}")
        return err

    def test_every_refusal_in_german_and_french(self):
        for name, doc in REFUSALS:
            with self.subTest(case=name):
                path = plan_file(name.replace(" ", "_"), doc)
                rc, out, _ = run("--json", "plan", path)
                self.assertEqual(rc, 65, out)
                field = json.loads(out)["error"]["field"] or ""
                self.assertTranslated(["plan", path], keep=[path, field], status=65)

    def test_limits_in_the_regional_format(self):
        for doc, us, de, fr in [
                (plan(amount="100000000"), "99,999,999", "99.999.999", "99 999 999"),
                (plan(extra=[{"every": "month", "amount": "5", "from": 0}]), "100,000", "100.000", "100 000"),
                (plan(extra=[once(5)] * 1001), "1,000", "1.000", "1 000")]:
            path = plan_file("limit", doc)
            self.assertIn(us, run("plan", path)[2])
            self.assertIn(de, run("plan", path, locale="de_DE.UTF-8")[2])
            # French groups with a (narrow) no-break space.
            self.assertIn(fr, re.sub(r"[\u00a0\u202f]", " ", run("plan", path, locale="fr_FR.UTF-8")[2]))

    def test_damaged_file_and_too_large_say_so(self):
        err = run("plan", plan_file("cut", '{"format": "quillmere-plan",\n "version": 1, "loan": {'))[2]
        self.assertRegex(err, r"cut\.qmplan: line 2, column \d+: the file is damaged or not a plan file\n")
        err = run("plan", plan_file("huge", plan(term=10 ** 30)))[2]
        self.assertIn("loan.term: is too large: it must be 1 to 600", err)

    def test_compare_with_and_without_insurance(self):
        insured = plan_file("insured", plan(insurance={"property_value": "250000", "monthly": "95"}))
        bare = plan_file("bare", plan(extra=[{"every": "month", "amount": "100", "from": 1}]))
        other = plan_file("other", plan(rate="5"))
        for files in ([insured, bare], [bare, other]):
            with self.subTest(files=[os.path.basename(f) for f in files]):
                rc, out, err = run("compare", *files)
                self.assertEqual(rc, 0, err)
                self.assertIn("\tnone", out)
                for lang, none in (("de_DE.UTF-8", "keine"), ("fr_FR.UTF-8", "aucune")):
                    rc, there, _ = run("compare", *files, locale=lang)
                    self.assertEqual(rc, 0)
                    cells = [c for line in there.splitlines() for c in line.split("\t")[1:]]
                    self.assertNotIn("none", cells)
                    self.assertIn(none, cells)

    def test_messages_only_the_lenders_cents_give(self):
        path = plan_file("lender_only", LENDER_ONLY)
        self.assertEqual(run("plan", path)[0], 0)
        self.assertTranslated(["--cents", "plan", path], keep=[path, "loan"], status=65)
        self.assertTranslated(["--cents", "compare", path, plan_file("good", plan())], keep=[path, "loan"], status=65)
        err = self.assertTranslated(["--cents", "--without", "schedule", "prepay-summary", "LnBal=1000000", "AnnRte=50",
                                     "Trm=50"], status=1)
        self.assertIn("each month's interest takes the whole payment", err)


if __name__ == "__main__":
    unittest.main()
