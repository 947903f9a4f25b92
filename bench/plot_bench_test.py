#!/usr/bin/env python3
"""bench/plot_bench.py run as `make bench` runs it, on figures kept in bench/testdata/ (a quiet run
of the desktop's and the page's benchmarks in Chromium and Firefox) and on variants of them made
here: a third engine, a run record, figures left out."""

import copy
import datetime
import json
import os
import re
import subprocess
import sys
import tempfile
import unittest
import xml.etree.ElementTree as ElementTree

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
import plot_bench  # noqa: E402  (the script itself, for its figures' arithmetic)

SCRIPT = os.path.join(HERE, 'plot_bench.py')
BENCH = os.path.join(HERE, 'testdata', 'bench.json')
PAGE = os.path.join(HERE, 'testdata', 'page_bench.json')
PLOTS = ('pace.svg', 'first-paint.svg', 'cpu-share.svg')
SVG = '{http://www.w3.org/2000/svg}'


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


def RunRecord(date, cores, cpu, load):
    return {'figure': 'run', 'value': None, 'unit': '', 'goal': '', 'met': None, 'date': date,
            'cores': cores, 'cpu': cpu, 'load_start': load, 'load_end': load, 'versions': {}}


def Texts(path):
    """The SVG's text, one string per text element; fails if the file is not well-formed XML."""
    root = ElementTree.parse(path).getroot()
    return [''.join(e.itertext()).strip() for e in root.iter(SVG + 'text')]


def RunLine(path):
    """The title's line that names the run."""
    lines = [t for t in Texts(path) if t.startswith('run of ')]
    assert len(lines) == 1, f'{path}: {lines}'
    return lines[0]


def Drawn(element, tag):
    """The `tag` elements below `element`, but those that make up a fill's pattern."""
    for child in element:
        if child.tag == SVG + tag:
            yield child
        if child.tag != SVG + 'pattern':
            yield from Drawn(child, tag)


def Panels(path):
    """What the CPU share plot draws in each panel ('a', 'b', ...), from the SVG: the bars (solid
    fill) and the floors (hatched) as (x, height) left to right, the goal lines as (x, height
    above the bars' base), and how many drawn lines are neither level nor upright (a line that
    joins two measured values)."""
    panels = {}
    root = ElementTree.parse(path).getroot()
    for group in root.iter(SVG + 'g'):
        found = re.match(r'cpu_share_plot_\d+([a-z])$', group.get('id', ''))
        if not found or any(True for _ in group.iter(SVG + 'text')):
            continue  # a key's entry, or the values written over the bars
        panel = panels.setdefault(found.group(1), {'bars': [], 'floors': [], 'goals': [],
                                                   'slanted': 0})
        for polygon in group.iter(SVG + 'polygon'):
            points = [tuple(map(float, p.split(','))) for p in polygon.get('points').split()]
            xs, ys = [x for x, _ in points], [y for _, y in points]
            kind = 'floors' if polygon.get('fill', '').startswith('url(') else 'bars'
            panel[kind].append((min(xs), max(ys), max(ys) - min(ys)))
        for path in Drawn(group, 'path'):
            for move in re.findall(r'M[^M]+', path.get('d', '')):
                points = [tuple(map(float, p)) for p in re.findall(r'([\d.]+),([\d.]+)', move)]
                for (x0, y0), (x1, y1) in zip(points, points[1:]):
                    if abs(x0 - x1) > 0.5 and abs(y0 - y1) > 0.5:
                        panel['slanted'] += 1
                if ('214,  39,  40' in (path.get('stroke') or '') and len(points) == 2
                        and abs(points[0][1] - points[1][1]) < 0.5):
                    panel['goals'].append((min(points[0][0], points[1][0]), points[0][1]))
    for panel in panels.values():
        base = max((y for _, y, _ in panel['bars']), default=0)
        panel['bars'] = sorted((x, h) for x, _, h in panel['bars'])
        panel['floors'] = sorted((x, h) for x, _, h in panel['floors'])
        panel['goals'] = sorted((x, base - y) for x, y in panel['goals'])
    return panels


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

    def Run(self, bench=None, page=None, *more):
        args = [sys.executable, SCRIPT, '--out', self.out, *more]
        if bench is not None:
            args += ['--bench', bench]
        if page is not None:
            args += ['--page', page]
        return subprocess.run(args, capture_output=True, text=True)

    def test_each_plot_names_each_series_of_the_data(self):
        page = Figures(PAGE)
        cases = [
            # (what, page figures, the names each plot must show, names it must not)
            ('the last quiet run', page, {
                'pace.svg': ['Chromium, the page', 'Firefox, the page',
                             'desktop window, x11 session', 'desktop window, sway session',
                             'desktop window, Xvfb beside the page',
                             'desktop, the pause alone (offscreen)',
                             "goal, the page: a pass 0.99 .. 1.02 x (k + 1) µs",
                             'goal, the pause alone: 0.99 .. 1.01 x (k + 1) µs'],
                'first-paint.svg': ['Chromium', 'Firefox', 'the page',
                                    'a page of one picture (the floor)',
                                    'goal: a page of one picture + 20 ms'],
                'cpu-share.svg': ['Chromium', 'Firefox', 'desktop', 'Xvfb', 'sway'],
            }, {'cpu-share.svg': ['WebKit']}),
            ('WebKit in the data', WithEngine(page, 'webkit', 'chromium', 1.1), {
                'pace.svg': ['Chromium, the page', 'Firefox, the page', 'WebKit, the page'],
                'first-paint.svg': ['Chromium', 'Firefox', 'WebKit'],
                'cpu-share.svg': ['Chromium', 'Firefox', 'WebKit'],
            }, {}),
            ('the desktop far below its due pace at k = 100, as on a busy machine',
             [{**d, 'value': 100} if d.get('program') == 'desktop' and d.get('k') == 100 else d
              for d in page], {
                # below the axis, on it with its value: 100 passes a second of the due 9,901
                'pace.svg': ['desktop window, Xvfb beside the page', '0.01'],
            }, {}),
            ('no reached k, as when the page reported no pointer position',
             [{**d, 'k_reached': None} if 'k_reached' in d else d for d in page], {
                'pace.svg': ['Chromium, the page', 'Firefox, the page'],
                'first-paint.svg': ['Chromium', 'Firefox'],
                'cpu-share.svg': ['Firefox'],
            }, {}),
            ('one engine alone', [d for d in page if d.get('engine') != 'chromium'], {
                'pace.svg': ['Firefox, the page'],
                'first-paint.svg': ['Firefox'],
                'cpu-share.svg': ['Firefox'],
            }, {plot: ['Chromium', 'Chromium, the page'] for plot in PLOTS}),
        ]
        for what, figures, names, absent in cases:
            with self.subTest(what):
                run = self.Run(BENCH, self.Write('page.json', figures))
                self.assertEqual(run.returncode, 0, f'{what}: {run.stderr}')
                self.assertEqual(run.stderr, '', f'{what}: gnuplot warned')
                for plot in PLOTS:
                    texts = Texts(os.path.join(self.out, plot))
                    for name in names.get(plot, []):
                        self.assertIn(name, texts, f'{plot} of {what}')
                    for name in absent.get(plot, []):
                        self.assertNotIn(name, texts, f'{plot} of {what}')

    def test_each_title_names_the_runs_date_and_machine(self):
        page, bench = Figures(PAGE), Figures(BENCH)
        with open('/proc/cpuinfo', encoding='utf-8') as f:
            cpuinfo = f.read()
        cores = len(re.findall(r'^processor\s*:', cpuinfo, re.M))
        model = re.search(r'^model name\s*:\s*(.*)$', cpuinfo, re.M).group(1).strip()
        here = f'{cores} cores, {model}'
        record = RunRecord('2026-12-01T10:00:00Z', 8, 'Test CPU 9000', 0.42)
        later = RunRecord('2026-12-02T09:00:00Z', 8, 'Test CPU 9000', 1.5)
        cases = [
            # (what, bench figures, page figures, options, what every title must hold, and
            # what the first paint's, drawn from the page's figures alone, must not)
            ('a run record in each file', [record] + bench, [record] + page, [],
             ['run of 2026-12-01 · 8 cores, Test CPU 9000, load 0.4'], []),
            ('no run record: the files\' date and this machine', bench, page, [],
             ['run of 2026-11-30 · ' + here], []),
            ('the date and machine given', [record] + bench, [record] + page,
             ['--date', '13 December 2026', '--machine', 'a laptop, load 3'],
             ['run of 13 December 2026 · a laptop, load 3'], ['2026-12-01']),
            ('the desktop\'s and the page\'s runs on two days', [record] + bench, [later] + page,
             [], ['2026-12-02'], ['2026-12-01']),
        ]
        stamp = datetime.datetime(2026, 11, 30, 12, tzinfo=datetime.timezone.utc).timestamp()
        for what, bench_figures, page_figures, options, held, not_in_first_paint in cases:
            with self.subTest(what):
                paths = [self.Write('bench.json', bench_figures),
                         self.Write('page.json', page_figures)]
                for path in paths:
                    os.utime(path, (stamp, stamp))
                run = self.Run(*paths, *options)
                self.assertEqual(run.returncode, 0, f'{what}: {run.stderr}')
                for plot in PLOTS:
                    title = RunLine(os.path.join(self.out, plot))
                    for text in held:
                        self.assertIn(text, title, f'{plot} of {what}')
                    if plot == 'first-paint.svg':
                        for text in not_in_first_paint:
                            self.assertNotIn(text, title, f'{plot} of {what}')
                if what.startswith('the desktop'):
                    title = RunLine(os.path.join(self.out, 'pace.svg'))
                    self.assertIn('run of 2026-12-01 and 2026-12-02', title, what)

    def test_the_cpu_shares_are_bars_under_their_goals(self):
        page = Figures(PAGE)
        webkit = WithEngine(page, 'webkit', 'chromium', 2)
        cases = [
            # (what, page figures, for each panel, left to right: the bars, the floors, the goals)
            ('the last quiet run', page, {
                # the start pace: desktop on Xvfb and on sway (goal 0.02), Chromium and Firefox
                # (goal twice their idle page's)
                'a': ([0.001, 0.002, 0.013, 0.027], [0.0, 0.0, 0.008, 0.027],
                      [0.02, 0.02, 2 * 0.011, 2 * 0.019]),
                # the slowest pointer pace: desktop (no goal), Chromium and Firefox (goal twice
                # the desktop's)
                'b': ([0.032, 0.124, 0.137], [0.094, 0.118], [2 * 0.032, 2 * 0.032]),
            }),
            ('WebKit in the data', webkit, {
                'a': ([0.001, 0.002, 0.013, 0.027, 0.026], [0.0, 0.0, 0.008, 0.027, 0.016],
                      [0.02, 0.02, 2 * 0.011, 2 * 0.019, 2 * 0.022]),
                'b': ([0.032, 0.124, 0.137, 0.248], [0.094, 0.118, 0.188], [0.064] * 3),
            }),
            ('a goal the plot cannot read is left out',
             [{**d, 'goal': '<= what it was'} if d['figure'] == 'CPU share' else d
              for d in page], {
                'a': ([0.001, 0.002, 0.013, 0.027], [0.0, 0.0, 0.008, 0.027], [0.02, 0.02]),
                'b': ([0.032, 0.124, 0.137], [0.094, 0.118], []),
            }),
        ]
        for what, figures, expected in cases:
            with self.subTest(what):
                run = self.Run(BENCH, self.Write('page.json', figures))
                self.assertEqual(run.returncode, 0, f'{what}: {run.stderr}')
                panels = Panels(os.path.join(self.out, 'cpu-share.svg'))
                self.assertEqual(sorted(panels), sorted(expected), what)
                for name, (bars, floors, goals) in expected.items():
                    panel = panels[name]
                    floors = [v for v in floors if v > 0]  # a share of 0 has its value, no bar
                    self.assertEqual(panel['slanted'], 0,
                                     f'{what}, panel {name}: a line joins values')
                    self.assertEqual([len(panel[kind]) for kind in ('bars', 'floors', 'goals')],
                                     [len(bars), len(floors), len(goals)],
                                     f'{what}, panel {name}: bars, floors, goals')
                    # One scale for the panel: pixels per share of a core, from its bars.
                    scale = sum(h for _, h in panel['bars']) / sum(bars)
                    for kind, values in (('bars', bars), ('floors', floors), ('goals', goals)):
                        for (_, drawn), value in zip(panel[kind], values):
                            self.assertAlmostEqual(drawn / scale, value, delta=0.0015,
                                                   msg=f'{what}, panel {name}, {kind}')

    def test_the_pace_is_the_passes_over_the_due_ones(self):
        cases = [
            # (what, figure, the page's or the desktop's, the (k, ratio) drawn)
            ('the k the page reached, not the k asked',
             {'figure': 'passes per second', 'program': 'page', 'engine': 'firefox', 'k': 100,
              'k_reached': 81.4, 'value': 12195}, 'page', [(100, 12195 * 82 / 1e6)]),
            ('the k asked, where the page could not tell the one reached',
             {'figure': 'passes per second', 'program': 'page', 'engine': 'chromium', 'k': 1000,
              'k_reached': None, 'value': 999}, 'page', [(1000, 999 * 1001 / 1e6)]),
            ('k = 0, which has no due pace on the plot',
             {'figure': 'passes per second', 'program': 'page', 'engine': 'chromium', 'k': 0,
              'value': 898607}, 'page', []),
            ('the desktop beside the page',
             {'figure': 'passes per second', 'program': 'desktop', 'k': 4000, 'value': 228},
             'page', [(4000, 228 * 4001 / 1e6)]),
            ('a session of the desktop',
             {'figure': 'passes per second, k=16156, x11 session', 'value': 60.6}, 'bench',
             [(16156, 60.6 * 16157 / 1e6)]),
            ('the pause alone, a time over (k + 1) µs',
             {'figure': 'pause k=1000 / (k+1) us', 'value': 1.005, 'goal': '0.99 .. 1.01'},
             'bench', [(1000, 1 / 1.005)]),
        ]
        for what, figure, where, drawn in cases:
            with self.subTest(what):
                bench = plot_bench.Figures(figures=[figure] if where == 'bench' else [])
                page = plot_bench.Figures(figures=[figure] if where == 'page' else [])
                series, _ = plot_bench.PaceSeries(bench, page)
                points = [p for *_, found in series for p in found]
                self.assertEqual(len(points), len(drawn), what)
                for (k, ratio), (k_drawn, ratio_drawn) in zip(drawn, points):
                    self.assertEqual(k_drawn, k, what)
                    self.assertAlmostEqual(ratio_drawn, ratio, places=6, msg=what)

    def test_the_pace_goals_band_is_the_goal_turned_to_passes(self):
        page = plot_bench.Load(PAGE)
        _, bands = plot_bench.PaceSeries(plot_bench.Figures(), page)
        # A pass of 0.99 .. 1.02 x (k + 1) µs is 1/1.02 .. 1/0.99 of the due passes a second,
        # over the pause counts that goal is set for.
        self.assertEqual([(k0, k1) for _, k0, k1, _, _ in bands], [(1000, 16156)])
        self.assertAlmostEqual(bands[0][3], 1 / 1.02)
        self.assertAlmostEqual(bands[0][4], 1 / 0.99)

    def test_the_first_paint_bars_carry_the_runs_values(self):
        run = self.Run(page=PAGE)
        self.assertEqual(run.returncode, 0, run.stderr)
        texts = Texts(os.path.join(self.out, 'first-paint.svg'))
        for d in Figures(PAGE):
            if d['figure'].startswith('first contentful paint'):
                self.assertIn(f"{d['value']:.0f}", texts, d)

    def test_a_plot_without_figures_is_left_as_it_was(self):
        page = Figures(PAGE)
        cases = [
            # (what, bench figures, page figures, the plots drawn anew)
            ("the page's start-up figures alone", None, StartupOnly(page), {'first-paint.svg'}),
            ("the desktop's figures alone", BENCH, None, {'pace.svg', 'cpu-share.svg'}),
            ('nothing to draw', None, [d for d in page if d['figure'] == 'page size'], set()),
        ]
        kept = '<svg xmlns="http://www.w3.org/2000/svg"><text>an earlier run</text></svg>\n'
        for what, bench, figures, redrawn in cases:
            with self.subTest(what):
                os.makedirs(self.out, exist_ok=True)
                for plot in PLOTS:
                    with open(os.path.join(self.out, plot), 'w', encoding='utf-8') as f:
                        f.write(kept)
                run = self.Run(bench, None if figures is None else self.Write('page.json', figures))
                self.assertEqual(run.returncode, 0, f'{what}: {run.stderr}')
                for plot in PLOTS:
                    with open(os.path.join(self.out, plot), encoding='utf-8') as f:
                        self.assertEqual(f.read() != kept, plot in redrawn, f'{plot} of {what}')
                    self.assertIn(plot + (': written' if plot in redrawn else ': no figures'),
                                  run.stdout, f'{plot} of {what}')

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
                self.assertIn('plot_bench: ', run.stderr, what)
                self.assertFalse(os.path.exists(self.out) and os.listdir(self.out), what)


if __name__ == '__main__':
    unittest.main()
