#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""The catalog checker on a small template and catalogs of its own: it passes sound ones (an
Arabic plural form for a single number may leave the number out) and names each fault."""

import os
import sys
import tempfile
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import check_catalogs  # noqa: E402

TEMPLATE = r'''msgid ""
msgstr ""
"Content-Type: text/plain; charset=CHARSET\n"

#, c-format
msgid "Lift setting %1$d of %2$d, %3$s."
msgstr ""

#, c-format
msgid "about %1$d picture a second"
msgid_plural "about %1$d pictures a second"
msgstr[0] ""
msgstr[1] ""

msgid "step (started with `+` or `-`)"
msgstr ""
'''

FRENCH = r'''msgid ""
msgstr ""
"Language: fr\n"
"Content-Type: text/plain; charset=UTF-8\n"
"Plural-Forms: nplurals=2; plural=(n > 1);\n"

#, c-format
msgid "Lift setting %1$d of %2$d, %3$s."
msgstr "Réglage de levée %1$d sur %2$d, %3$s."

#, c-format
msgid "about %1$d picture a second"
msgid_plural "about %1$d pictures a second"
msgstr[0] "environ %1$d image par seconde"
msgstr[1] "environ %1$d images par seconde"

msgid "step (started with `+` or `-`)"
msgstr "un pas (lancé avec `+` ou `-`)"
'''

ARABIC = r'''msgid ""
msgstr ""
"Language: ar\n"
"Content-Type: text/plain; charset=UTF-8\n"
"Plural-Forms: nplurals=6; plural=n==0 ? 0 : n==1 ? 1 : n==2 ? 2 : n%100>=3 && n%100<=10 ? 3 : n%100>=11 ? 4 : 5;\n"

#, c-format
msgid "Lift setting %1$d of %2$d, %3$s."
msgstr "إعداد الرفع %1$d من %2$d، %3$s."

#, c-format
msgid "about %1$d picture a second"
msgid_plural "about %1$d pictures a second"
msgstr[0] "نحو %1$d صورة في الثانية"
msgstr[1] "نحو صورة واحدة في الثانية"
msgstr[2] "نحو صورتين في الثانية"
msgstr[3] "نحو %1$d صور في الثانية"
msgstr[4] "نحو %1$d صورة في الثانية"
msgstr[5] "نحو %1$d صورة في الثانية"

msgid "step (started with `+` or `-`)"
msgstr "خطوة (بدأت بـ `+` أو `-`)"
'''

# Each case: a name, the catalogs to write (file name: text), the ones to name, and a word
# each fault line must hold (None: no fault at all).
CASES = [
    ("sound catalogs", {"fr.po": FRENCH, "ar.po": ARABIC}, ["fr.po", "ar.po"], None),
    ("a fuzzy translation", {"fr.po": FRENCH.replace('#, c-format\nmsgid "Lift', '#, fuzzy, c-format\nmsgid "Lift')},
     ["fr.po"], "fuzzy"),
    ("an untranslated message", {"fr.po": FRENCH.replace('msgstr "un pas (lancé avec `+` ou `-`)"', 'msgstr ""')},
     ["fr.po"], "untranslated"),
    ("a placeholder left out", {"fr.po": FRENCH.replace("sur %2$d, %3$s.", "sur %2$d.")}, ["fr.po"],
     "placeholders"),
    ("a placeholder of another type", {"fr.po": FRENCH.replace("sur %2$d, %3$s.", "sur %2$s, %3$s.")},
     ["fr.po"], "placeholders"),
    # French uses its first form for 0 and 1: neither may leave the number out.
    ("the number left out of a form for more than one number",
     {"fr.po": FRENCH.replace('"environ %1$d image par seconde"', '"environ une image par seconde"')},
     ["fr.po"], "placeholders"),
    ("a key to type translated", {"fr.po": FRENCH.replace("`+` ou `-`", "`plus` ou `-`")}, ["fr.po"],
     "code spans"),
    ("a message missing", {"fr.po": FRENCH[:FRENCH.index('msgid "step')]}, ["fr.po"], "missing"),
    ("a message the template does not have",
     {"fr.po": FRENCH + '\nmsgid "gone"\nmsgstr "parti"\n'}, ["fr.po"], "no message of the template"),
    ("a header naming another language", {"fr.po": FRENCH.replace('"Language: fr\\n"', '"Language: de\\n"')},
     ["fr.po"], "language"),
    ("a catalog LINGUAS does not name", {"fr.po": FRENCH, "ar.po": ARABIC}, ["fr.po"], "LINGUAS"),
    ("too few plural forms", {"ar.po": ARABIC[:ARABIC.index("msgstr[2]")] + ARABIC[ARABIC.index('\nmsgid "step'):]},
     ["ar.po"], "plural forms"),
]


class CatalogCheckerTest(unittest.TestCase):
    def test_each_case(self):
        for name, files, named, word in CASES:
            with self.subTest(name), tempfile.TemporaryDirectory() as folder:
                template = os.path.join(folder, "valvetrain.pot")
                with open(template, "w", encoding="utf-8") as out:
                    out.write(TEMPLATE)
                for file_name, text in files.items():
                    with open(os.path.join(folder, file_name), "w", encoding="utf-8") as out:
                        out.write(text)
                faults = check_catalogs.check(template, [os.path.join(folder, n) for n in named])
                if word is None:
                    self.assertEqual(faults, [], name)
                else:
                    self.assertTrue(faults, "%s: no fault found" % name)
                    self.assertTrue(any(word in fault for fault in faults),
                                    "%s: no fault says %r: %s" % (name, word, faults))

    def test_single_number_forms(self):
        cases = [
            ("nplurals=2; plural=(n != 1);", (2, {0})),
            ("nplurals=2; plural=(n > 1);", (2, set())),
            ("nplurals=1; plural=0;", (1, set())),
            ("nplurals=6; plural=n==0 ? 0 : n==1 ? 1 : n==2 ? 2 : n%100>=3 && n%100<=10 ? 3 : "
             "n%100>=11 ? 4 : 5;", (6, {0, 1, 2})),
        ]
        for header, expected in cases:
            with self.subTest(header):
                self.assertEqual(check_catalogs.single_number_forms(header), expected)


if __name__ == "__main__":
    unittest.main()
