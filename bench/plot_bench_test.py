#!/usr/bin/env python3
"""bench/plot_bench.py run as `make bench` runs it, on figures kept in bench/testdata/: the last
quiet run's, from which docs/benchmarks.md's plots were drawn."""

import copy
import json
import os
import subprocess
import sys
import tempfile
import unittest
import xml.etree.ElementTree as ElementTree

HERE = os.path.dirname(os.path.abspath(__file__))
SCRIPT = os.path.join(HERE, 'plot_bench.py')
BENCH = os.path.join(HERE, 'testdata', 'bench.json')
PAGE = os.path.join(HERE, 'testdata', 'page_bench.json')
PLOTS = ('pace.svg', 'first-paint.svg', 'cpu-share.svg')


def Figures(path):
    with open(path, encoding='utf-8') as f:
        return json.load(f)


def WithEngine(page, engine, like, scale):
    """`page` with one more engine whose figures are `like`'s times `scale`."""
    more = []
    for d in page:
        if d.get('engine') == like:
            d = copy.deepcopy(d)
            d['engine'] = engine
            d['value'] *= scale
            more.append(d)
    return page + more


def StartupOnly(page):
    """What `VALVETRAIN_PAGE_FIGURES=startup` leaves: no pace, no CPU share, no desktop."""
    return [d for d in page if d.get('program') == 'page' and 'k' not in d
            and not d['figure'].startswith('CPU share')]


def Texts(path):
    """The SVG's text, one string per text element; fails if the file is not well-formed XML."""
    root = ElementTree.parse(path).getroot()
    return [''.join(e.itertext()).strip() for e in root.iter('{http://www.w3.org/2000/svg}text')]


class PlotBenchTest(unittest.TestCase):
    def setUp(self):
        self.folder = tempfile.TemporaryDirectory()
        self.out = os.path.join(self.folder.name, 'docs')

    def tearDown(self):
        self.folder.cleanup()

    def Write(self, name, data):
        path = os.path.join(self.folder.name, name)
        with open(path, 'w', encoding='utf-8') as f:
            f.write(data if isinstance(data, str) else json.dumps(data))
        return path

    def Run(self, bench=None, page=None):
        args = [sys.executable, SCRIPT, '--out', self.out]
        if bench is not None:
            args += ['--bench', bench]
        if page is not None:
            args += ['--page', page]
        return subprocess.run(args, capture_output=True, text=True)

    def test_each_plot_names_each_series_of_the_data(self):
        page = Figures(PAGE)
        cases = [
            # (what, page figures, the names each plot must show)
            ('the last quiet run', page, {
                'pace.svg': ['Chromium, the page', 'Firefox, the page',
                             'desktop window, x11 session', 'desktop window, sway session',
                             'desktop window, Xvfb beside the page'],
                'first-paint.svg': ['Chromium', 'Firefox', 'the page', 'a page of one picture'],
                'cpu-share.svg': ['Chromium, the page', 'Firefox, the page',
                                  'Chromium, a bare canvas as often', 'desktop program, Xvfb',
                                  'desktop program, sway'],
            }),
            ('a third engine in the data', WithEngine(page, 'webkit', 'chromium', 1.1), {
                'pace.svg': ['Chromium, the page', 'Firefox, the page', 'Webkit, the page'],
                'first-paint.svg': ['Chromium', 'Firefox', 'Webkit'],
                'cpu-share.svg': ['Webkit, the page', 'Webkit, a bare canvas as often'],
            }),
            ('no reached k, as when the page reported no pointer position',
             [{**d, 'k_reached': None} if 'k_reached' in d else d for d in page], {
                'pace.svg': ['Chromium, the page', 'Firefox, the page'],
                'first-paint.svg': ['Chromium', 'Firefox'],
                'cpu-share.svg': ['Firefox, the page'],
            }),
            ('one engine alone', [d for d in page if d.get('engine') != 'chromium'], {
                'pace.svg': ['Firefox, the page'],
                'first-paint.svg': ['Firefox'],
                'cpu-share.svg': ['Firefox, the page'],
            }),
        ]
        for what, figures, names in cases:
            with self.subTest(what):
                run = self.Run(BENCH, self.Write('page.json', figures))
                self.assertEqual(run.returncode, 0, run.stderr)
                self.assertEqual(run.stderr, '', 'gnuplot warned')
                for plot in PLOTS:
                    texts = Texts(os.path.join(self.out, plot))
                    for name in names[plot]:
                        self.assertIn(name, texts, f'{plot} of {what}')
                if what == 'one engine alone':
                    self.assertNotIn('Chromium', Texts(os.path.join(self.out, 'first-paint.svg')))

    def test_the_first_paint_bars_carry_the_runs_values(self):
        run = self.Run(page=PAGE)
        self.assertEqual(run.returncode, 0, run.stderr)
        texts = Texts(os.path.join(self.out, 'first-paint.svg'))
        for d in Figures(PAGE):
            if d['figure'].startswith('first contentful paint'):
                self.assertIn(f"{d['value']:.0f}", texts, d)

    def test_a_plot_without_figures_is_left_as_it_was(self):
        os.makedirs(self.out)
        kept = '<svg xmlns="http://www.w3.org/2000/svg"><text>an earlier run</text></svg>\n'
        for plot in PLOTS:
            with open(os.path.join(self.out, plot), 'w', encoding='utf-8') as f:
                f.write(kept)
        run = self.Run(page=self.Write('page.json', StartupOnly(Figures(PAGE))))
        self.assertEqual(run.returncode, 0, run.stderr)
        for plot, redrawn in (('pace.svg', False), ('first-paint.svg', True),
                              ('cpu-share.svg', False)):
            with open(os.path.join(self.out, plot), encoding='utf-8') as f:
                self.assertEqual(f.read() != kept, redrawn, plot)
            self.assertIn(plot + (': written' if redrawn else ': no figures'), run.stdout)

    def test_bad_input_fails_and_writes_nothing(self):
        cases = [
            ('a missing file', os.path.join(self.folder.name, 'missing.json')),
            ('no JSON', self.Write('broken.json', '[{"figure": ')),
            ('no list', self.Write('object.json', {'figure': 'page size', 'value': 1})),
            ('an entry without a figure', self.Write('nameless.json', [{'value': 1}])),
        ]
        for what, path in cases:
            with self.subTest(what):
                run = self.Run(BENCH, path)
                self.assertEqual(run.returncode, 1, what)
                self.assertIn('plot_bench: ', run.stderr)
                self.assertFalse(os.path.exists(self.out) and os.listdir(self.out), what)


if __name__ == '__main__':
    unittest.main()
