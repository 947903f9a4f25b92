#!/usr/bin/env python3
"""Checks that every relative link and image of Markdown files leads somewhere.

    testing/check_links.py --root DIR FILE_OR_FOLDER...

A folder stands for the *.md files in it. Each link [text](target), image ![alt](target),
reference definition [name]: target, and HTML <img src="target"> or <a href="target"> whose
target names no scheme (http:, mailto:, ...) must
name a file or folder inside --root, relative to the file that holds it, and its #anchor, if
any, a heading of the Markdown file it names (or of its own file, for a bare #anchor), as the
heading's anchor is made on a code hosting site: lowercase, punctuation dropped, spaces as
hyphens, -1, -2, ... after a repeated one. Code spans and fenced code blocks hold no links.
Prints each link that leads nowhere as FILE:LINE: TARGET: why, and exits with status 1 if any
does.
"""

import argparse
import os
import re
import sys
import urllib.parse

FENCE = re.compile(r'^\s{0,3}(`{3,}|~{3,})')
HEADING = re.compile(r'^\s{0,3}(#{1,6})\s+(.*?)\s*#*\s*$')
CODE_SPAN = re.compile(r'(`+)(?:.+?)\1')
# [text](target "title") or ![alt](<target>); the text may hold one level of brackets.
INLINE = re.compile(r'!?\[(?:[^\[\]]|\[[^\[\]]*\])*\]\(\s*(<[^>]*>|[^\s()]*(?:\([^\s()]*\)[^\s()]*)*)'
                    r'(?:\s+(?:"[^"]*"|\'[^\']*\'|\([^)]*\)))?\s*\)')
DEFINITION = re.compile(r'^\s{0,3}\[[^\]]+\]:\s*(<[^>]*>|\S+)')
# <img src="target"> and <a href="target"> written as HTML.
HTML = re.compile(r'<(?:img|a|source)\b[^>]*?\s(?:src|href)\s*=\s*("[^"]*"|\'[^\']*\')', re.I)
SCHEME = re.compile(r'^[A-Za-z][A-Za-z0-9+.-]*:')


def Lines(text, blank_code_spans=True):
    """(line number, line) of `text` outside fenced code blocks, code spans blanked unless
    `blank_code_spans` is false."""
    fence = None
    for number, line in enumerate(text.splitlines(), 1):
        opened = FENCE.match(line)
        if fence is None and opened:
            fence = opened.group(1)
            continue
        if fence is not None:
            if opened and opened.group(1)[0] == fence[0] and len(opened.group(1)) >= len(fence):
                fence = None
            continue
        yield number, (CODE_SPAN.sub(lambda m: ' ' * len(m.group(0)), line) if blank_code_spans
                       else line)


def Slug(heading):
    """The anchor a heading gets: its text as shown, lowercase, only letters, digits, '_', '-'
    and spaces kept, each space a hyphen."""
    text = re.sub(r'!?\[([^\]]*)\]\([^)]*\)', r'\1', heading)  # a link shows its text
    text = re.sub(r'<[^>]+>', '', text).replace('`', '')
    text = re.sub(r'(?<!\w)(_+)(\S(?:.*?\S)?)\1(?!\w)', r'\2', text)  # _emphasis_ shows its text
    return re.sub(r'[^\w\- ]', '', text.strip().lower()).replace(' ', '-')


def Anchors(path, cache={}):
    if path not in cache:
        with open(path, encoding='utf-8') as f:
            text = f.read()
        anchors, seen = set(), {}
        for _, line in Lines(text, blank_code_spans=False):
            found = HEADING.match(line)
            if not found:
                continue
            slug = Slug(found.group(2))
            count = seen.get(slug, 0)
            seen[slug] = count + 1
            anchors.add(slug if count == 0 else f'{slug}-{count}')
        cache[path] = anchors
    return cache[path]


def Targets(text):
    """(line number, target) of each link, image and reference definition in `text`."""
    with_code = text.splitlines()
    for number, line in Lines(text):
        for found in INLINE.finditer(line):
            start, end = found.span(1)
            yield number, with_code[number - 1][start:end].strip('<>')
        for found in HTML.finditer(line):
            yield number, found.group(1)[1:-1]
        definition = DEFINITION.match(line)
        if definition:
            yield number, definition.group(1).strip('<>')


def Problem(source, target, root):
    """Why `target`, linked from the file `source`, leads nowhere; None when it leads somewhere."""
    if not target:
        return 'an empty link'
    if SCHEME.match(target) or target.startswith('//'):
        return None
    path, _, anchor = target.partition('#')
    path = urllib.parse.unquote(path.partition('?')[0])
    resolved = os.path.normpath(os.path.join(os.path.dirname(source), path)) if path else source
    if os.path.commonpath([os.path.abspath(resolved), root]) != root:
        return 'outside the repository'
    if not os.path.exists(resolved):
        return 'no such file'
    if anchor:
        if not resolved.endswith('.md') or not os.path.isfile(resolved):
            return None  # an anchor of a file that is no Markdown is not looked at
        if urllib.parse.unquote(anchor) not in Anchors(resolved):
            return f'no heading #{anchor} in {os.path.relpath(resolved, root)}'
    return None


def MarkdownFiles(paths):
    for path in paths:
        if os.path.isdir(path):
            yield from sorted(os.path.join(path, name) for name in os.listdir(path)
                              if name.endswith('.md'))
        else:
            yield path


def main(argv):
    parser = argparse.ArgumentParser(description=__doc__.split('\n')[0])
    parser.add_argument('--root', required=True, help='the repository: no link may leave it')
    parser.add_argument('paths', nargs='+', help='Markdown files, or folders of them')
    args = parser.parse_args(argv)
    root = os.path.abspath(args.root)
    files = links = 0
    broken = []
    for source in MarkdownFiles(args.paths):
        files += 1
        try:
            with open(source, encoding='utf-8') as f:
                text = f.read()
        except OSError as error:
            broken.append(f'{source}: cannot read: {error.strerror}')
            continue
        for number, target in Targets(text):
            links += 1
            why = Problem(os.path.abspath(source), target, root)
            if why:
                broken.append(f'{os.path.relpath(source, root)}:{number}: {target}: {why}')
    for line in broken:
        print(line)
    print(f'{links} links in {files} files, {len(broken)} leading nowhere')
    return 1 if broken or files == 0 else 0


if __name__ == '__main__':
    sys.exit(main(sys.argv[1:]))
