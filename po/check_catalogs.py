#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""Checks the catalogs against their template: every one complete (msgfmt --check accepts it
and counts no fuzzy and no untranslated message), holding exactly the template's messages,
each translation with the placeholders of its message (a plural form that the language uses
for a single number may leave the number out, as msgfmt allows) and the same code spans
(between backticks: keys to type, which stay as they are). The catalogs beside the template
must all be named.

  check_catalogs.py TEMPLATE.pot LANG.po...

Prints each fault, naming the language and the message, and exits with 1 when there is one.
"""

import os
import re
import subprocess
import sys
from collections import Counter

PLACEHOLDER = re.compile(r"%(?:\d+\$)?[ds]")
CODE_SPAN = re.compile(r"`[^`]*`")


def unquote(text):
    escapes = {"n": "\n", "t": "\t", '"': '"', "\\": "\\"}
    return re.sub(r'\\(.)', lambda m: escapes.get(m.group(1), m.group(1)), text)


def read_catalog(path):
    """The entries of a .po file, obsolete ones left out: dicts with msgid, msgid_plural (or
    None), msgstr (a list: one string, or each plural form), flags, notes (the lines of its
    extracted comments, "#. ...") and references (the words of its "#:" lines)."""
    entries = []
    entry = None
    field = None

    def finish():
        if entry is not None and "msgid" in entry:
            entries.append(entry)

    with open(path, encoding="utf-8") as lines:
        for raw in lines:
            line = raw.rstrip("\n")
            if line.startswith("#~") or not line.strip():
                if not line.strip():
                    finish()
                    entry, field = None, None
                continue
            if entry is None:
                entry = {"flags": set(), "msgid_plural": None, "msgstr": {}, "notes": [],
                         "references": []}
            if line.startswith("#,"):
                entry["flags"].update(f.strip() for f in line[2:].split(","))
                continue
            if line.startswith("#."):
                entry["notes"].append(line[2:].strip())
                continue
            if line.startswith("#:"):
                entry["references"] += line[2:].split()
                continue
            if line.startswith("#"):
                continue
            match = re.match(r'(msgid|msgid_plural|msgctxt|msgstr(?:\[(\d+)\])?)\s+"(.*)"$', line)
            if match:
                name, index, text = match.groups()
                if name.startswith("msgstr"):
                    field = ("msgstr", int(index or 0))
                    entry["msgstr"][field[1]] = unquote(text)
                else:
                    field = (name, None)
                    entry[name] = unquote(text)
                continue
            match = re.match(r'"(.*)"$', line)
            if match and field is not None:
                if field[0] == "msgstr":
                    entry["msgstr"][field[1]] += unquote(match.group(1))
                else:
                    entry[field[0]] += unquote(match.group(1))
    finish()
    for e in entries:
        e["msgstr"] = [e["msgstr"][i] for i in sorted(e["msgstr"])]
    return entries


def header_field(entries, name):
    for e in entries:
        if e["msgid"] == "" and "msgctxt" not in e:
            for line in e["msgstr"][0].split("\n"):
                if line.startswith(name + ":"):
                    return line[len(name) + 1:].strip()
    return None


def read_checked(path, language):
    """The entries of the catalog at `path` for `language`, and what is wrong with it as a whole:
    msgfmt's complaints, a header that names another language or does not say UTF-8."""
    faults = []
    said = statistics(path)
    if said:
        faults.append("msgfmt --check --statistics: " + said)
    entries = read_catalog(path)
    if header_field(entries, "Language") != language:
        faults.append("its header names the language %r" % header_field(entries, "Language"))
    if "charset=UTF-8" not in (header_field(entries, "Content-Type") or ""):
        faults.append("its header does not say charset=UTF-8")
    return entries, faults


class PluralExpression:
    """A Plural-Forms expression in C, evaluated for a number."""

    TOKEN = re.compile(r"\s*(\d+|n|\|\||&&|==|!=|<=|>=|[-+*/%<>!?:()])")

    def __init__(self, text):
        self.tokens = []
        at = 0
        text = text.strip().rstrip(";")
        while at < len(text):
            match = self.TOKEN.match(text, at)
            if not match:
                raise ValueError("cannot read the plural expression at: " + text[at:])
            self.tokens.append(match.group(1))
            at = match.end()

    def __call__(self, n):
        self.n, self.at = n, 0
        value = self.choice()
        if self.at != len(self.tokens):
            raise ValueError("the plural expression goes on after its end")
        return value

    def peek(self):
        return self.tokens[self.at] if self.at < len(self.tokens) else None

    def take(self, token):
        if self.peek() == token:
            self.at += 1
            return True
        return False

    def choice(self):
        condition = self.binary(0)
        if self.take("?"):
            yes = self.choice()
            if not self.take(":"):
                raise ValueError("a ? without its :")
            no = self.choice()
            return yes if condition else no
        return condition

    LEVELS = [["||"], ["&&"], ["==", "!="], ["<", ">", "<=", ">="], ["+", "-"], ["*", "/", "%"]]

    def binary(self, level):
        if level == len(self.LEVELS):
            return self.unary()
        left = self.binary(level + 1)
        while self.peek() in self.LEVELS[level]:
            op = self.tokens[self.at]
            self.at += 1
            right = self.binary(level + 1)
            left = {
                "||": lambda: int(bool(left) or bool(right)),
                "&&": lambda: int(bool(left) and bool(right)),
                "==": lambda: int(left == right), "!=": lambda: int(left != right),
                "<": lambda: int(left < right), ">": lambda: int(left > right),
                "<=": lambda: int(left <= right), ">=": lambda: int(left >= right),
                "+": lambda: left + right, "-": lambda: left - right, "*": lambda: left * right,
                "/": lambda: left // right if right else 0, "%": lambda: left % right if right else 0,
            }[op]()
        return left

    def unary(self):
        if self.take("!"):
            return int(not self.unary())
        if self.take("("):
            value = self.choice()
            if not self.take(")"):
                raise ValueError("a ( without its )")
            return value
        token = self.peek()
        self.at += 1
        if token == "n":
            return self.n
        if token is not None and token.isdigit():
            return int(token)
        raise ValueError("unexpected %r in the plural expression" % token)


def single_number_forms(plural_forms):
    """The plural forms that a language uses for one number alone (0 to 1000 tried)."""
    match = re.search(r"nplurals\s*=\s*(\d+)\s*;\s*plural\s*=\s*([^;]*)", plural_forms or "")
    if not match:
        raise ValueError("no Plural-Forms header")
    expression = PluralExpression(match.group(2))
    uses = Counter(expression(n) for n in range(1001))
    return int(match.group(1)), {form for form, count in uses.items() if count == 1}


def statistics(path):
    """msgfmt --check's verdict: None when it accepts the catalog with every message
    translated, else what it said."""
    run = subprocess.run(["msgfmt", "--check", "--statistics", "-o", os.devnull, path],
                         capture_output=True, text=True, env=dict(os.environ, LC_ALL="C"))
    said = run.stderr.strip()
    if run.returncode != 0 or "fuzzy" in said or "untranslated" in said:
        return said or "msgfmt failed"
    return None


def check(template_path, catalog_paths):
    """The faults found, as lines of text."""
    faults = []
    template = {(e["msgid"], e["msgid_plural"]): e for e in read_catalog(template_path)
                if e["msgid"] != ""}
    named = {os.path.abspath(p) for p in catalog_paths}
    beside = os.path.dirname(os.path.abspath(template_path))
    for name in sorted(os.listdir(beside)):
        if name.endswith(".po") and os.path.join(beside, name) not in named:
            faults.append("%s: a catalog that LINGUAS does not name" % name)

    for path in catalog_paths:
        language = os.path.basename(path)[:-len(".po")]

        def fault(text, message=None):
            shown = "" if message is None else ' "%s"' % (message[:60] + ("..." if len(message) > 60 else ""))
            faults.append("%s:%s %s" % (language, shown, text))

        entries, whole = read_checked(path, language)
        for text in whole:
            fault(text)
        try:
            forms, single = single_number_forms(header_field(entries, "Plural-Forms"))
        except ValueError as error:
            fault(str(error))
            forms, single = 0, set()
        messages = {(e["msgid"], e["msgid_plural"]): e for e in entries if e["msgid"] != ""}
        for key in template:
            if key not in messages:
                fault("is missing (msgmerge --update the catalog)", key[0])
        for key, entry in messages.items():
            message = key[0]
            if key not in template:
                fault("is no message of the template", message)
                continue
            if "fuzzy" in entry["flags"]:
                fault("is fuzzy", message)
            originals = [message] + ([key[1]] if key[1] is not None else [])
            wanted = Counter(PLACEHOLDER.findall(originals[-1]))
            spans = Counter(CODE_SPAN.findall(message))
            if key[1] is not None and len(entry["msgstr"]) != forms:
                fault("has %d plural forms, not the language's %d" % (len(entry["msgstr"]), forms), message)
            for form, translation in enumerate(entry["msgstr"]):
                if not translation:
                    fault("is not translated", message)
                    continue
                got = Counter(PLACEHOLDER.findall(translation))
                if got != wanted:
                    missing_one = key[1] is not None and form in single and \
                        not (got - wanted) and sum((wanted - got).values()) == 1
                    if not missing_one:
                        fault("form %d has the placeholders %s, the message %s" % (
                            form, sorted(got.elements()), sorted(wanted.elements())), message)
                if Counter(CODE_SPAN.findall(translation)) != spans:
                    fault("form %d has the code spans %s, the message %s" % (
                        form, sorted(CODE_SPAN.findall(translation)), sorted(spans.elements())),
                        message)
    return faults


def main():
    if len(sys.argv) < 3:
        print(__doc__.strip(), file=sys.stderr)
        return 2
    faults = check(sys.argv[1], sys.argv[2:])
    for line in faults:
        print(line)
    if not faults:
        print("%d catalogs complete and in step with the template" % len(sys.argv[2:]))
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())
