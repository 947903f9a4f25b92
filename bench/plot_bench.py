#!/usr/bin/env python3
"""Draws the benchmarks' figures as SVG with gnuplot, from the JSON files of one `make bench` run.

    bench/plot_bench.py --bench build/bench.json --page build/page_bench.json --out docs

--bench is what valvetrain-bench --json writes, --page what bench/page_bench.mjs writes; either may
be left out. Writes into --out:

    pace.svg         how near each platform's and each engine's pace comes to the due one: passes
                     a second over 1e6 / (k + 1), the passes a second of k + 1 µs a pass, against
                     the pause count k, with the goals' bands shaded
    cpu-share.svg    the CPU share at the start pace and at the slowest pointer pace as bars, the
                     desktop program's and the page's in each engine, each beside its floor (a bare
                     canvas that changes as often; the floor window idle), each goal a line
    first-paint.svg  the page's first contentful paint in each engine beside the pages it is held
                     against (its floors), and its goal

Each plot's title names the run's date and machine: from the "run" object the JSON files start
with, or, for a file without one, the file's date and this machine's processor (/proc/cpuinfo).
--date and --machine say them instead. The goals drawn are those the figures carry (their "goal"
field, as the benchmarks print it). The engines are those the data names, in the order it names
them. A plot whose figures are missing is left as it was (and said so); anything else that goes
wrong ends the script with status 1.
"""

import argparse
import datetime
import json
import math
import os
import re
import subprocess
import sys

# One colour per engine in turn; the desktop's series take the greys and a point shape each.
ENGINE_COLOURS = ['#1f77b4', '#d62728', '#2ca02c', '#9467bd', '#ff7f0e', '#8c564b']
DESKTOP_COLOURS = ['#000000', '#4d4d4d', '#7a7a7a', '#a0a0a0', '#c0c0c0']
DESKTOP_POINTS = [5, 9, 13, 11, 7]
ENGINE_NAMES = {'chromium': 'Chromium', 'firefox': 'Firefox', 'webkit': 'WebKit'}

START_PACE_K = 1000000  # one picture a second
SLOWEST_POINTER_K = 16156  # the slowest pace the pointer sets, about 62 pictures a second

LOWEST_PACE = 0.25  # the pace plot's lowest ratio to the due pace; those below sit on the axis

SESSION_PACE = re.compile(r'^passes per second, k=(\d+), (.+)$')
PAUSE_RATIO = re.compile(r'^pause k=(\d+) / \(k\+1\) us$')
BAND = re.compile(r'^\s*([\d.]+)\s*\.\.\s*([\d.]+)\s*$')
AT_MOST = re.compile(r'^\s*<=\s*([\d.]+)(?:\s*[A-Za-z]+)?\s*$')
TIMES_IDLE_PAGE = re.compile(r'^\s*<=\s*([\d.]+)\s*x\s*idle page\s*$')
TIMES_DESKTOP = re.compile(r'^\s*<=\s*([\d.]+)\s*x\s*desktop\s*$')
AFTER_ONE_PICTURE = re.compile(r'one-picture page\s*\+\s*([\d.]+)\s*ms')


class PlotError(Exception):
    pass


class Figures:
    """One JSON file's figures, and when and where they were taken."""

    def __init__(self, path=None, figures=(), run=None):
        self.path, self.figures, self.run = path, list(figures), run

    def __iter__(self):
        return iter(self.figures)

    def __bool__(self):
        return bool(self.figures)


def Load(path):
    if path is None:
        return Figures()
    try:
        with open(path, encoding='utf-8') as f:
            data = json.load(f)
    except (OSError, ValueError) as error:
        raise PlotError(f'cannot read {path}: {error}')
    if not isinstance(data, list) or not all(isinstance(d, dict) and 'figure' in d for d in data):
        raise PlotError(f'{path} is no list of figures')
    runs = [d for d in data if d['figure'] == 'run']
    return Figures(path, [d for d in data if d['figure'] != 'run'], runs[0] if runs else None)


def ThisMachine():
    """'N cores, MODEL' of the machine this runs on, from /proc/cpuinfo ('' if unreadable)."""
    try:
        with open('/proc/cpuinfo', encoding='utf-8') as f:
            lines = f.read().splitlines()
    except OSError:
        return ''
    cores = sum(1 for line in lines if re.match(r'processor\s*:', line))
    models = [line.split(':', 1)[1].strip() for line in lines if re.match(r'model name\s*:', line)]
    parts = (f'{cores} cores' if cores else '', models[0] if models else '')
    return ', '.join(p for p in parts if p)


def RunOf(figures):
    """(date, machine, load) of one file's figures; load is None where the file does not tell."""
    run = figures.run
    if run and isinstance(run.get('date'), str):
        machine = ', '.join(p for p in (f"{run['cores']} cores" if Number(run.get('cores')) else '',
                                        str(run.get('cpu') or '')) if p)
        load = run.get('load_start')
        return run['date'][:10], machine, load if Number(load) else None
    when = datetime.datetime.fromtimestamp(os.path.getmtime(figures.path), datetime.timezone.utc)
    return when.strftime('%Y-%m-%d'), ThisMachine(), None


def RunLine(sources, date=None, machine=None):
    """The title's second line: the date and machine of the files whose figures a plot draws."""
    runs = [RunOf(s) for s in sources if s]
    dates = list(dict.fromkeys(r[0] for r in runs))
    machines = list(dict.fromkeys(r[1] for r in runs if r[1]))
    loads = list(dict.fromkeys(f'{r[2]:.1f}' for r in runs if r[2] is not None))
    if machine is None:
        machine = ' and '.join(machines) or 'machine unknown'
        if loads:
            machine += f", load {' and '.join(loads)} at the start"
    return f"run of {date or ' and '.join(dates)} · {machine}"


def Engines(page):
    """The engines the page's figures name, in the order they first appear."""
    engines = []
    for d in page:
        engine = d.get('engine')
        if engine and engine not in engines:
            engines.append(engine)
    return engines


def Title(engine):
    return ENGINE_NAMES.get(engine, engine[:1].upper() + engine[1:])


def Number(value):
    return isinstance(value, (int, float)) and not isinstance(value, bool) and math.isfinite(value)


def Quoted(text):
    """A gnuplot string in single quotes."""
    return "'" + str(text).replace("'", "''") + "'"


def Lines(*lines):
    """A gnuplot string in double quotes of `lines`, one below the other."""
    return '"' + '\\n'.join(str(line).replace('\\', '\\\\').replace('"', '\\"')
                             for line in lines) + '"'


def Block(name, rows):
    lines = [f'${name} << EOD']
    lines += [' '.join(repr(float(v)) if Number(v) else str(v) for v in row) for row in rows]
    lines.append('EOD')
    return '\n'.join(lines)


def Preamble(width, height, name, out, title, run_line, multiplot=None):
    """The lines every plot starts with: an SVG of `width` x `height` written to `out`, titled
    `title` over the run's line; with `multiplot`, the layout of its panels ('layout 1,2 ...'),
    whose title it is."""
    return [f"set terminal svg size {width},{height} fixed name '{name}' noenhanced "
            "font 'sans,11' background '#ffffff'",
            f'set output {Quoted(out)}',
            'set encoding utf8',
            f'set multiplot {multiplot} title {Lines(title, run_line)}' if multiplot else
            f'set title {Lines(title, run_line)}']


def Colours(palette):
    while True:
        yield from palette


# --- The pace ---------------------------------------------------------------------------------

def PaceSeries(bench, page):
    """(title, colour, point type, [(k, passes a second over the due rate)]) for each series of
    the pace plot, and the goals' bands [(title, k from, k to, lowest, highest)], both as ratios
    of the passes a second to 1e6 / (k + 1). k = 0 is left out: it has no place on a logarithmic
    axis, and its goal is another (as many passes as the desktop's)."""
    def Ratio(d, k):
        reached = d['k_reached'] if Number(d.get('k_reached')) else k
        return d['value'] * (max(math.floor(reached), 0) + 1) / 1e6

    def Passes(d):
        return (d['figure'] == 'passes per second' and Number(d.get('k')) and d['k'] > 0
                and Number(d.get('value')) and d['value'] > 0)

    series, goals = [], {}

    def Goal(whose, d, k):
        found = BAND.match(d.get('goal') or '')
        if found:
            # A pass's time within [lo, hi] x (k + 1) µs: passes a second within [1/hi, 1/lo].
            lo, hi = float(found.group(1)), float(found.group(2))
            title = f'{whose} {found.group(1)} .. {found.group(2)} x (k + 1) µs'
            band = goals.setdefault((title, 1 / hi, 1 / lo), [k, k])
            band[0], band[1] = min(band[0], k), max(band[1], k)

    desktop = [(d['k'], Ratio(d, d['k'])) for d in page
               if d.get('program') == 'desktop' and Passes(d)]
    sessions, pauses = {}, []
    for d in bench:
        found = SESSION_PACE.match(d['figure'])
        if found and Number(d.get('value')) and d['value'] > 0 and int(found.group(1)) > 0:
            k = int(found.group(1))
            sessions.setdefault(found.group(2), []).append((k, d['value'] * (k + 1) / 1e6))
        found = PAUSE_RATIO.match(d['figure'])
        if found and Number(d.get('value')) and d['value'] > 0:
            k = int(found.group(1))
            pauses.append((k, 1 / d['value']))
            Goal('goal, the pause alone:', d, k)
    greys, points = Colours(DESKTOP_COLOURS), Colours(DESKTOP_POINTS)
    if desktop:
        series.append(('desktop window, Xvfb beside the page', next(greys), next(points),
                       sorted(desktop)))
    for name, found in sessions.items():
        series.append((f'desktop window, {name}', next(greys), next(points), sorted(found)))
    if pauses:
        series.append(('desktop, the pause alone (offscreen)', next(greys), next(points),
                       sorted(pauses)))
    for engine, colour in zip(Engines(page), Colours(ENGINE_COLOURS)):
        mine = [d for d in page if d.get('engine') == engine and Passes(d)]
        for d in mine:
            Goal('goal, the page: a pass', d, d['k'])
        if mine:
            series.append((f'{Title(engine)}, the page', colour, 7,
                           sorted((d['k'], Ratio(d, d['k'])) for d in mine)))
    bands = [(title, ks[0], ks[1], lo, hi) for (title, lo, hi), ks in goals.items()]
    return series, bands


def PacePlot(bench, page, out, run_line):
    series, bands = PaceSeries(bench, page)
    if not series:
        return None
    ratios = [r for _, _, _, found in series for _, r in found]
    ks = [k for _, _, _, found in series for k, _ in found]
    # The axis shows the goals' bands whole and every ratio down to a quarter of the due pace;
    # lower ones (the desktop window at small k on a busy machine, where the pass's own work
    # outweighs the pause) sit on the axis's floor as a downward triangle with their value.
    shown = [r for r in ratios if r >= LOWEST_PACE]
    bottom = min([0.9] + [lo for *_, lo, _ in bands] +
                 [math.floor((min(shown) - 0.02) * 20) / 20] if shown else [0.9])
    bottom = max(bottom, LOWEST_PACE)
    top = max([1.03] + [hi + 0.01 for *_, hi in bands] + [r + 0.01 for r in ratios])
    blocks, plots = [], []
    band_colours = Colours(['#8c8c8c', '#ffaa00'])
    for i, (title, k0, k1, lo, hi) in enumerate(bands):
        blocks.append(Block(f'band{i}', [(k0, lo, hi), (k1, lo, hi)]))
        plots.append(f"$band{i} using 1:2:3 with filledcurves fs transparent solid 0.3 noborder "
                     f"lc rgb '{next(band_colours)}' title {Quoted(title)}")
    plots.append(f"1 with lines lc rgb '#888888' dt 2 lw 1 title 'due: k + 1 µs a pass'")
    n, below = len(series), 0
    for i, (title, colour, point, found) in enumerate(series):
        # Each series a little beside the others, so points at one k do not hide each other.
        dodge = 10 ** (0.025 * (i - (n - 1) / 2))
        blocks.append(Block(f'pace{i}', [(k * dodge, r) for k, r in found]))
        style = f"lc rgb '{colour}' pt {point} ps 0.8"
        plots.append(f'$pace{i} using 1:($2 >= {bottom} ? $2 : NaN) with linespoints {style} '
                     f'lw 1.2 title {Quoted(title)}')
        if any(r < bottom for _, r in found):
            # The values of each series on a line of their own, above the others'.
            plots.append(f'$pace{i} using 1:($2 < {bottom} ? {bottom} : NaN) with points '
                         f"lc rgb '{colour}' pt 11 ps 1.2 notitle")
            plots.append(f'$pace{i} using 1:($2 < {bottom} ? {bottom} : NaN):(sprintf("%.2f", $2)) '
                         f"with labels left offset 0.6,{0.7 + 0.9 * below} font ',9' "
                         f"tc rgb '{colour}' notitle")
            below += 1
    # The key below the plot in two columns (gnuplot leaves out what does not fit).
    rows = math.ceil((len(bands) + 1 + n) / 2)
    return '\n'.join(blocks + [
        *Preamble(860, 600 + 17 * rows, 'pace', out,
                  'The pace against the due pace, k + 1 µs a pass', run_line),
        'set logscale x', 'set grid', f'set bmargin {rows + 5}',
        f'set key at screen 0.5,0.01 center bottom vertical maxrows {rows} Left reverse samplen 2',
        f'set xrange [{min(ks) / 1.6}:{max(ks) * 1.6}]', f'set yrange [{bottom}:{top}]',
        'set format x "%.0f"', 'set xtics (100, 1000, 4000, 16156, 100000, 1000000)',
        'set xlabel "pause count k (logarithmic)"',
        'set ylabel "passes a second over the due 1e6 / (k + 1)"',
        'plot ' + ', \\\n  '.join(plots),
    ]) + '\n'


# --- The CPU share ----------------------------------------------------------------------------

def Goal(d, idle_page=None, desktop=None):
    """The share a figure's goal allows, from its goal as the benchmark printed it: '<= 0.02',
    '<= 2 x idle page' or '<= 2 x desktop'; None where it has none or the figure it names is
    missing."""
    goal = d.get('goal') or ''
    found = AT_MOST.match(goal)
    if found:
        return float(found.group(1))
    for pattern, base in ((TIMES_IDLE_PAGE, idle_page), (TIMES_DESKTOP, desktop)):
        found = pattern.match(goal)
        if found and Number(base):
            return float(found.group(1)) * base
    return None


def CpuPanels(bench, page):
    """[(panel title, [(group name, colour, share, floor share or None, goal or None)])]: the
    start pace's and the slowest pointer pace's, each with the groups measured there."""
    def First(figures, test):
        return next((d for d in figures if test(d) and Number(d.get('value'))), None)

    start, slow = [], []
    for name, program, floor in (
            ('desktop, Xvfb', 'CPU share at the start pace, valvetrain (10 s)',
             'CPU share of an idle window, floor (10 s)'),
            ('desktop, sway', 'CPU share at the start pace, valvetrain, sway (10 s)',
             'CPU share of an idle window, floor, sway (10 s)')):
        d = First(bench, lambda d: d['figure'] == program)
        if d:
            f = First(bench, lambda d: d['figure'] == floor)
            start.append((name, '#555555', d['value'], f['value'] if f else None, Goal(d)))
    desktop_slow = First(page, lambda d: d.get('program') == 'desktop'
                         and d['figure'] == 'CPU share' and d.get('k') == SLOWEST_POINTER_K)
    if desktop_slow:
        slow.append(('desktop, Xvfb', '#555555', desktop_slow['value'], None, None))
    for engine, colour in zip(Engines(page), Colours(ENGINE_COLOURS)):
        mine = [d for d in page if d.get('engine') == engine]
        idle = First(mine, lambda d: d['figure'] == 'CPU share, idle page')
        for panel, k, floor in ((start, START_PACE_K, 'every second'),
                                (slow, SLOWEST_POINTER_K, 'every frame')):
            d = First(mine, lambda d: d['figure'] == 'CPU share' and d.get('k') == k)
            if not d:
                continue
            bare = f'CPU share, canvas with a new picture {floor}'
            f = First(mine, lambda d: d['figure'] == bare)
            panel.append((Title(engine), colour, d['value'], f['value'] if f else None,
                          Goal(d, idle['value'] if idle else None,
                               desktop_slow['value'] if desktop_slow else None)))
    panels = [('at the start pace (k = 1,000,000: one picture a second)', start),
              ('at the slowest pointer pace (k = 16,156: 62 pictures a second)', slow)]
    return [(title, groups) for title, groups in panels if groups]


def CpuPlot(bench, page, out, run_line):
    panels = CpuPanels(bench, page)
    if not panels:
        return None
    blocks = []
    lines = [*Preamble(470 * len(panels) + 60, 540, 'cpu_share', out,
                       'CPU share of one core (the whole program or browser, 10 s)', run_line,
                       f'layout 1,{len(panels)} margins 0.09,0.98,0.24,0.84 spacing 0.07,0'),
             'set style fill solid 0.9 border -1', 'set boxwidth 0.38', 'set grid ytics',
             'set style textbox opaque noborder margins 1,1',
             'set xtics scale 0', 'set ylabel "share of one core"',
             # One key for all panels, below them.
             'set key at screen 0.5,0.02 center bottom vertical Left reverse samplen 2']
    for p, (title, groups) in enumerate(panels):
        bars, floors, goals = [], [], []
        for i, (_, colour, share, floor, goal) in enumerate(groups):
            bars.append((i - 0.2, share, int(colour[1:], 16)))
            if floor is not None:
                floors.append((i + 0.2, floor, int(colour[1:], 16)))
            if goal is not None:
                goals.append((i - 0.42, goal, 0.44))
        blocks += [Block(f'bars{p}', bars)]
        if floors:
            blocks.append(Block(f'floors{p}', floors))
        if goals:
            blocks.append(Block(f'goals{p}', goals))
        values = [v for _, v, _ in bars + floors] + [g for _, g, _ in goals]
        plots = [f'$bars{p} using 1:2:3 with boxes lc rgb variable notitle']
        if floors:
            plots.append(f'$floors{p} using 1:2:3 with boxes fs pattern 4 border -1 '
                         'lc rgb variable notitle')
        if goals:
            plots.append(f'$goals{p} using 1:2:3:(0) with vectors nohead lw 2.5 '
                         "lc rgb '#d62728' notitle")
        # The values over the goal's line.
        plots += [f'${name}{p} using 1:2:(sprintf("%.3f", $2)) with labels boxed offset 0,0.7 '
                  "font ',8' notitle" for name in ('bars', 'floors') if name == 'bars' or floors]
        if p == 0:
            # What a bar, a hatched bar and a red line are.
            plots += ["NaN with boxes fs solid 0.9 lc rgb '#777777' "
                      "title 'the program, or the browser showing the page'",
                      "NaN with boxes fs pattern 4 lc rgb '#777777' "
                      "title 'its floor: the floor window idle; a bare canvas as often'",
                      "NaN with lines lw 2.5 lc rgb '#d62728' title 'the goal: at most this'"]
        tics = ', '.join(f'{Lines(*name.split(", "))} {i}' for i, (name, *_) in enumerate(groups))
        lines += [f'set title {Quoted(title)}', f'set xrange [-0.7:{len(groups) - 0.3}]',
                  f'set yrange [0:{max(values + [0.001]) * 1.2}]', f'set xtics ({tics})',
                  'plot ' + ', \\\n  '.join(plots)]
        if p == 0:
            lines += ['unset ylabel']
    lines.append('unset multiplot')
    return '\n'.join(blocks + lines) + '\n'


# --- The first paint --------------------------------------------------------------------------

# The page's first contentful paint and the pages it is held against, in the order drawn.
PAINTS = [
    ('first contentful paint, one-picture page', 'a page of one picture (the floor)', '#bbbbbb'),
    ('first contentful paint, one-picture page with styles and text',
     "the same with the page's styles, caption and controls", '#8fb3d9'),
    ('first contentful paint, page without its program', 'the page without its program', '#5b8fc7'),
    ('first contentful paint', 'the page', '#1f4e8c'),
]


def FirstPaintPlot(page, out, run_line):
    engines = [e for e in Engines(page)
               if any(d.get('engine') == e and d['figure'] == PAINTS[-1][0] for d in page)]
    if not engines:
        return None
    value = {(d.get('engine'), d['figure']): d['value'] for d in page if Number(d.get('value'))}
    width = len(PAINTS) + 1
    blocks, plots, labels, tics = [], [], [], []
    for j, (figure, title, colour) in enumerate(PAINTS):
        rows = [(i * width + j, value[(e, figure)]) for i, e in enumerate(engines)
                if (e, figure) in value]
        if not rows:
            continue
        blocks.append(Block(f'paint{j}', rows))
        plots.append(f"$paint{j} using 1:2 with boxes fs solid 0.9 lc rgb '{colour}' "
                     f'title {Quoted(title)}')
        labels.append(f'$paint{j} using 1:2:(sprintf("%.0f", $2)) with labels boxed '
                      'offset 0,0.8 font ",9" notitle')
    goals, after = [], None
    for i, e in enumerate(engines):
        d = next(d for d in page if d.get('engine') == e and d['figure'] == PAINTS[-1][0])
        found = AFTER_ONE_PICTURE.search(d.get('goal') or '')
        if found and (e, PAINTS[0][0]) in value:
            after = float(found.group(1))
            goals.append((i * width - 0.5, value[(e, PAINTS[0][0])] + after, len(PAINTS)))
    if goals:
        blocks.append(Block('goal', goals))
        plots.append("$goal using 1:2:3:(0) with vectors nohead dt 2 lw 2 lc rgb '#d62728' "
                     f"title 'goal: a page of one picture + {after:g} ms'")
    plots += labels  # over the goal's line
    for i, e in enumerate(engines):
        tics.append(f'{Quoted(Title(e))} {i * width + (len(PAINTS) - 1) / 2}')
    top = max([v for (e, f), v in value.items()
               if e in engines and f.startswith('first contentful')]
              + [g for _, g, _ in goals])
    return '\n'.join(blocks + [
        *Preamble(760, 540, 'first_paint', out,
                  'First contentful paint, the page beside its floors (medians)', run_line),
        'set style fill solid 0.9 border -1', 'set boxwidth 0.85',
        'set style textbox opaque noborder margins 1,1',
        f'set xrange [-1:{len(engines) * width - 1}]', f'set yrange [0:{top * 1.15}]',
        f'set xtics ({", ".join(tics)}) scale 0', 'set grid ytics',
        'set ylabel "ms after the navigation start"',
        'set bmargin 8', 'set key at screen 0.5,0.01 center bottom vertical Left reverse samplen 2',
        'plot ' + ', \\\n  '.join(plots),
    ]) + '\n'


def Draw(script, out):
    """Runs gnuplot on `script`, which writes `out`; replaces `out` only once it is complete."""
    partial = out + '.partial'
    script = script.replace(f'set output {Quoted(out)}', f'set output {Quoted(partial)}')
    try:
        run = subprocess.run(['gnuplot'], input=script, text=True, capture_output=True)
    except OSError as error:
        raise PlotError(f'cannot run gnuplot: {error} (Debian package gnuplot-nox)')
    if run.returncode != 0 or not os.path.exists(partial):
        if os.path.exists(partial):
            os.remove(partial)
        raise PlotError(f'gnuplot failed on {out}:\n{run.stderr}')
    if run.stderr:
        print(f'gnuplot on {out}:\n{run.stderr}', end='', file=sys.stderr)
    os.replace(partial, out)


def main(argv):
    parser = argparse.ArgumentParser(description=__doc__.split('\n')[0])
    parser.add_argument('--bench', help="valvetrain-bench's JSON (build/bench.json)")
    parser.add_argument('--page', help="bench/page_bench.mjs's JSON (build/page_bench.json)")
    parser.add_argument('--out', required=True, help='the folder the SVG files go to')
    parser.add_argument('--date', help="the run's date for the titles (else the files')")
    parser.add_argument('--machine', help="the run's machine for the titles (else the files')")
    args = parser.parse_args(argv)
    if args.bench is None and args.page is None:
        parser.error('give --bench, --page or both')
    try:
        bench, page = Load(args.bench), Load(args.page)
        os.makedirs(args.out, exist_ok=True)
        for name, sources, make in (
                ('pace.svg', (bench, page), PacePlot),
                ('cpu-share.svg', (bench, page), CpuPlot),
                ('first-paint.svg', (page,), lambda bench, page, out, line:
                    FirstPaintPlot(page, out, line))):
            out = os.path.join(args.out, name)
            script = make(bench, page, out, RunLine(sources, args.date, args.machine))
            if script is None:
                print(f'{out}: no figures for it in this run, left as it was')
                continue
            Draw(script, out)
            print(f'{out}: written')
    except PlotError as error:
        print(f'plot_bench: {error}', file=sys.stderr)
        return 1
    return 0


if __name__ == '__main__':
    sys.exit(main(sys.argv[1:]))
