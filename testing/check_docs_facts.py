#!/usr/bin/env python3
"""Checks that the docs tell what the tree holds, where the tree holds the fact.

    testing/check_docs_facts.py --root DIR

Reads the facts from the tree: the make targets and the package lists of each step (Makefile),
the CMake options and their defaults (CMakeLists.txt), the languages (po/LINGUAS) and the page's
size budget (testing/browsers/page_budget.mjs). Then reads README.md and docs/*.md:

- every `make TARGET` in code (a code span or a fenced block) names a target of the Makefile,
  and docs/building.md names every target but the `*-deps` ones;
- docs/building.md has, for each package list of the Makefile (`BUILD_PACKAGES`, ...), a table
  row that names it in its first cell and, in code spans of its last, exactly its packages;
- docs/building.md has, for each CMake option, a table row that names it and its default (`ON`
  or `OFF`); every `-DVALVETRAIN_...` names an option;
- a paragraph or table with three or more language codes in code spans (`de`, `zh_CN`) names
  exactly the languages of po/LINGUAS;
- a size said to be the page's bound ("at most N KB", "within N KB", "a budget of N KB") is the
  budget.

Prints each disagreement as FILE:LINE: what, and exits with status 1 if there is any.
"""

import argparse
import os
import re
import sys

FENCE = re.compile(r'^\s{0,3}(`{3,}|~{3,})')
CODE_SPAN = re.compile(r'(`+)(.+?)\1')
MAKE = re.compile(r'\bmake\s+([a-z][a-z0-9-]*)')
OPTION_USE = re.compile(r'-D(VALVETRAIN_[A-Z0-9_]+)')
LANGUAGE_CODE = re.compile(r'^[a-z]{2}(?:_[A-Z]{2})?$')
BOUND = re.compile(r'\b(?:at most|within|budget of|limit of|up to)\s+(\d+(?:\.\d+)?)\s*KB\b', re.I)


class Problems:
    def __init__(self):
        self.lines = []

    def Add(self, path, line, what):
        self.lines.append(f'{path}:{line}: {what}')


# --- The tree's facts ---------------------------------------------------------------------

def MakefileFacts(text):
    """(targets, {list name: [packages]}) of a Makefile's text."""
    joined = re.sub(r'\\\n', ' ', text)
    lists, targets = {}, set()
    for line in joined.splitlines():
        assigned = re.match(r'^([A-Z][A-Z0-9_]*_PACKAGES)\s*:?=\s*(.*)$', line)
        if assigned:
            lists[assigned.group(1)] = assigned.group(2).split()
            continue
        rule = re.match(r'^([a-z][a-z0-9./-]*(?:\s+[a-z][a-z0-9./-]*)*)\s*:(?!=)', line)
        if rule:
            targets.update(t for t in rule.group(1).split() if '/' not in t and '.' not in t)
    return targets, lists


def CMakeOptions(text):
    """{option: default} of the option() calls in a CMakeLists.txt."""
    return {m.group(1): m.group(2)
            for m in re.finditer(r'option\(\s*(\w+)\s+"[^"]*"\s+(ON|OFF)\s*\)', text)}


def Languages(text):
    return {word for line in text.splitlines() if not line.lstrip().startswith('#')
            for word in line.split()}


def PageBudget(text):
    found = re.search(r'kPageBudgetKB\s*=\s*(\d+)', text)
    if not found:
        raise ValueError('no kPageBudgetKB in the page budget module')
    return int(found.group(1))


# --- Reading Markdown ---------------------------------------------------------------------

def Blocks(text):
    """(first line number, [(line number, line, is code)]) of each paragraph, table or fenced
    block of a Markdown text; a fenced block's lines are code."""
    blocks, current, fence = [], [], None
    for number, line in enumerate(text.splitlines(), 1):
        opened = FENCE.match(line)
        if fence is None and opened:
            if current:
                blocks.append(current)
            current, fence = [], opened.group(1)
            continue
        if fence is not None:
            if opened and opened.group(1)[0] == fence[0] and len(opened.group(1)) >= len(fence):
                blocks.append(current)
                current, fence = [], None
            else:
                current.append((number, line, True))
            continue
        if not line.strip():
            if current:
                blocks.append(current)
            current = []
            continue
        current.append((number, line, False))
    if current:
        blocks.append(current)
    return blocks


def CodeOf(line, is_code):
    """The code a line holds: all of it in a fenced block, else its code spans."""
    return [line] if is_code else [m.group(2).strip() for m in CODE_SPAN.finditer(line)]


def TableRows(text):
    """(line number, [cells]) of each table row of a Markdown text, separator rows left out."""
    for number, line in enumerate(text.splitlines(), 1):
        if line.startswith('|') and not re.match(r'^\|[\s|:-]+\|?\s*$', line):
            yield number, [cell.strip() for cell in line.strip().strip('|').split('|')]


# --- The checks ---------------------------------------------------------------------------

def CheckMakeTargets(path, text, targets, problems):
    named = set()
    for block in Blocks(text):
        for number, line, is_code in block:
            for code in CodeOf(line, is_code):
                for target in MAKE.findall(code):
                    named.add(target)
                    if target not in targets:
                        problems.Add(path, number, f'`make {target}`: the Makefile has no such target')
    return named


def RowNaming(rows, name):
    """(line number, cells) of the first row whose first cell names `name` in a code span."""
    return next(((n, cells) for n, cells in rows if f'`{name}`' in cells[0]), None)


def CheckPackageLists(path, text, lists, problems):
    rows = list(TableRows(text))
    for name, packages in sorted(lists.items()):
        row = RowNaming(rows, name)
        if row is None:
            problems.Add(path, 1, f'no table row names `{name}` and its packages')
            continue
        number, cells = row
        told = set(CodeOf(cells[-1], False))
        missing, extra = sorted(set(packages) - told), sorted(told - set(packages))
        if missing:
            problems.Add(path, number, f'`{name}` leaves out {", ".join(missing)}')
        if extra:
            problems.Add(path, number, f'`{name}` has no {", ".join(extra)} in the Makefile')


def CheckOptions(path, text, options, problems, table_required):
    if table_required:
        rows = list(TableRows(text))
        for name, default in sorted(options.items()):
            row = RowNaming(rows, name)
            if row is None:
                problems.Add(path, 1, f'no table row names the CMake option `{name}`')
                continue
            number, cells = row
            told = {code for cell in cells[1:] for code in CodeOf(cell, False)} & {'ON', 'OFF'}
            if told != {default}:
                problems.Add(path, number, f'`{name}` is {default} by default, the row says '
                             f'{" and ".join(sorted(told)) or "nothing"}')
    for number, line in enumerate(text.splitlines(), 1):
        for name in OPTION_USE.findall(line):
            if name not in options:
                problems.Add(path, number, f'-D{name}: CMakeLists.txt has no such option')


def CheckLanguages(path, text, languages, problems):
    for block in Blocks(text):
        if any(is_code for _, _, is_code in block):
            continue
        codes = {code for _, line, _ in block for code in CodeOf(line, False)
                 if LANGUAGE_CODE.match(code)}
        if len(codes) < 3 or codes == languages:
            continue
        said = []
        if languages - codes:
            said.append('leaves out ' + ', '.join(sorted(languages - codes)))
        if codes - languages:
            said.append('names ' + ', '.join(sorted(codes - languages)) + ', not in po/LINGUAS')
        problems.Add(path, block[0][0], 'the languages: ' + '; '.join(said))


def CheckBudget(path, text, budget, problems):
    for block in Blocks(text):
        for number, line, is_code in block:
            if is_code:
                continue
            for found in BOUND.finditer(CODE_SPAN.sub('', line)):
                if float(found.group(1)) != budget:
                    problems.Add(path, number, f'the page\'s bound is {budget} KB, not {found.group(1)} KB')


def Check(root):
    def Read(relative):
        with open(os.path.join(root, relative), encoding='utf-8') as f:
            return f.read()

    targets, lists = MakefileFacts(Read('Makefile'))
    options = CMakeOptions(Read('CMakeLists.txt'))
    languages = Languages(Read('po/LINGUAS'))
    budget = PageBudget(Read('testing/browsers/page_budget.mjs'))
    pages = ['README.md'] + sorted(os.path.join('docs', name)
                                   for name in os.listdir(os.path.join(root, 'docs'))
                                   if name.endswith('.md'))
    problems = Problems()
    for page in pages:
        text = Read(page)
        named = CheckMakeTargets(page, text, targets, problems)
        building = page == os.path.join('docs', 'building.md')
        if building:
            for target in sorted(t for t in targets - named if not t.endswith('-deps')):
                problems.Add(page, 1, f'the make target `{target}` is told nowhere on the page')
            CheckPackageLists(page, text, lists, problems)
        CheckOptions(page, text, options, problems, table_required=building)
        CheckLanguages(page, text, languages, problems)
        CheckBudget(page, text, budget, problems)
    return problems.lines


def main():
    parser = argparse.ArgumentParser(description=__doc__.split('\n')[0])
    parser.add_argument('--root', required=True)
    arguments = parser.parse_args()
    try:
        problems = Check(arguments.root)
    except (OSError, ValueError) as error:
        print(f'check_docs_facts: {error}', file=sys.stderr)
        return 1
    for line in problems:
        print(line)
    return 1 if problems else 0


if __name__ == '__main__':
    sys.exit(main())
