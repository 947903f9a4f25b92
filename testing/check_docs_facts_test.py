#!/usr/bin/env python3
"""testing/check_docs_facts.py on a small tree made for each case: a Makefile, a CMakeLists.txt,
the languages and the page's budget, and docs that tell them right, each case changing one file."""

import os
import subprocess
import sys
import tempfile
import unittest

SCRIPT = os.path.join(os.path.dirname(os.path.abspath(__file__)), 'check_docs_facts.py')

MAKEFILE = '''\
BUILD_DIR ?= build
BUILD_PACKAGES := cmake g++ \\
                  qt6-base-dev
WEB_PACKAGES := emscripten nodejs
.PHONY: deps build-deps web-deps build web test clean
deps: build-deps web-deps
build-deps:
\t@true
web-deps:
\t@true
build: build-deps
\tcmake -S . -B $(BUILD_DIR)
web: web-deps
test: build web node_modules/.package-lock.json
\tctest
node_modules/.package-lock.json: package-lock.json
clean:
\trm -rf $(BUILD_DIR)
'''

CMAKE = '''\
option(VALVETRAIN_TESTS "Build the tests" ON)
option(VALVETRAIN_FUZZ "Build the fuzz targets" OFF)
'''

BUILDING = '''\
# Building

| Option | Default | What it builds |
|---|---|---|
| `VALVETRAIN_TESTS` | `ON` | the tests |
| `VALVETRAIN_FUZZ` | `OFF` | the fuzz targets |

| List | Installed by | Packages |
|---|---|---|
| `BUILD_PACKAGES` | `make build` | `cmake` `g++` `qt6-base-dev` |
| `WEB_PACKAGES` | `make web` | `emscripten` `nodejs` |

`make test` tests, `make web` builds the page, `make clean` cleans, `make deps` installs. Or by hand:

```sh
cmake -S . -B build -DVALVETRAIN_TESTS=OFF
```
'''

TREE = {
    'Makefile': MAKEFILE,
    'CMakeLists.txt': CMAKE,
    'po/LINGUAS': '# The languages.\nde fr\nzh_CN\n',
    'testing/browsers/page_budget.mjs': 'export const kPageBudgetKB = 180;\n',
    'README.md': ('# Project\n\nRun `make test`. It speaks German (`de`), French (`fr`) and '
                  'Chinese (`zh_CN`).\n\nThe page stays within 180 KB; it is about 150 KB.\n'),
    'docs/building.md': BUILDING,
}

# (what, {file: new text}, the problems reported, each as FILE:LINE: the start of its words)
CASES = [
    ('docs that tell the tree', {}, []),
    ('a make target the Makefile lacks, in a code span and in a fenced block',
     {'README.md': 'Run `make tests`.\n\n```sh\nmake docs\nmake test\n```\n'},
     ['README.md:1: `make tests`', 'README.md:4: `make docs`']),
    ('prose that says "make" names no target', {'README.md': 'We make things, make sure.\n'}, []),
    ('a target the building page leaves out',
     {'docs/building.md': BUILDING.replace(', `make clean` cleans', '')},
     ['docs/building.md:1: the make target `clean`']),
    ('a package list missing a package and naming one the Makefile has not',
     {'docs/building.md': BUILDING.replace('`cmake` `g++`', '`cmake` `clang`')},
     ['docs/building.md:10: `BUILD_PACKAGES` leaves out g++',
      'docs/building.md:10: `BUILD_PACKAGES` has no clang']),
    ('a package list with no row',
     {'docs/building.md': BUILDING.replace('| `WEB_PACKAGES` | `make web` | `emscripten` `nodejs` |\n', '')},
     ['docs/building.md:1: no table row names `WEB_PACKAGES`']),
    ('an option with the wrong default, and an option with no row',
     {'docs/building.md': BUILDING.replace('| `OFF` |', '| `ON` |').replace(
         '| `VALVETRAIN_TESTS` | `ON` | the tests |\n', '')},
     ['docs/building.md:1: no table row names the CMake option `VALVETRAIN_TESTS`',
      'docs/building.md:5: `VALVETRAIN_FUZZ` is OFF by default']),
    ('an option the build has not',
     {'README.md': 'Build with `-DVALVETRAIN_DOCS=ON`.\n'},
     ['README.md:1: -DVALVETRAIN_DOCS']),
    ('a list of languages missing one and naming one more',
     {'README.md': 'It speaks `de`, `fr` and `pt_BR`.\n'},
     ['README.md:1: the languages: leaves out zh_CN; names pt_BR']),
    ('a table of languages is one list', {'README.md': '| `de` | German |\n|---|---|\n| `fr` | French |\n'
                                          '| `it` | Italian |\n| `zh_CN` | Chinese |\n'},
     ['README.md:1: the languages: names it']),
    ('two codes are no list', {'README.md': 'As `de` or `fr`.\n'}, []),
    ('a bound other than the budget',
     {'README.md': 'The page is within 160 KB.\n\nIt takes at most 150 KB.\n'},
     ['README.md:1: the page\'s bound is 180 KB, not 160', 'README.md:3: the page\'s bound is 180 KB, not 150']),
    ('a size that is no bound is not checked', {'README.md': 'It is about 110 KB.\n'}, []),
]


class CheckDocsFactsTest(unittest.TestCase):
    def test_cases(self):
        for what, changed, expected in CASES:
            with self.subTest(what), tempfile.TemporaryDirectory() as root:
                for path, text in {**TREE, **changed}.items():
                    os.makedirs(os.path.dirname(os.path.join(root, path)), exist_ok=True)
                    with open(os.path.join(root, path), 'w', encoding='utf-8') as f:
                        f.write(text)
                run = subprocess.run([sys.executable, SCRIPT, '--root', root],
                                     capture_output=True, text=True)
                reported = run.stdout.splitlines()
                self.assertEqual(run.returncode, 1 if expected else 0, f'{what}: {run.stdout}{run.stderr}')
                self.assertEqual(len(reported), len(expected), f'{what}: {reported}')
                for line, start in zip(sorted(reported), sorted(expected)):
                    self.assertTrue(line.startswith(start), f'{what}: "{line}" is not "{start}..."')

    def test_a_tree_without_the_budget_is_an_error(self):
        with tempfile.TemporaryDirectory() as root:
            for path, text in TREE.items():
                if path.endswith('page_budget.mjs'):
                    text = 'export const kSomethingElse = 1;\n'
                os.makedirs(os.path.dirname(os.path.join(root, path)), exist_ok=True)
                with open(os.path.join(root, path), 'w', encoding='utf-8') as f:
                    f.write(text)
            run = subprocess.run([sys.executable, SCRIPT, '--root', root], capture_output=True, text=True)
            self.assertEqual(run.returncode, 1)
            self.assertIn('kPageBudgetKB', run.stderr)


if __name__ == '__main__':
    unittest.main()
