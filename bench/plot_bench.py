#!/usr/bin/env python3
"""Draws the benchmarks' figures as SVG with gnuplot, from the JSON files of one `make bench` run.

    bench/plot_bench.py --bench build/bench.json --page build/page_bench.json --out docs

--bench is what valvetrain-bench --json writes, --page what bench/page_bench.mjs writes; either may
be left out. Writes into --out:

    pace.svg         passes a second against the pause count k, the desktop window's on each
                     platform measured and the page's in each browser engine, with k + 1 µs a
                     pass as the line they should follow; below, a pass's time over k + 1 µs
    first-paint.svg  the page's first contentful paint in each engine beside the pages it is
                     held against (its floors), and its goal
    cpu-share.svg    the CPU share against the pace, the desktop program's and the page's in
                     each engine, beside a bare canvas that changes as often in the same engine

The engines are those the data names, in the order it names them. A figure whose data is missing
is left as it was (and said so); anything else that goes wrong ends the script with status 1.
"""

import argparse
import json
import math
import os
import re
import subprocess
import sys

# One colour per series in turn; the desktop's series take the greys.
ENGINE_COLOURS = ['#1f77b4', '#d62728', '#2ca02c', '#9467bd', '#ff7f0e', '#8c564b']
DESKTOP_COLOURS = ['#000000', '#555555', '#888888', '#aaaaaa']


def Preamble(width, height, name, out):
    """The lines every plot starts with: an SVG of `width` x `height` written to `out`."""
    return [f"set terminal svg size {width},{height} fixed name '{name}' noenhanced "
            "font 'sans,11' background '#ffffff'",
            f'set output {Quoted(out)}',
            'set encoding utf8']


SESSION_PACE = re.compile(r'^passes per second, k=(\d+), (.+)$')


class PlotError(Exception):
    pass


def Load(path):
    if path is None:
        return []
    try:
        with open(path, encoding='utf-8') as f:
            data = json.load(f)
    except (OSError, ValueError) as error:
        raise PlotError(f'cannot read {path}: {error}')
    if not isinstance(data, list) or not all(isinstance(d, dict) and 'figure' in d for d in data):
        raise PlotError(f'{path} is no list of figures')
    return data


def Engines(page):
    """The engines the page's figures name, in the order they first appear."""
    engines = []
    for d in page:
        engine = d.get('engine')
        if engine and engine not in engines:
            engines.append(engine)
    return engines


def Title(engine):
    return engine[:1].upper() + engine[1:]


def Number(value):
    return isinstance(value, (int, float)) and not isinstance(value, bool) and math.isfinite(value)


def Quoted(text):
    """A gnuplot string in single quotes."""
    return "'" + str(text).replace("'", "''") + "'"


def Block(name, rows):
    lines = [f'${name} << EOD']
    lines += [' '.join(repr(float(v)) if Number(v) else str(v) for v in row) for row in rows]
    lines.append('EOD')
    return '\n'.join(lines)


def PaceSeries(bench, page):
    """(title, colour, [(k, k reached, passes a second)]) for each series of the pace plot."""
    series = []
    desktop = [(d['k'], d['k'], d['value']) for d in page
               if d.get('program') == 'desktop' and d['figure'] == 'passes per second'
               and Number(d.get('k')) and Number(d.get('value'))]
    sessions = {}
    for d in bench:
        found = SESSION_PACE.match(d['figure'])
        if found and Number(d.get('value')) and d['value'] > 0:
            k = int(found.group(1))
            sessions.setdefault(found.group(2), []).append((k, k, d['value']))
    greys = iter(DESKTOP_COLOURS)
    if desktop:
        series.append(('desktop window, Xvfb beside the page', next(greys), sorted(desktop)))
    for name, points in sessions.items():
        series.append((f'desktop window, {name}', next(greys, '#aaaaaa'), sorted(points)))
    for engine, colour in zip(Engines(page), EngineColours()):
        points = [(d['k'], d['k_reached'] if Number(d.get('k_reached')) else d['k'], d['value'])
                  for d in page
                  if d.get('engine') == engine and d['figure'] == 'passes per second'
                  and Number(d.get('k')) and Number(d.get('value')) and d['value'] > 0]
        if points:
            series.append((f'{Title(engine)}, the page', colour, sorted(points)))
    return series


def EngineColours():
    while True:
        yield from ENGINE_COLOURS


def PacePlot(bench, page, out):
    series = PaceSeries(bench, page)
    if not series:
        return None
    blocks, top, bottom = [], [], []
    for i, (title, colour, points) in enumerate(series):
        rows = []
        for k, reached, rate in points:
            steps = max(math.floor(reached), 0) + 1
            rows.append((k + 1, rate, 1e6 / rate / steps))
        blocks.append(Block(f'pace{i}', rows))
        style = f"lc rgb '{colour}' lw 1.5 pt 7 ps 0.7"
        top.append(f'$pace{i} using 1:2 with linespoints {style} title {Quoted(title)}')
        bottom.append(f'$pace{i} using 1:($1 >= 100 ? $3 : NaN) with linespoints {style} notitle')
    most = max(k for _, _, points in series for k, _, _ in points)
    return '\n'.join(blocks + [
        *Preamble(760, 720, 'pace', out),
        'set multiplot layout 2,1 title "Pace against the pause count k"',
        'set logscale xy', 'set grid', 'set key top right',
        f'set xrange [0.8:{(most + 1) * 2}]',
        'set format x "%g"',
        'set xlabel "k + 1"', 'set ylabel "passes a second"',
        'plot 1e6/x with lines lc rgb "#bbbbbb" dt 2 lw 2 title "k + 1 µs a pass", \\\n  ' +
        ', \\\n  '.join(top),
        'unset logscale y', 'set key off',
        'set ylabel "pass time / (k + 1) µs"', 'set xlabel "k + 1 (k >= 100)"',
        'plot 1 with lines lc rgb "#bbbbbb" dt 2 lw 2 notitle, \\\n  ' + ', \\\n  '.join(bottom),
        'unset multiplot',
    ]) + '\n'


# The page's first contentful paint and the pages it is held against, in the order drawn.
PAINTS = [
    ('first contentful paint, one-picture page', 'a page of one picture', '#bbbbbb'),
    ('first contentful paint, one-picture page with styles and text',
     "the same with the page's styles, caption and controls", '#8fb3d9'),
    ('first contentful paint, page without its program', 'the page without its program', '#5b8fc7'),
    ('first contentful paint', 'the page', '#1f4e8c'),
]
PAINT_GOAL_MS = 20  # the page at most this long after the one-picture page


def FirstPaintPlot(page, out):
    engines = [e for e in Engines(page)
               if any(d.get('engine') == e and d['figure'] == PAINTS[-1][0] for d in page)]
    if not engines:
        return None
    value = {(d.get('engine'), d['figure']): d['value'] for d in page if Number(d.get('value'))}
    width = len(PAINTS) + 1
    blocks, plots, tics = [], [], []
    for j, (figure, title, colour) in enumerate(PAINTS):
        rows = [(i * width + j, value[(e, figure)]) for i, e in enumerate(engines)
                if (e, figure) in value]
        if not rows:
            continue
        blocks.append(Block(f'paint{j}', rows))
        plots.append(f"$paint{j} using 1:2 with boxes fs solid 0.9 lc rgb '{colour}' "
                     f'title {Quoted(title)}')
        plots.append(f'$paint{j} using 1:2:(sprintf("%.0f", $2)) with labels offset 0,0.7 '
                     'font ",9" notitle')
    goals = [(i * width - 0.5, value[(e, PAINTS[0][0])] + PAINT_GOAL_MS, len(PAINTS))
             for i, e in enumerate(engines) if (e, PAINTS[0][0]) in value]
    if goals:
        blocks.append(Block('goal', goals))
        plots.append("$goal using 1:2:3:(0) with vectors nohead dt 2 lw 2 lc rgb '#d62728' "
                     f"title 'goal: a page of one picture + {PAINT_GOAL_MS} ms'")
    for i, e in enumerate(engines):
        tics.append(f'{Quoted(Title(e))} {i * width + (len(PAINTS) - 1) / 2}')
    top = max(v for (e, f), v in value.items() if e in engines and f.startswith('first contentful'))
    return '\n'.join(blocks + [
        *Preamble(760, 440, 'first_paint', out),
        'set title "First contentful paint, the page beside its floors (medians)"',
        'set style fill solid 0.9 border -1', 'set boxwidth 0.85',
        f'set xrange [-1:{len(engines) * width - 1}]', f'set yrange [0:{top * 1.3}]',
        f'set xtics ({", ".join(tics)}) scale 0', 'set grid ytics',
        'set ylabel "ms after the navigation start"', 'set key top left',
        'plot ' + ', \\\n  '.join(plots),
    ]) + '\n'


def CpuSeries(bench, page):
    """(title, colour, dash type, [(passes a second, CPU share)]) for the CPU share plot."""
    def Pace(k):
        return 1e6 / (k + 1)

    series = []
    desktop = []
    for d in bench:
        if d['figure'] == 'CPU share at the start pace, valvetrain (10 s)' and Number(d.get('value')):
            desktop.append((Pace(1000000), d['value']))
    for d in page:
        if d.get('program') == 'desktop' and d['figure'] == 'CPU share' and Number(d.get('k')):
            desktop.append((Pace(d['k']), d['value']))
    greys = iter(DESKTOP_COLOURS)
    if desktop:
        series.append(('desktop program, Xvfb', next(greys), 1, sorted(desktop)))
    sway = [(Pace(1000000), d['value']) for d in bench
            if d['figure'] == 'CPU share at the start pace, valvetrain, sway (10 s)'
            and Number(d.get('value'))]
    if sway:
        series.append(('desktop program, sway', next(greys), 1, sway))
    for engine, colour in zip(Engines(page), EngineColours()):
        mine = [d for d in page if d.get('engine') == engine and Number(d.get('value'))]
        shares = sorted((Pace(d['k']), d['value']) for d in mine
                        if d['figure'] == 'CPU share' and Number(d.get('k')))
        bare = sorted([(1.0, d['value']) for d in mine
                       if d['figure'] == 'CPU share, canvas with a new picture every second'] +
                      [(60.0, d['value']) for d in mine
                       if d['figure'] == 'CPU share, canvas with a new picture every frame'])
        if shares:
            series.append((f'{Title(engine)}, the page', colour, 1, shares))
        if bare:
            series.append((f'{Title(engine)}, a bare canvas as often', colour, 2, bare))
    return series


def CpuPlot(bench, page, out):
    series = [s for s in CpuSeries(bench, page) if any(v > 0 for _, v in s[3])]
    if not series:
        return None
    shares = [v for s in series for _, v in s[3] if v > 0]
    blocks, plots = [], []
    for i, (title, colour, dash, points) in enumerate(series):
        # A logarithmic axis has no room for a share of 0: such a point is left out.
        blocks.append(Block(f'cpu{i}', [(x, v) for x, v in points if v > 0]))
        plots.append(f"$cpu{i} using 1:2 with linespoints lc rgb '{colour}' dt {dash} lw 1.5 "
                     f'pt {7 if dash == 1 else 6} ps 0.8 title {Quoted(title)}')
    return '\n'.join(blocks + [
        *Preamble(760, 480, 'cpu_share', out),
        'set title "CPU share against the pace (the whole program or browser, 10 s)"',
        'set logscale xy', 'set grid', 'set xrange [0.5:150]',
        f'set yrange [{min(shares) / 2}:{max(shares) * 3}]',
        'set xlabel "passes a second (1: the start pace; 62: the slowest the pointer sets)"',
        'set ylabel "share of one core"', 'set key outside bottom center horizontal maxrows 4',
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
    args = parser.parse_args(argv)
    if args.bench is None and args.page is None:
        parser.error('give --bench, --page or both')
    try:
        bench, page = Load(args.bench), Load(args.page)
        os.makedirs(args.out, exist_ok=True)
        for name, make in (('pace.svg', lambda out: PacePlot(bench, page, out)),
                           ('first-paint.svg', lambda out: FirstPaintPlot(page, out)),
                           ('cpu-share.svg', lambda out: CpuPlot(bench, page, out))):
            out = os.path.join(args.out, name)
            script = make(out)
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
