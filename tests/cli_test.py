#!/usr/bin/python3
"""quillmere-calc driven as a user drives it: output shapes, exit codes, usage errors."""
import json
import os
import re
import subprocess
import sys
import unittest

CALC = sys.argv.pop(1) if len(sys.argv) > 1 else os.environ.get("QM_CALC", "build/bin/quillmere-calc")


def run(*args, env=None):
    e = dict(os.environ, LC_ALL="C", LANG="C")
    e.update(env or {})
    p = subprocess.run([CALC, *args], capture_output=True, text=True, env=e, timeout=60)
    return p.returncode, p.stdout, p.stderr


class PlainOutput(unittest.TestCase):
    def test_selling_defaults(self):
        rc, out, err = run("--us", "selling")
        self.assertEqual(rc, 0, err)
        self.assertEqual(out, "oesp\t$180,000.00\ncomm\t$12,600.00\npoc\t$126,100.00\nnet\t$41,300.00\n")

    def test_warning_line_and_status(self):
        rc, out, _ = run("--us", "selling", "esp=0")
        self.assertEqual((rc, out), (1, "!warning\tEstimated Selling Price must be greater than 0\n"))

    def test_fault_keeps_earlier_writes_and_ends_with_a_full_stop(self):
        rc, out, _ = run("--us", "selling", "rec=1e4931")
        self.assertEqual((rc, out), (2, "oesp\t$180,000.00\n!error\tFloating point overflow.\n"))

    def test_text_is_everything_after_the_first_equals_sign(self):
        self.assertEqual(run("--us", "selling", "esp=   90000")[0], 0)
        rc, out, _ = run("--us", "selling", "esp=9=0")
        self.assertEqual(rc, 1)
        self.assertIn("Please check your input.", out)
        self.assertEqual(run("--us", "selling", "lf=")[0], 1)

    def test_system_settings_without_us(self):
        rc, out, _ = run("selling")
        self.assertEqual(rc, 0)
        self.assertIn("oesp\t180,000.00\n", out)  # the C locale has no currency symbol
        rc, out, _ = run("selling", env={"LC_ALL": "de_DE.UTF-8"})
        if "\u20ac" in out:  # only where the locale is generated
            self.assertIn("oesp\t180.000,00 \u20ac\n", out)
            self.assertEqual(run("selling", "rec=7,5", env={"LC_ALL": "de_DE.UTF-8"})[0], 0)


def installed(locale):
    out = subprocess.run(["locale", "-a"], capture_output=True, text=True).stdout.split()
    return locale.replace("UTF-8", "utf8") in out


class Language(unittest.TestCase):
    """Messages and the words a screen writes follow the messages locale; keys,
    labels and JSON names stay English; --us is English with US settings."""

    CASES = [
        # env, arguments, expected output (words from po/*.po, figures by hand)
        ({"LC_ALL": "de_DE.UTF-8"}, ["selling", "esp=0"],
         "!warning\tDer geschätzte Verkaufspreis muss größer als 0 sein\n"),
        ({"LC_ALL": "fr_FR.UTF-8"}, ["selling", "esp=0"],
         "!warning\tLe prix de vente estimé doit être supérieur à 0\n"),
        ({"LC_ALL": "de_DE.UTF-8"}, ["prepay-summary", "LnBal=100000000"],
         "!warning\tDer Darlehensbetrag ist auf 99.999.999 \u20ac begrenzt\n"),
        ({"LC_ALL": "de_DE.UTF-8"}, ["--us", "prepay-summary", "LnBal=100000000"],
         "!warning\tLoan Amount limit is $99,999,999\n"),
        # English texts, German regional settings: the figure is still German
        ({"LC_ALL": "", "LANG": "de_DE.UTF-8", "LC_MESSAGES": "C"}, ["prepay-summary", "LnBal=100000000"],
         "!warning\tLoan Amount limit is 99.999.999 \u20ac\n"),
        # LANGUAGE picks among the catalogues once the messages locale is set
        ({"LANG": "de_DE.UTF-8", "LC_ALL": "", "LANGUAGE": "fr"}, ["selling", "esp=0"],
         "!warning\tLe prix de vente estimé doit être supérieur à 0\n"),
        ({"LC_ALL": "de_DE.UTF-8"}, ["selling", "rec=1e4931"],
         "oesp\t180.000,00 \u20ac\n!error\tGleitkommaüberlauf.\n"),
    ]

    def test_messages_follow_the_locale(self):
        if not (installed("de_DE.UTF-8") and installed("fr_FR.UTF-8")):
            self.skipTest("de_DE and fr_FR are not generated (scripts/install-deps.sh test does it)")
        for env, args, expected in self.CASES:
            with self.subTest(env=env, args=args):
                self.assertEqual(run(*args, env=env)[1], expected)

    # Locales not generated on this machine: their language still decides.
    NOT_GENERATED = [
        ({"LC_ALL": "de_AT.UTF-8", "LANGUAGE": ""}, "!warning\tDer geschätzte Verkaufspreis muss größer als 0 sein\n"),
        ({"LC_ALL": "", "LC_MESSAGES": "", "LANG": "fr_CA.UTF-8", "LANGUAGE": ""},
         "!warning\tLe prix de vente estimé doit être supérieur à 0\n"),
        ({"LC_ALL": "", "LANG": "de_CH.UTF-8", "LANGUAGE": "fr"},
         "!warning\tLe prix de vente estimé doit être supérieur à 0\n"),
        ({"LC_ALL": "", "LANG": "de_AT.UTF-8", "LC_MESSAGES": "it_IT.UTF-8", "LANGUAGE": ""},
         "!warning\tEstimated Selling Price must be greater than 0\n"),
    ]

    def test_a_locale_not_generated_still_gives_its_language(self):
        for env, expected in self.NOT_GENERATED:
            names = [v for k, v in env.items() if k != "LANGUAGE" and v]
            if any(installed(n) for n in names):
                continue
            with self.subTest(env=env):
                self.assertEqual(run("selling", "esp=0", env=env)[1], expected)

    def test_help_and_usage_errors_follow_the_language_and_us_keeps_english(self):
        if not installed("de_DE.UTF-8"):
            self.skipTest("de_DE is not generated")
        de = {"LC_ALL": "de_DE.UTF-8", "LANGUAGE": ""}
        self.assertTrue(run("--help", env=de)[1].startswith("Aufruf: quillmere-calc [--us]"))
        self.assertTrue(run("--us", "--help", env=de)[1].startswith("usage: quillmere-calc [--us]"))
        for args, rc, err in (
            (["selling", "nofield=1"], 64,
             "quillmere-calc: Die Maske selling hat kein Feld \u201enofield\u201c (siehe quillmere-calc --help)\n"),
            (["--bogus"], 64, "quillmere-calc: unbekannte Option \u201e--bogus\u201c (siehe quillmere-calc --help)\n"),
            (["--us", "--bogus"], 64, "quillmere-calc: unknown option '--bogus' (see quillmere-calc --help)\n"),
            # after "--" a "--us" is an operand, not the option: the language stays
            (["--", "--us"], 64, "quillmere-calc: unbekannte Maske \u201e--us\u201c (siehe quillmere-calc --help)\n"),
        ):
            with self.subTest(args=args):
                got = run(*args, env=de)
                self.assertEqual((got[0], got[2]), (rc, err))

    def test_an_untranslated_language_stays_english_and_keys_never_change(self):
        rc, out, _ = run("selling", "esp=0", env={"LC_ALL": "en_US.UTF-8"})
        self.assertEqual(out, "!warning\tEstimated Selling Price must be greater than 0\n")
        if not installed("de_DE.UTF-8"):
            self.skipTest("de_DE is not generated")
        _, out, _ = run("--json", "prepay-summary", env={"LC_ALL": "de_DE.UTF-8"})
        doc = json.loads(out)
        self.assertEqual(list(doc), ["screen", "writes", "message"])
        self.assertEqual(doc["writes"][-2], {"label": "NewMm", "text": "Januar"})


class JsonOutput(unittest.TestCase):
    def test_writes_and_null_message(self):
        rc, out, _ = run("--us", "--json", "selling")
        self.assertEqual(rc, 0)
        doc = json.loads(out)
        self.assertEqual(doc["screen"], "selling")
        self.assertEqual(doc["writes"][0], {"label": "oesp", "text": "$180,000.00"})
        self.assertEqual([w["label"] for w in doc["writes"]], ["oesp", "comm", "poc", "net"])
        self.assertIsNone(doc["message"])

    def test_messages(self):
        for args, kind, rc_expected in ((["esp=-5"], "warning", 1), (["rec=1e4931"], "error", 2)):
            rc, out, _ = run("--json", "--us", "selling", *args)
            self.assertEqual(rc, rc_expected)
            self.assertEqual(json.loads(out)["message"]["kind"], kind)

    def test_every_screen_gives_valid_json(self):
        _, listing, _ = run("--list")
        for line in listing.splitlines():
            screen = line.split("\t")[0]
            rc, out, err = run("--json", screen)
            self.assertIn(rc, (0, 1, 2), err)
            json.loads(out)


class Usage(unittest.TestCase):
    def assertUsage(self, *args):
        rc, out, err = run(*args)
        self.assertEqual(rc, 64, (args, out, err))
        self.assertEqual(out, "")
        self.assertEqual(len(err.strip().splitlines()), 1, err)

    def test_usage_errors(self):
        self.assertUsage("nosuch")
        self.assertUsage("selling", "esp")
        self.assertUsage("selling", "ESP=5")  # names are case-sensitive
        self.assertUsage("selling", "net=5")  # a result label is no field
        self.assertUsage("--bogus", "selling")
        self.assertUsage("--list", "nosuch")

    def test_no_arguments_print_the_usage_on_stderr(self):
        rc, out, err = run()
        self.assertEqual((rc, out), (64, ""))
        self.assertIn("usage: quillmere-calc [--us] [--json] SCREEN [FIELD=TEXT]...", err)
        # The screens come from the program itself, every one of them.
        _, listing, _ = run("--list")
        screens = [line.split("\t")[0] for line in listing.splitlines()]
        self.assertGreaterEqual(len(screens), 5)
        for screen in screens:
            self.assertIn(screen, err)

    def test_a_field_named_twice_is_a_usage_error(self):
        self.assertUsage("--us", "qualify", "CCI=y", "CCI=n")
        self.assertUsage("selling", "esp=1", "rec=2", "esp=1")

    def test_options_after_the_screen_name(self):
        self.assertEqual(run("selling", "--us", "esp=90000"), run("--us", "selling", "esp=90000"))
        rc, out, _ = run("selling", "esp=0", "--json", "--us")
        self.assertEqual(rc, 1)
        self.assertEqual(json.loads(out)["message"]["field"], "esp")
        self.assertEqual(run("--list", "selling", "--json"), run("--json", "--list", "selling"))
        # After "--" an argument is never an option.
        self.assertUsage("--us", "--", "--json")

    def test_version(self):
        rc, out, err = run("--version")
        self.assertEqual((rc, err), (0, ""))
        self.assertRegex(out, r"^quillmere-calc \(Quillmere\) \d+\.\d+\.\d+\n$")

    def test_help_and_list(self):
        rc, out, _ = run("--help")
        self.assertEqual(rc, 0)
        self.assertIn("quillmere-calc [--us] [--json] SCREEN [FIELD=TEXT]...", out)
        rc, out, _ = run("--list")
        self.assertEqual(rc, 0)
        self.assertIn("selling\tSelling\n", out)
        rc, out, _ = run("--list", "selling")
        self.assertEqual(rc, 0)
        self.assertEqual(out.splitlines()[0], "esp\tinteger\t9\t180000")
        self.assertIn("rec\treal\t0\t7", out.splitlines())


class ListJson(unittest.TestCase):
    def test_screens(self):
        rc, out, _ = run("--list", "--json")
        self.assertEqual(rc, 0)
        _, listing, _ = run("--list")
        doc = json.loads(out)
        self.assertEqual([[s["id"], s["title"]] for s in doc["screens"]],
                         [line.split("\t") for line in listing.splitlines()])

    def test_every_screens_fields(self):
        _, listing, _ = run("--list")
        for line in listing.splitlines():
            screen = line.split("\t")[0]
            rc, out, err = run("--json", "--list", screen)
            self.assertEqual(rc, 0, err)
            doc = json.loads(out)
            self.assertEqual(doc["screen"], screen)
            _, plain, _ = run("--list", screen)
            self.assertEqual([[f["name"], f["kind"], str(f["maxLength"]), f["default"]] for f in doc["fields"]],
                             [row.split("\t") for row in plain.splitlines()])
            for f in doc["fields"]:
                self.assertTrue(f["caption"], (screen, f))
        _, out, _ = run("--json", "--list", "selling")
        self.assertEqual(json.loads(out)["fields"][0],
                         {"name": "esp", "kind": "integer", "maxLength": 9, "default": "180000",
                          "caption": "Estimated selling price"})


class Answers(unittest.TestCase):
    def test_a_dollar_sign_is_not_a_number(self):
        rc, out, _ = run("--us", "selling", "esp=$180000")
        self.assertEqual(rc, 1)
        self.assertEqual(out.splitlines()[-1], "!warning\tPlease check your input. All fields must be numeric. "
                         "Estimated Selling Price must be greater than 0. The Agents commission percent can include "
                         "a decimal but NOT a percent sign.")
        self.assertEqual(len(out.splitlines()), 1)

    def test_capital_answers(self):
        for screen, field in (("qualify", "CCI"), ("refinance", "ccind"), ("refinance", "coli")):
            for capital in "YN":
                self.assertEqual(run("--us", screen, f"{field}={capital}"),
                                 run("--us", screen, f"{field}={capital.lower()}"), (screen, field))


def has_locale(name):
    out = subprocess.run(["locale", "-a"], capture_output=True, text=True).stdout.split()
    return name.replace("UTF-8", "utf8") in out


class RegionalDefaults(unittest.TestCase):
    def test_untouched_defaults_compute_under_comma_locales(self):
        _, listing, _ = run("--list")
        screens = [line.split("\t")[0] for line in listing.splitlines()]
        for locale, thousands in (("de_DE.UTF-8", "."), ("fr_FR.UTF-8", "\u202f")):
            if not has_locale(locale):
                continue
            env = {"LC_ALL": locale}
            for screen in screens:
                rc_us, us, _ = run(screen, env={"LC_ALL": "en_US.UTF-8"} if has_locale("en_US.UTF-8") else None)
                rc, out, err = run(screen, env=env)
                self.assertEqual(rc, rc_us, (locale, screen, out, err))
                self.assertNotIn("Please check your input", out)
                # The same figures: only the separators and the currency symbol differ.
                def figures(text):
                    return [re.sub(r"[^0-9]", "", line.split("\t")[1]) for line in text.splitlines()]
                self.assertEqual(figures(out), figures(us), (locale, screen))
            _, fields, _ = run("--list", "qualify", env=env)
            self.assertIn("Rate\treal\t6\t8,5", fields.splitlines())


class Output(unittest.TestCase):
    def test_a_failed_write_is_not_an_arithmetic_fault(self):
        if not os.path.exists("/dev/full"):
            self.skipTest("no /dev/full")
        for args in (["--us", "selling"], ["--us", "selling", "esp=0"], ["--list"], ["--help"]):
            with open("/dev/full", "w") as full:
                p = subprocess.run([CALC, *args], stdout=full, stderr=subprocess.PIPE, text=True, timeout=60)
            self.assertEqual(p.returncode, 74, args)
            self.assertIn("could not be written", p.stderr)


if __name__ == "__main__":
    unittest.main(verbosity=2)
