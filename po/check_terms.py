#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""Checks that each catalog uses the words its language's table in po/terms.md chose.

  check_terms.py TERMS.md LINGUAS

Reads the languages from LINGUAS and the catalog po/LANG.po of each from the folder LINGUAS is
in, and the manual pages' catalog po/man/LANG.po of each that has one. TERMS.md has, for every one of those languages, a section headed `## LANG — Native name`
with one table `| Term | Chosen | Never |` holding a row for each term of TERMS; a cell lists its
words separated by ` / `, and `—` in Never stands for none.

A message names a term when its English (msgid or msgid_plural) holds it:

- an ordinary term ("cam", "bucket tappet") as whole words in any case, an English plural
  ("settings") included and a space and a hyphen taken as the same ("valve-lift settings");
- a key ("Escape", "Up", "Home") only as a whole word capitalised as the key is, and only
  where it is used as a key: not in a title ("Set Up the Program": every word but the small
  ones capitalised), and not as the first word of a sentence unless "or", "and", a comma or
  the end of the message follows it ("Up or Down", "Escape or a double-click", "Space"). So
  "set up", "Set Up the Program" and "Up to three" name no key.

Every translation of such a message (each plural form) must hold one of the term's Chosen
words and none of its Never words. A Chosen word may be a stem or a part of a compound
("Nocken" in "Nockenwinkel"); a Never word counts only as a whole word where it starts or ends
with a letter of a script with capitals ("Nocke" is not in "Nocken"; "دافع" is in "والدافع").
Key words keep their capitals and are whole words both ways ("Esc" is not in "Escape"); the
words of other terms match in any case.

Prints each fault as `LANG: term "TERM": message "...": what` and exits with 1 when there is
one.
"""

import os
import re
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from check_catalogs import read_catalog  # noqa: E402

TERMS = ["cam", "roller", "bucket tappet", "poppet valve", "valve lift", "lift setting", "seat",
         "control block", "Escape", "Space", "Up", "Down", "Home", "End", "double-click",
         "pointer"]
KEYS = {"Escape", "Space", "Up", "Down", "Home", "End"}
NONE = "—"
SECTION = re.compile(r"^##\s+(\S+)\s+—\s+(\S.*?)\s*$")


def cased_letter(c):
    return c.isalpha() and c.lower() != c.upper()


def read_terms(path):
    """{language: {term: (chosen, never)}} and the faults of the file itself."""
    sections, faults = {}, []
    language = None
    with open(path, encoding="utf-8") as lines:
        for number, line in enumerate(lines, 1):
            line = line.strip()
            heading = SECTION.match(line)
            if heading:
                language = heading.group(1)
                if language in sections:
                    faults.append("%s: a second section in %s (line %d)" % (
                        language, os.path.basename(path), number))
                sections[language] = {}
                continue
            if line.startswith("#"):
                language = None
                continue
            if language is None or not line.startswith("|"):
                continue
            cells = [cell.strip() for cell in line.strip("|").split("|")]
            if len(cells) != 3:
                faults.append("%s: line %d of %s is a row of %d cells, not 3" % (
                    language, number, os.path.basename(path), len(cells)))
                continue
            term, chosen, never = cells
            if term == "Term" or set(term) <= set("-: "):
                continue
            if term not in TERMS:
                faults.append('%s: term "%s": a row for no term the check knows (line %d)' % (
                    language, term, number))
                continue
            if term in sections[language]:
                faults.append('%s: term "%s": a second row (line %d)' % (language, term, number))
            chosen = [w.strip() for w in chosen.split(" / ") if w.strip() and w.strip() != NONE]
            never = [w.strip() for w in never.split(" / ") if w.strip() and w.strip() != NONE]
            if not chosen:
                faults.append('%s: term "%s": no Chosen word (line %d)' % (language, term, number))
            sections[language][term] = (chosen, never)
    return sections, faults


def term_pattern(term):
    """The term in English text: whole words, a space or a hyphen between them alike; an
    ordinary term in any case and with an English plural ending, a key exactly."""
    words = [re.escape(w) for w in re.split(r"[ -]", term)]
    body = r"[ -]".join(words)
    if term in KEYS:
        return re.compile(r"(?<![\w-])" + body + r"(?![\w-])")
    return re.compile(r"(?<!\w)" + body + r"(?:s|es)?(?!\w)", re.IGNORECASE)


SMALL_WORDS = {"a", "an", "the", "and", "or", "nor", "but", "of", "to", "in", "on", "at", "by",
               "for", "with", "from", "as", "per", "via"}


def title_case(english):
    """Whether the text is a title ("Open with the Lift Diagram", "Set Up the Program"): two
    or more words, all but the small ones capitalised, and not all of them key names."""
    words = [w for w in re.findall(r"[A-Za-z][\w'-]*", english) if w.lower() not in SMALL_WORDS]
    return len(words) >= 2 and all(w[0].isupper() for w in words) and \
        any(w not in KEYS for w in words)


def names_term(term, english):
    """Whether the English text names the term (a key only where it is used as a key)."""
    found_any = term_pattern(term).finditer(english)
    if term not in KEYS:
        return any(True for _ in found_any)
    if title_case(english):
        return False
    for found in found_any:
        before, after = english[:found.start()], english[found.end():]
        # The first word of a sentence is capitalised anyway: a key there only when it names
        # keys ("Up or Down", "Escape or a double-click") or is the whole message ("Space").
        starts_sentence = before.strip() == "" or re.search(r"[.!?]\s+$", before)
        if starts_sentence and not (after.strip() == "" or re.match(r"(?:,| or\b| and\b)", after)):
            continue
        return True
    return False


def holds(word, text, key, whole):
    """Whether the text holds the word: in any case unless it is a key's; where whole is
    asked for, as a whole word at an edge that is a letter of a script with capitals (only
    such a letter next to it makes it part of a longer word: Arabic's joined words and
    Chinese and Japanese, which run on without spaces, have none)."""
    flags = 0 if key else re.IGNORECASE
    open_start = not (whole and cased_letter(word[0]))
    open_end = not (whole and cased_letter(word[-1]))
    for found in re.finditer(re.escape(word), text, flags):
        a, b = found.start(), found.end()
        if (open_start or a == 0 or not cased_letter(text[a - 1])) and \
                (open_end or b == len(text) or not cased_letter(text[b])):
            return True
    return False


def shown(message):
    return message if len(message) <= 50 else message[:50] + "…"


def check(terms_path, linguas_path):
    """The faults found, as lines of text."""
    sections, faults = read_terms(terms_path)
    with open(linguas_path, encoding="utf-8") as lines:
        languages = [w for line in lines if not line.lstrip().startswith("#") for w in line.split()]
    folder = os.path.dirname(os.path.abspath(linguas_path))
    for language in languages:
        if language not in sections:
            faults.append('%s: no section "## %s — ..." in %s' % (
                language, language, os.path.basename(terms_path)))
            continue
        table = sections[language]
        for term in TERMS:
            if term not in table:
                faults.append('%s: term "%s": no row in its section' % (language, term))
        path = os.path.join(folder, language + ".po")
        if not os.path.exists(path):
            faults.append("%s: no catalog %s" % (language, path))
            continue
        faults += check_catalog(path, language, table)
        pages = os.path.join(folder, "man", language + ".po")
        if os.path.exists(pages):
            faults += check_catalog(pages, language + " (manual pages)", table)
    return faults


def check_catalog(path, language, table):
    """The faults of one catalog against its language's table."""
    faults = []
    for entry in read_catalog(path):
        if entry["msgid"] == "":
            continue
        english = [entry["msgid"]] + ([entry["msgid_plural"]] if entry["msgid_plural"] else [])
        for term, (chosen, never) in table.items():
            if not any(names_term(term, text) for text in english):
                continue
            key = term in KEYS
            for form, translation in enumerate(entry["msgstr"]):
                if not translation:
                    continue
                which = "" if len(entry["msgstr"]) == 1 else "form %d " % form
                where = '%s: term "%s": message "%s": %s' % (
                    language, term, shown(entry["msgid"]), which)
                if chosen and not any(holds(w, translation, key, whole=key) for w in chosen):
                    faults.append(where + "holds none of " + " / ".join(chosen))
                for word in never:
                    if holds(word, translation, key, whole=True):
                        faults.append(where + 'holds "%s", a word it must never use' % word)
    return faults


def main():
    if len(sys.argv) != 3:
        print(__doc__.strip(), file=sys.stderr)
        return 2
    faults = check(sys.argv[1], sys.argv[2])
    for line in faults:
        print(line)
    if not faults:
        print("every catalog uses the words of its table in %s" % os.path.basename(sys.argv[1]))
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())
