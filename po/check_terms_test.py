#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""The terms checker on small catalogs and tables of its own: it passes sound ones and names
each fault, and tells a key used as a key from the same word used otherwise."""

import os
import sys
import tempfile
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import check_terms  # noqa: E402

# Each language's rows: term -> (Chosen, Never) cells; a term left out gets a row of its own.
GERMAN_ROWS = {
    "cam": ("Nocken", "Nocke"),
    "valve lift": ("Ventilhub", "—"),
    "lift setting": ("Hubeinstellung / Ventilhub-Einstellung", "—"),
    "double-click": ("Doppelklick", "Klick"),
    "Escape": ("Esc", "Escape"),
    "Up": ("Pfeiltaste nach oben", "Pfeil nach oben / Oben"),
    "Down": ("Pfeiltaste nach unten / Pfeiltaste nach oben oder unten", "—"),
    "Home": ("Pos1", "Home"),
    "End": ("Ende", "End"),
}
CHINESE_ROWS = {"cam": ("凸轮", "偏心轮"), "Escape": ("Esc 键", "Escape"), "double-click": ("双击", "—")}
ARABIC_ROWS = {"roller": ("بكرة", "—"), "bucket tappet": ("غمّاز كأسي / الغمّاز", "دافع"),
               "Escape": ("Esc", "Escape"), "double-click": ("نقر مزدوج", "—")}


def section(language, name, rows, leave_out=()):
    lines = ["## %s — %s" % (language, name), "", "| Term | Chosen | Never |", "|---|---|---|"]
    for term in check_terms.TERMS:
        if term not in leave_out:
            chosen, never = rows.get(term, ("word-for-" + term, "—"))
            lines.append("| %s | %s | %s |" % (term, chosen, never))
    return "\n".join(lines) + "\n\n"


def catalog(entries):
    """A catalog of (msgid, msgstr) entries; a msgid of a tuple (singular, plural) takes a
    list of forms."""
    text = 'msgid ""\nmsgstr ""\n"Content-Type: text/plain; charset=UTF-8\\n"\n\n'
    for msgid, msgstr in entries:
        if isinstance(msgid, tuple):
            text += 'msgid "%s"\nmsgid_plural "%s"\n' % msgid
            text += "".join('msgstr[%d] "%s"\n' % (i, form) for i, form in enumerate(msgstr))
        else:
            text += 'msgid "%s"\nmsgstr "%s"\n' % (msgid, msgstr)
        text += "\n"
    return text


GERMAN = [
    ("Escape or double-click", "Esc oder Doppelklick"),
    ("Up or Down", "Pfeiltaste nach oben oder unten"),
    ("Home or End", "Pos1 oder Ende"),
    ("Cam angle in degrees", "Nockenwinkel in Grad"),
    (("Cam at %1$d degree.", "Cam at %1$d degrees."), ["Nocken bei %1$d Grad.", "Nocken bei %1$d Grad."]),
    ("switch between three valve-lift settings", "zwischen drei Ventilhub-Einstellungen wechseln"),
    # No key: a title, and a sentence that starts with the word; nor is "set up" one.
    ("Set Up the Program", "Das Programm einrichten"),
    ("Up to three lift settings.", "Bis zu drei Hubeinstellungen."),
    ("Set up the lift setting first.", "Zuerst die Hubeinstellung einrichten."),
]
CHINESE = [("Escape or double-click", "Esc 键或双击"), ("Cam angle in degrees", "凸轮转角（度）")]
ARABIC = [("the roller presses a bucket tappet", "والبكرة تضغط على غمّاز كأسي"),
          ("Escape or double-click", "مفتاح Esc أو نقر مزدوج")]

TERMS = section("de", "Deutsch", GERMAN_ROWS) + section("zh_CN", "简体中文", CHINESE_ROWS) + \
    section("ar", "العربية", ARABIC_ROWS)
SOUND = {"LINGUAS": "# the languages\nar de zh_CN\n", "terms.md": "# Terms\n\n" + TERMS,
         "de.po": catalog(GERMAN), "zh_CN.po": catalog(CHINESE), "ar.po": catalog(ARABIC)}


def changed(name, old, new):
    """The sound files, with old replaced by new in the file called name."""
    files = dict(SOUND)
    assert old in files[name], (name, old)
    files[name] = files[name].replace(old, new)
    return files


def with_german(*entries):
    return dict(SOUND, **{"de.po": catalog(GERMAN + list(entries))})


# Each case: a name, the files, and the words each expected fault holds (one list a fault;
# none at all: sound).
CASES = [
    ("sound catalogs and tables", SOUND, []),
    ("a word the table forbids", changed("de.po", "Esc oder Doppelklick", "Escape oder Doppelklick"),
     [['de: term "Escape"', '"Escape or double-click"', 'holds "Escape"'],
      ['de: term "Escape"', "holds none of Esc"]]),
    ("a forbidden word is a whole word: Nocke is not in Nocken, but is a word of its own",
     changed("de.po", "Nockenwinkel in Grad", "Winkel der Nocke in Grad"),
     [['term "cam"', '"Cam angle in degrees"', 'holds "Nocke"'], ['term "cam"', "holds none of Nocken"]]),
    ("one plural form without the chosen word",
     changed("de.po", 'msgstr[1] "Nocken bei', 'msgstr[1] "Nocke bei'),
     [['term "cam"', '"Cam at %1$d degree."', "form 1", "holds none of Nocken"],
      ['term "cam"', "form 1", 'holds "Nocke"']]),
    ("a plural and a hyphen still name the term",
     changed("de.po", "Ventilhub-Einstellungen", "Ventilhubstufen"),
     [['term "lift setting"', '"switch between three valve-lift settings"', "holds none of"]]),
    ("a key's word keeps its capitals and is whole: beenden holds no Ende",
     changed("de.po", "Pos1 oder Ende", "Pos1 oder beenden"),
     [['term "End"', '"Home or End"', "holds none of Ende"]]),
    ("a key's chosen word is whole: Esc is not in Escape", changed("zh_CN.po", "Esc 键或双击", "Escape键或双击"),
     [['zh_CN: term "Escape"', "holds none of Esc 键"], ['zh_CN: term "Escape"', 'holds "Escape"']]),
    ("Chinese words count inside running text",
     changed("zh_CN.po", "凸轮转角（度）", "偏心轮转角（度）"),
     [['zh_CN: term "cam"', 'holds "偏心轮"'], ['zh_CN: term "cam"', "holds none of 凸轮"]]),
    ("an Arabic forbidden word counts inside a joined word",
     changed("ar.po", "والبكرة تضغط على غمّاز كأسي", "والبكرة تضغط على الدافع"),
     [['ar: term "bucket tappet"', 'holds "دافع"'], ['ar: term "bucket tappet"', "holds none of"]]),
    ("Up in a sentence about keys is a key",
     with_german(("Keys: Up and Down go faster and slower.", "Tasten: oben und unten.")),
     [['de: term "Up"', '"Keys: Up and Down', "holds none of Pfeiltaste nach oben"],
      ['de: term "Down"', "holds none of Pfeiltaste nach unten"]]),
    ("the English plural alone names the term",
     with_german((("%1$d step", "%1$d steps of the cam"), ["%1$d Schritt", "%1$d Schritte"])),
     [['de: term "cam"', '"%1$d step"', "form 0", "holds none of Nocken"],
      ['de: term "cam"', '"%1$d step"', "form 1", "holds none of Nocken"]]),
    ("a language of LINGUAS without its section", changed("LINGUAS", "ar de zh_CN", "ar de ja zh_CN"),
     [['ja: no section "## ja — ..."']]),
    ("a section without a term's row",
     changed("terms.md", TERMS, section("de", "Deutsch", GERMAN_ROWS, leave_out=["seat"]) +
             section("zh_CN", "简体中文", CHINESE_ROWS) + section("ar", "العربية", ARABIC_ROWS)),
     [['de: term "seat": no row']]),
    ("a row for a term the check does not know",
     changed("terms.md", "| seat |", "| valve seat |"),
     [['de: term "valve seat": a row for no term'], ['de: term "seat": no row'],
      ['zh_CN: term "valve seat"'], ['zh_CN: term "seat": no row'],
      ['ar: term "valve seat"'], ['ar: term "seat": no row']]),
    ("a row without a chosen word", changed("terms.md", "| Nocken | Nocke |", "| — | Nocke |"),
     [['de: term "cam": no Chosen word']]),
    ("a manual pages' catalog that keeps to the table",
     dict(SOUND, **{"man/de.po": catalog([("The window was closed: Escape or a double-click.",
                                             "Das Fenster wurde mit Esc oder einem Doppelklick geschlossen.")])}),
     []),
    ("a manual pages' catalog is held to its language's table too",
     dict(SOUND, **{"man/de.po": catalog([("The window was closed: Escape or a double-click.",
                                             "Das Fenster wurde mit Escape oder einem Doppelklick geschlossen.")])}),
     [['de (manual pages): term "Escape"', 'holds "Escape"'],
      ['de (manual pages): term "Escape"', "holds none of Esc"]]),
    ("a language's second section", dict(SOUND, **{"terms.md": SOUND["terms.md"] + section("de", "Deutsch", GERMAN_ROWS)}),
     [["de: a second section"]]),
]


class TermsCheckerTest(unittest.TestCase):
    def test_each_case(self):
        for name, files, expected in CASES:
            with self.subTest(name), tempfile.TemporaryDirectory() as folder:
                for file_name, text in files.items():
                    path = os.path.join(folder, file_name)
                    os.makedirs(os.path.dirname(path), exist_ok=True)
                    with open(path, "w", encoding="utf-8") as out:
                        out.write(text)
                faults = check_terms.check(os.path.join(folder, "terms.md"),
                                           os.path.join(folder, "LINGUAS"))
                unmatched = list(faults)
                for words in expected:
                    match = next((f for f in unmatched if all(w in f for w in words)), None)
                    self.assertIsNotNone(match, "%s: no fault holds %r among %s" % (name, words, faults))
                    unmatched.remove(match)
                self.assertEqual(unmatched, [], "%s: faults beyond those expected" % name)

    def test_which_english_names_a_term(self):
        cases = [
            ("Up", "Up or Down", True),
            ("Down", "Up or Down", True),
            ("Up", "Keys: plus runs forward, Up and Down go faster", True),
            ("Up", "Set up the program", False),
            ("Up", "Set Up the Program", False),
            ("Up", "Up to three lift settings.", False),
            ("Space", "Space", True),
            ("Space", "slash steps back, Space changes the lift setting", True),
            ("Space", "No space left on device", False),
            ("Home", "Home or End", True),
            ("End", "Home fastest, End back to the start pace", True),
            ("End", "End the run. Then stop.", False),
            ("Escape", "Exit status: 0 on Escape, a double-click", True),
            ("Escape", "Stop it. Escape or a double-click ends it.", True),
            ("Escape", "Escape-Taste", False),
            ("cam", "Cam angle in degrees", True),
            ("cam", "cam;camshaft;valve", True),
            ("cam", "camshaft", False),
            ("lift setting", "three valve-lift settings", True),
            ("valve lift", "three valve-lift settings", True),
            ("double-click", "Escape or a double-click quits.", True),
            ("double-click", "double click", True),
            ("pointer", "the pointer's next movement", True),
            ("seat", "a poppet valve off its seat;", True),
            ("seat", "the seats", True),
            ("seat", "seated", False),
        ]
        for term, english, expected in cases:
            with self.subTest(term=term, english=english):
                self.assertEqual(check_terms.names_term(term, english), expected,
                                 "%r in %r" % (term, english))


if __name__ == "__main__":
    unittest.main()
