#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""Checks a translated manual page as man shows it.

  check_page.py LANG CATALOG ENGLISH_PAGE TRANSLATED_PAGE

The translated page (which the build writes only from a complete catalog) must be there, and
`man -L LANG --warnings` must show it 80 columns wide without a warning, in UTF-8. It must be in
its language throughout: shown without line breaks, it holds the translation (as man shows it)
of every message of CATALOG that the English page shows.

Prints each fault and exits with 1 when there is one.
"""

import os
import re
import subprocess
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), os.pardir))
from check_catalogs import read_catalog  # noqa: E402
from check_man_catalogs import plain  # noqa: E402


def shown(page, language, width):
    """What man shows of the page at the width: (standard output, standard error, status). The
    text as a terminal shows it: man's formatting is kept, as on a terminal (through a pipe man
    would pass it through col, which drops the combining marks of Devanagari), and then taken
    out here (a character overstruck, an underline, colours)."""
    environment = dict(os.environ, MANWIDTH=str(width), LC_ALL="C.UTF-8", MANPAGER="cat",
                       MAN_KEEP_FORMATTING="1")
    environment.pop("LANGUAGE", None)
    run = subprocess.run(["man", "-L", language, "--warnings", "-l", page], capture_output=True,
                         text=True, env=environment)
    text = re.sub(r"\x1b\[[0-9;]*m", "", re.sub(r".\x08", "", run.stdout))
    return text, run.stderr, run.returncode


def as_shown(text):
    """Message text as man shows it, flat: fonts and backticks gone, spaces as one."""
    return re.sub(r"\s+", " ", plain(text).replace("`", "")).strip()


def check(language, catalog, english_page, translated_page):
    if not os.path.exists(translated_page):
        return ["%s: not written; the build says why (a catalog that does not translate every "
                "message makes no pages)" % translated_page]
    faults = []
    _, warnings, status = shown(translated_page, language, 80)
    if warnings or status != 0:
        faults.append("man --warnings, 80 columns wide (status %d): %s" % (status, warnings.strip()))
    english = as_shown(shown(english_page, "en", 10000)[0])
    translated = as_shown(shown(translated_page, language, 10000)[0])
    for entry in read_catalog(catalog):
        if not entry["msgid"] or not entry["msgstr"][0]:
            continue
        message, translation = as_shown(entry["msgid"]), as_shown(entry["msgstr"][0])
        if message in english and translation not in translated:
            faults.append('the translation of "%s" is not shown: "%s"' % (message[:50], translation))
    return ["%s: %s" % (translated_page, fault) for fault in faults]


def main():
    if len(sys.argv) != 5:
        print(__doc__.strip(), file=sys.stderr)
        return 2
    faults = check(*sys.argv[1:])
    for line in faults:
        print(line)
    if not faults:
        print("%s: shown without a warning, in its language" % sys.argv[4])
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())
