#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""Checks the manual pages' catalogs (po/man/LANG.po) against their template,
po/man/valvetrain-man.pot, which po4a makes from the pages as built.

  check_man_catalogs.py TEMPLATE.pot LINGUAS

Checks the catalog beside the template of each language of LINGUAS that has one (a language
without one simply has no translated pages), and finds a catalog beside it of a language that
LINGUAS does not name. Each catalog must be:

- complete: msgfmt --check accepts it and counts no fuzzy and no untranslated message; its
  header names its language and says charset=UTF-8;
- in step with the template: exactly its messages;
- true to the pages' markup: each translation has the message's fonts, B<...>, I<...> and
  E<...>, with the same contents, but for a reference to a section (B<LIFT DIAGRAM>), which
  names the section as the catalog translates its heading; and no roff escape (\\&, \\-) the
  message has not;
- keeping what is no prose as it is: the title line's fields, the window's caption (a block
  shown as written), a message of nothing but markup, digits and signs (the synopsis, an
  option's name), and a command line (a page's name, perhaps after NAME=value, then its
  arguments); a NAME line keeps the program's name and the " - " after it;
- in step with the program's catalog po/LANG.po (beside LINGUAS): a message that is one of the
  program's (the table of controls, where the program's `key` is the page's B<key>) is
  translated as the program's catalog translates it.

Prints each fault, naming the language and the message, and exits with 1 when there is one.
"""

import os
import re
import sys
from collections import Counter

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), os.pardir))
from check_catalogs import read_catalog, read_checked  # noqa: E402

MARKUP = re.compile(r"([BIE])<([^<>]*)>")
ESCAPE = re.compile(r"\\(?:\(..|\[[^\]]*\]|[fs*n]\S|.)")
ASSIGNMENT = re.compile(r"[A-Z_][A-Z0-9_]*=\S*$")


def kind(entry):
    """The part of the page a message is, as po4a notes it: "TH", "SH", "Plain text"..."""
    for note in entry["notes"]:
        if note.startswith("type:"):
            return note[len("type:"):].strip()
    return ""


def plain(text):
    """Text as the program's catalogs write it: B<key> as `key`, the other fonts as their
    contents, no zero-width \\&, E<gt> and E<lt> as the signs, runs of spaces as one."""
    text = MARKUP.sub(lambda m: {"B": "`%s`", "I": "%s"}.get(m.group(1), "%s") % (
        {"gt": ">", "lt": "<"}.get(m.group(2), m.group(2)) if m.group(1) == "E" else m.group(2)),
        text)
    return re.sub(r"\s+", " ", text.replace("\\&", "")).strip()


def stays_as_it_is(entry, titles):
    """Whether the message is no prose and every translation keeps it as it is."""
    message = entry["msgid"]
    if kind(entry) == "TH" or (kind(entry) == "Plain text" and "no-wrap" in entry["flags"]):
        return True
    if not re.search(r"[^\W\d_]", MARKUP.sub("", message)):
        return True
    words = message.split()
    while words and ASSIGNMENT.match(words[0]):
        words = words[1:]
    return len(words) >= 2 and words[0] in titles and words[1] != "-"


def check_catalog(path, language, template, program):
    """The faults of one catalog, as lines of text."""
    faults = []

    def fault(text, message=None):
        shown = "" if message is None else ' "%s"' % (
            message[:60] + ("..." if len(message) > 60 else ""))
        faults.append("%s (manual pages):%s %s" % (language, shown, text))

    entries, whole = read_checked(path, language)
    for text in whole:
        fault(text)
    messages = {e["msgid"]: e for e in entries if e["msgid"] != ""}
    for message in template:
        if message not in messages:
            fault("is missing (msgmerge --update the catalog)", message)

    titles = {m for m, e in template.items() if kind(e) == "TH" and re.match(r"[a-z][\w-]*$", m)}
    headings = {m: messages[m]["msgstr"][0] for m, e in template.items()
                if kind(e) == "SH" and m in messages and messages[m]["msgstr"][0]}
    for message, entry in messages.items():
        if message not in template:
            fault("is no message of the template", message)
            continue
        if "fuzzy" in entry["flags"]:
            fault("is fuzzy", message)
        translation = entry["msgstr"][0]
        if not translation:
            continue
        if stays_as_it_is(template[message], titles):
            if translation != message:
                fault("is no prose and stays as it is, not %r" % translation, message)
            continue
        wanted = Counter((font, headings.get(text, text) if font == "B" else text)
                         for font, text in MARKUP.findall(message))
        got = Counter(MARKUP.findall(translation))
        if got != wanted:
            fault("has the markup %s, the message %s" % (
                sorted("%s<%s>" % m for m in got.elements()),
                sorted("%s<%s>" % m for m in wanted.elements())), message)
        extra = set(ESCAPE.findall(translation)) - set(ESCAPE.findall(message))
        if extra:
            fault("has the roff escapes %s, which the message has not" % sorted(extra), message)
        name = re.match(r"(\S+) - ", message)
        if name and name.group(1) in titles and not translation.startswith(name.group(0)):
            fault('is a NAME line: it starts with "%s"' % name.group(0), message)
        ours = program.get(plain(message))
        if ours and plain(translation) != plain(ours):
            fault("is the program's message, which its catalog translates %r" % ours, message)
    return faults


def check(template_path, linguas_path):
    """The faults found, as lines of text, and the number of catalogs checked."""
    faults = []
    with open(linguas_path, encoding="utf-8") as lines:
        languages = [w for line in lines if not line.lstrip().startswith("#") for w in line.split()]
    template = {e["msgid"]: e for e in read_catalog(template_path) if e["msgid"] != ""}
    folder = os.path.dirname(os.path.abspath(template_path))
    program_folder = os.path.dirname(os.path.abspath(linguas_path))
    for name in sorted(os.listdir(folder)):
        if name.endswith(".po") and name[:-len(".po")] not in languages:
            faults.append("%s: a catalog of a language that LINGUAS does not name" % name)
    checked = 0
    for language in languages:
        path = os.path.join(folder, language + ".po")
        if not os.path.exists(path):
            continue
        checked += 1
        program = {}
        program_path = os.path.join(program_folder, language + ".po")
        if os.path.exists(program_path):
            program = {plain(e["msgid"]): e["msgstr"][0] for e in read_catalog(program_path)
                       if e["msgid"] != "" and e["msgid_plural"] is None and e["msgstr"][0]}
        faults += check_catalog(path, language, template, program)
    return faults, checked


def main():
    if len(sys.argv) != 3:
        print(__doc__.strip(), file=sys.stderr)
        return 2
    faults, checked = check(sys.argv[1], sys.argv[2])
    for line in faults:
        print(line)
    if not faults:
        print("%d catalogs of the manual pages complete and in step with the template" % checked)
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())
