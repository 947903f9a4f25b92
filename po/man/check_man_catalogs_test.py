#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""The manual pages' catalog checker on a small template and catalogs of its own: it passes a
sound one and names each fault."""

import os
import sys
import tempfile
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import check_man_catalogs  # noqa: E402

TEMPLATE = r'''msgid ""
msgstr ""
"Content-Type: text/plain; charset=UTF-8\n"

#. type: TH
#, no-wrap
msgid "valvetrain"
msgstr ""

#. type: TH
#, no-wrap
msgid "2026-12-12"
msgstr ""

#. type: TH
#, no-wrap
msgid "valvetrain-frames"
msgstr ""

#. type: SH
#, no-wrap
msgid "NAME"
msgstr ""

#. type: Plain text
msgid "valvetrain - an animated, interactive engine valve train"
msgstr ""

#. type: Plain text
msgid "B<valvetrain> [B<--lift-diagram>] [B<--help> | B<--version>]"
msgstr ""

#. type: Plain text
#, no-wrap
msgid "Korvane In3Lifts SpaceBar+-/*mouse,\\&. ESC\n"
msgstr ""

#. type: Plain text
msgid "B<--lift-diagram> opens the lift diagram at start (see B<LIFT DIAGRAM>).\\&"
msgstr ""

#. type: SH
#, no-wrap
msgid "LIFT DIAGRAM"
msgstr ""

#. type: Plain text
msgid "B<+> or B<,>"
msgstr ""

#. type: Plain text
msgid "Writes I<FOLDER>/frame01.\\&bmp, creating I<FOLDER>.\\&"
msgstr ""

#. type: Plain text
msgid "LANGUAGE=de valvetrain-frames --lift-diagram hubdiagramm.\\&svg"
msgstr ""
'''

GERMAN = r'''msgid ""
msgstr ""
"Language: de\n"
"Content-Type: text/plain; charset=UTF-8\n"

msgid "valvetrain"
msgstr "valvetrain"

msgid "2026-12-12"
msgstr "2026-12-12"

msgid "valvetrain-frames"
msgstr "valvetrain-frames"

msgid "NAME"
msgstr "BEZEICHNUNG"

msgid "valvetrain - an animated, interactive engine valve train"
msgstr "valvetrain - ein bewegter, bedienbarer Ventiltrieb"

msgid "B<valvetrain> [B<--lift-diagram>] [B<--help> | B<--version>]"
msgstr "B<valvetrain> [B<--lift-diagram>] [B<--help> | B<--version>]"

#, no-wrap
msgid "Korvane In3Lifts SpaceBar+-/*mouse,\\&. ESC\n"
msgstr "Korvane In3Lifts SpaceBar+-/*mouse,\\&. ESC\n"

msgid "B<--lift-diagram> opens the lift diagram at start (see B<LIFT DIAGRAM>).\\&"
msgstr "B<--lift-diagram> öffnet das Hubdiagramm beim Start (siehe B<HUBDIAGRAMM>).\\&"

msgid "LIFT DIAGRAM"
msgstr "HUBDIAGRAMM"

msgid "B<+> or B<,>"
msgstr "B<+> oder B<,>"

msgid "Writes I<FOLDER>/frame01.\\&bmp, creating I<FOLDER>.\\&"
msgstr "Schreibt I<FOLDER>/frame01.\\&bmp und legt I<FOLDER> an.\\&"

msgid "LANGUAGE=de valvetrain-frames --lift-diagram hubdiagramm.\\&svg"
msgstr "LANGUAGE=de valvetrain-frames --lift-diagram hubdiagramm.\\&svg"
'''

PROGRAM = r'''msgid ""
msgstr ""
"Language: de\n"
"Content-Type: text/plain; charset=UTF-8\n"

msgid "`+` or `,`"
msgstr "`+` oder `,`"
'''


def german(old, new):
    assert old in GERMAN, old
    return GERMAN.replace(old, new)


# Each case: a name, the files to write beside the template (name: text; LINGUAS and the
# program's catalog de.po go one folder up), and a word each fault line must hold (None: no
# fault at all).
CASES = [
    ("a sound catalog", {"de.po": GERMAN}, None),
    ("no catalog at all: no pages, no fault", {}, None),
    ("a fuzzy translation", {"de.po": german('msgid "NAME"', '#, fuzzy\nmsgid "NAME"')}, "fuzzy"),
    ("an untranslated message", {"de.po": german('"BEZEICHNUNG"', '""')}, "untranslated"),
    ("a message missing", {"de.po": GERMAN[:GERMAN.index('msgid "LANGUAGE=de')]}, "missing"),
    ("a message the template does not have",
     {"de.po": GERMAN + '\nmsgid "gone"\nmsgstr "weg"\n'}, "no message of the template"),
    ("a header naming another language", {"de.po": german('"Language: de\\n"', '"Language: fr\\n"')},
     "language"),
    ("a header without charset=UTF-8",
     {"de.po": german("charset=UTF-8", "charset=ISO-8859-1")}, "UTF-8"),
    ("a catalog of a language LINGUAS does not name", {"de.po": GERMAN, "nl.po": GERMAN}, "LINGUAS"),
    ("an option translated", {"de.po": german("B<--lift-diagram> öffnet", "B<--hubdiagramm> öffnet")},
     "markup"),
    ("a font dropped", {"de.po": german("(siehe B<HUBDIAGRAMM>)", "(siehe HUBDIAGRAMM)")}, "markup"),
    ("a section named by its English heading",
     {"de.po": german("(siehe B<HUBDIAGRAMM>)", "(siehe B<LIFT DIAGRAM>)")}, "markup"),
    ("a metavariable translated", {"de.po": german("legt I<FOLDER> an", "legt I<ORDNER> an")},
     "markup"),
    ("a font left open", {"de.po": german("legt I<FOLDER> an", "legt I<FOLDER an")}, "markup"),
    ("a roff escape the message has not",
     {"de.po": german("öffnet das Hubdiagramm", "öffnet das \\\\fBHubdiagramm\\\\fR")}, "roff escapes"),
    ("the synopsis changed",
     {"de.po": german('msgstr "B<valvetrain> [B<--lift-diagram>]', 'msgstr "B<valvetrain> [B<--hubdiagramm>]')},
     "stays as it is"),
    ("the caption translated",
     {"de.po": german('msgstr "Korvane In3Lifts SpaceBar', 'msgstr "Korvane In3Hübe SpaceBar')},
     "stays as it is"),
    ("a command line translated",
     {"de.po": german('msgstr "LANGUAGE=de valvetrain-frames --lift-diagram hubdiagramm',
                      'msgstr "LANGUAGE=de valvetrain-frames --lift-diagram diagramm')},
     "stays as it is"),
    ("the title line's date translated", {"de.po": german('msgstr "2026-12-12"', 'msgstr "12.12.2026"')},
     "stays as it is"),
    ("a NAME line without the program's name",
     {"de.po": german('msgstr "valvetrain - ein', 'msgstr "Ventiltrieb - ein')}, "NAME line"),
    ("a control translated otherwise than by the program's catalog",
     {"de.po": german('msgstr "B<+> oder B<,>"', 'msgstr "B<+> bzw. B<,>"')}, "program's message"),
]


class ManCatalogCheckerTest(unittest.TestCase):
    def test_each_case(self):
        for name, files, word in CASES:
            with self.subTest(name), tempfile.TemporaryDirectory() as root:
                folder = os.path.join(root, "man")
                os.mkdir(folder)
                template = os.path.join(folder, "valvetrain-man.pot")
                linguas = os.path.join(root, "LINGUAS")
                written = {template: TEMPLATE, linguas: "# languages\nde fr\n",
                           os.path.join(root, "de.po"): PROGRAM}
                written.update({os.path.join(folder, n): text for n, text in files.items()})
                for path, text in written.items():
                    with open(path, "w", encoding="utf-8") as out:
                        out.write(text)
                faults, _ = check_man_catalogs.check(template, linguas)
                if word is None:
                    self.assertEqual(faults, [], name)
                else:
                    self.assertTrue(faults, "%s: no fault found" % name)
                    self.assertTrue(any(word in fault for fault in faults),
                                    "%s: no fault says %r: %s" % (name, word, faults))


if __name__ == "__main__":
    unittest.main()
