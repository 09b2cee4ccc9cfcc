#!/usr/bin/env python3
"""Checks the translations against the texts the sources mark.

Extracts the marked texts afresh with xgettext and fails when the template
po/quillmere.pot differs from them, when a language lacks an entry, has one
unfinished or fuzzy, or when a translation's placeholders (%s, %1$s, ...)
differ from its source's. With --update it rewrites the template and merges
it into every language instead (new entries then show up as unfinished).
"""
import argparse
import os
import re
import subprocess
import sys
import tempfile

LAYERS = ("loan", "core", "plan", "screens", "frame", "app", "cli")
XGETTEXT_OPTIONS = [
    "--from-code=UTF-8", "--language=C++", "--keyword=N_", "--keyword=tx", "--keyword=txf:1",
    "--keyword=qtx", "--keyword=Say:1", "--flag=Say:1:c-format", "--keyword=SayIn:1c,2", "--flag=SayIn:2:c-format", "--keyword=NC_:1c,2", "--flag=txf:1:c-format", "--add-comments=TRANSLATORS:", "--sort-by-file",
    "--package-name=quillmere", "--msgid-bugs-address=", "--omit-header",
]
PLACEHOLDER = re.compile(r"%(?:(\d+)\$)?([s%])")


def sources(root):
    found = []
    for layer in LAYERS:
        for folder, _, files in os.walk(os.path.join(root, layer)):
            found += [os.path.relpath(os.path.join(folder, f), root)
                      for f in files if f.endswith((".cpp", ".h"))]
    return sorted(found)


def unquote(text):
    return bytes(text, "utf-8").decode("unicode_escape").encode("latin-1").decode("utf-8")


def parse(path):
    """msgid -> (msgstr, flags) of the live entries (obsolete ones are skipped)."""
    entries, flags, field, values = {}, set(), None, {}

    def close():
        nonlocal flags, values, field
        if "msgid" in values and values["msgid"]:
            key = values["msgid"] if "msgctxt" not in values else values["msgctxt"] + "\x04" + values["msgid"]
            entries[key] = (values.get("msgstr", ""), flags)
        flags, values, field = set(), {}, None

    with open(path, encoding="utf-8") as f:
        for line in f:
            line = line.rstrip("\n")
            if not line.strip():
                close()
            elif line.startswith("#~"):
                continue
            elif line.startswith("#,"):
                if "msgid" in values:
                    close()
                flags |= {x.strip() for x in line[2:].split(",")}
            elif line.startswith("#"):
                if "msgid" in values:
                    close()
            elif line.startswith(("msgid ", "msgstr ", "msgctxt ")):
                field, rest = line.split(" ", 1)
                values[field] = unquote(rest.strip()[1:-1])
            elif line.startswith('"') and field:
                values[field] += unquote(line[1:-1])
    close()
    return entries


def placeholders(text):
    """The arguments a template uses, by position; %% is no argument."""
    used, nxt = [], 0
    for number, kind in PLACEHOLDER.findall(text):
        if kind == "%":
            continue
        if number:
            used.append(int(number))
        else:
            nxt += 1
            used.append(nxt)
    return sorted(used)


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--source-dir", required=True)
    ap.add_argument("--xgettext", default="xgettext")
    ap.add_argument("--msgfmt", default="msgfmt")
    ap.add_argument("--update", action="store_true")
    a = ap.parse_args()
    root = a.source_dir
    po_dir = os.path.join(root, "po")
    template = os.path.join(po_dir, "quillmere.pot")
    with open(os.path.join(po_dir, "LINGUAS")) as f:
        languages = [l.strip() for l in f if l.strip() and not l.startswith("#")]

    with tempfile.TemporaryDirectory() as tmp:
        fresh = os.path.join(tmp, "quillmere.pot")
        subprocess.run([a.xgettext, *XGETTEXT_OPTIONS, "-o", fresh, *sources(root)], cwd=root, check=True)
        if a.update:
            os.replace(fresh, template)
            for lang in languages:
                subprocess.run(["msgmerge", "--quiet", "--update", "--backup=none", "--no-fuzzy-matching",
                                os.path.join(po_dir, lang + ".po"), template], check=True)
            return 0
        extracted = parse(fresh)

    problems = []
    checked_in = parse(template)
    for msgid in sorted(set(extracted) - set(checked_in)):
        problems.append(f"quillmere.pot: no entry for {msgid!r} (run check_translations.py --update)")
    for msgid in sorted(set(checked_in) - set(extracted)):
        problems.append(f"quillmere.pot: {msgid!r} is no longer in the sources (run check_translations.py --update)")

    for lang in languages:
        path = os.path.join(po_dir, lang + ".po")
        entries = parse(path)
        for msgid in extracted:
            if msgid not in entries:
                problems.append(f"{lang}.po: no translation of {msgid!r}")
                continue
            msgstr, flags = entries[msgid]
            if "fuzzy" in flags:
                problems.append(f"{lang}.po: fuzzy translation of {msgid!r}")
            elif not msgstr:
                problems.append(f"{lang}.po: unfinished translation of {msgid!r}")
            elif placeholders(msgstr) != placeholders(msgid) and "no-c-format" not in extracted[msgid][1]:
                problems.append(f"{lang}.po: the placeholders of {msgstr!r} differ from those of {msgid!r}")
        check = subprocess.run([a.msgfmt, "--check", "-o", os.devnull, path], capture_output=True, text=True)
        if check.returncode != 0:
            problems.append(f"{lang}.po: msgfmt --check fails:\n{check.stderr}")

    for p in problems:
        print(p)
    print(f"{len(extracted)} texts, {len(languages)} languages: "
          f"{'complete' if not problems else str(len(problems)) + ' problems'}")
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
