#!/usr/bin/env python3
"""testing/check_links.py on a small tree of Markdown files made for each case."""

import os
import subprocess
import sys
import tempfile
import unittest

SCRIPT = os.path.join(os.path.dirname(os.path.abspath(__file__)), 'check_links.py')

# Files every case's tree holds besides its README.md (folder docs/ holds the pages).
TREE = {
    'LICENSE': 'MIT\n',
    'docs/guide.md': ('# The guide\n\n## Two commands\n\n## `make bench`, quickly\n\n'
                      '## Keys & the pointer\n\n## Notes\n\n## Notes\n\n## page_bench.mjs\n\n'
                      '## An _emphasised_ word\n\n```sh\n# not a heading\n```\n'),
    'docs/picture.svg': '<svg xmlns="http://www.w3.org/2000/svg"/>\n',
    'docs/a file.md': '# A file\n',
}

# (what, the README's text, the targets that must be reported; none for a README that passes)
CASES = [
    ('a file, a folder and an image that exist',
     '[licence](LICENSE) [docs](docs/) [guide](docs/guide.md) ![plot](docs/picture.svg)\n', []),
    ('a missing file and a missing image',
     'See [the guide](docs/gone.md) and ![plot](docs/gone.svg).\n',
     ['docs/gone.md', 'docs/gone.svg']),
    ('links that leave the tree', '[up](../outside.md) [deep](docs/../../x.md)\n',
     ['../outside.md', 'docs/../../x.md']),
    ('web addresses are not followed',
     '[a](https://example.org/x.md) [b](mailto:a@example.org) [c](//example.org/y)\n', []),
    ('code spans and fenced blocks hold no links',
     'Run `[x](missing.md)`.\n\n```md\n[y](missing.md)\n```\n\n~~~\n![z](gone.png)\n~~~\n', []),
    ('the anchors of headings in another file',
     '[a](docs/guide.md#two-commands) [b](docs/guide.md#make-bench-quickly) '
     '[c](docs/guide.md#keys--the-pointer) [d](docs/guide.md#notes-1) '
     '[e](docs/guide.md#page_benchmjs) [f](docs/guide.md#an-emphasised-word)\n', []),
    ('anchors that no heading has',
     '[a](docs/guide.md#three-commands) [b](docs/guide.md#notes-2) '
     '[c](docs/guide.md#not-a-heading)\n',
     ['docs/guide.md#three-commands', 'docs/guide.md#notes-2', 'docs/guide.md#not-a-heading']),
    ('an anchor in the same file', '# Top\n\n## Read on\n\n[a](#read-on) [b](#read-off)\n',
     ['#read-off']),
    ('an anchor of a file that is no Markdown', '[a](docs/picture.svg#anything)\n', []),
    ('a title, angle brackets and an encoded space',
     '[a](docs/guide.md "The guide") [b](<docs/a file.md>) [c](docs/a%20file.md)\n', []),
    ('reference definitions', '[guide][g] [gone][h]\n\n[g]: docs/guide.md\n[h]: docs/gone.md\n',
     ['docs/gone.md']),
    ('link text with brackets, and a link in a table',
     '| a | [the [old] guide](docs/old.md) |\n|---|---|\n', ['docs/old.md']),
    ('an empty target', '[nothing]()\n', ['']),
    ('HTML images and links',
     '<img src="docs/picture.svg" align="right" alt="plot">\n<a href="docs/gone.md">gone</a> '
     "<img alt='x' src='docs/gone.png'>\n", ['docs/gone.md', 'docs/gone.png']),
]


class CheckLinksTest(unittest.TestCase):
    def Check(self, readme):
        with tempfile.TemporaryDirectory() as root:
            for name, text in {**TREE, 'README.md': readme}.items():
                path = os.path.join(root, name)
                os.makedirs(os.path.dirname(path), exist_ok=True)
                with open(path, 'w', encoding='utf-8') as f:
                    f.write(text)
            run = subprocess.run(
                [sys.executable, SCRIPT, '--root', root, os.path.join(root, 'README.md'),
                 os.path.join(root, 'docs')], capture_output=True, text=True)
        reported = [line.split(': ')[1] for line in run.stdout.splitlines()
                    if line.startswith('README.md:')]
        return run, reported

    def test_reports_exactly_the_links_that_lead_nowhere(self):
        for what, readme, broken in CASES:
            with self.subTest(what):
                run, reported = self.Check(readme)
                self.assertEqual(reported, broken, run.stdout)
                self.assertEqual(run.returncode, 1 if broken else 0, run.stdout + run.stderr)
                self.assertIn(f'{len(broken)} leading nowhere', run.stdout)

    def test_names_the_line_of_each_broken_link(self):
        run, _ = self.Check('# Title\n\ntext\n\n[a](docs/gone.md)\n')
        self.assertIn('README.md:5: docs/gone.md: no such file', run.stdout)

    def test_a_folder_stands_for_its_markdown_files(self):
        # The guide's own links are checked too: one of them leads nowhere.
        with tempfile.TemporaryDirectory() as root:
            os.makedirs(os.path.join(root, 'docs'))
            with open(os.path.join(root, 'docs', 'page.md'), 'w', encoding='utf-8') as f:
                f.write('[back](../README.md) [gone](gone.md)\n')
            with open(os.path.join(root, 'README.md'), 'w', encoding='utf-8') as f:
                f.write('[page](docs/page.md)\n')
            run = subprocess.run([sys.executable, SCRIPT, '--root', root,
                                  os.path.join(root, 'README.md'), os.path.join(root, 'docs')],
                                 capture_output=True, text=True)
        self.assertEqual(run.returncode, 1)
        self.assertIn('docs/page.md:1: gone.md: no such file', run.stdout)
        self.assertIn('3 links in 2 files, 1 leading nowhere', run.stdout)


if __name__ == '__main__':
    unittest.main()
