// Figures of the web page in headless Chromium and Firefox and in WebKit beside the desktop
// window in a private Xvfb server, all in one run, each against its goal where it has one:
//   VALVETRAIN_PAGE=build/web/valvetrain.html VALVETRAIN_BIN=build/bin node bench/page_bench.mjs
// VALVETRAIN_ENGINES=firefox (or chromium, or webkit) for one engine;
// VALVETRAIN_PAGE_FIGURES=startup for the page's start-up figures alone (no desktop, and no X
// server but WebKit's own). The figures also go to VALVETRAIN_PAGE_JSON (build/page_bench.json
// beside VALVETRAIN_BIN's build by default), one object each: figure, value, unit, goal, met,
// and where they apply program ("page" or "desktop"), engine, k (the pause count asked for) and
// k_reached; bench/plot_bench.py draws them. The first object, figure "run", tells when and where
// the figures were taken: date, cores, cpu, load_start and load_end (1-minute load averages) and
// versions (node and each engine run).
// The desktop: `valvetrain-bench --benchmark_filter=BM_PassAt` on Qt's xcb platform for its
// passes a second, and the program itself for its CPU share at the slowest pointer pace.
import { execFileSync, spawn } from 'node:child_process';
import { mkdtempSync, readFileSync, rmSync, statSync, writeFileSync } from 'node:fs';
import { cpus, loadavg, tmpdir } from 'node:os';
import { dirname, join } from 'node:path';
import { pathToFileURL } from 'node:url';

import { kChromium, kEngines, kFirefox, LaunchBrowser, OpenPage } from '../testing/browsers/browser.mjs';
import { kPageBudgetKB } from '../testing/browsers/page_budget.mjs';
import { Descendants } from '../testing/browsers/processes.mjs';

const pagePath = process.env.VALVETRAIN_PAGE ?? 'build/web/valvetrain.html';
const bin = process.env.VALVETRAIN_BIN ?? 'build/bin';
const engines = (process.env.VALVETRAIN_ENGINES ?? kEngines.join(',')).split(',');
const startupOnly = process.env.VALVETRAIN_PAGE_FIGURES === 'startup';
const jsonPath = process.env.VALVETRAIN_PAGE_JSON ?? join(dirname(bin), 'page_bench.json');
const url = pathToFileURL(pagePath).href;
const kCaption = 'Korvane In3Lifts SpaceBar+-/*mouse,. ESC';
const kCpuSeconds = 10;
const kSettleSeconds = 3;  // after a page opens, before its CPU share is measured
const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));
const median = (values) => [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)];
const rows = [];
const figures = [];
// A row of the printed table; `data` (figure, value, unit and where it applies program, engine,
// k, k_reached), when given, also goes to the JSON file with the row's goal.
const row = (figure, value, goal = '', met = undefined, data = undefined) => {
  rows.push([figure, value, goal, met === undefined ? '' : met ? 'met' : 'missed']);
  if (data) figures.push({ ...data, goal, met: met ?? null });
};
// When and where this run is, for the JSON file's "run" object and the plots' titles.
const run = { date: new Date().toISOString(), cores: cpus().length, cpu: cpus()[0]?.model.trim() ?? '',
              load_start: loadavg()[0] };
// The version of each engine run and of Node, as the programs tell it (null where one cannot).
function Versions() {
  const Asked = (command, args, pattern) => {
    try {
      return execFileSync(command, args, { encoding: 'utf8', stdio: ['ignore', 'pipe', 'ignore'], timeout: 30000 })
        .match(pattern)?.[1] ?? null;
    } catch {
      return null;
    }
  };
  const ask = {
    chromium: () => Asked(kChromium, ['--version'], /Chromium ([\d.]+)/),
    firefox: () => Asked(kFirefox, ['--version'], /Firefox ([\w.]+)/),
    webkit: () => Asked('dpkg-query', ['-W', '-f=${Version}', 'libwebkit2gtk-4.1-0'], /^([\d.]+)/),
  };
  return { node: process.versions.node, ...Object.fromEntries(engines.map((e) => [e, ask[e]?.() ?? null])) };
}
const fixed = (v, digits = 0) => v.toLocaleString('en-US', { minimumFractionDigits: digits, maximumFractionDigits: digits });

// The pause counts measured, each with the point of the surface's inner area (in its pixels)
// that gives it by the pointer rule: k = (x units * 70) * y units, 14.882798 units across 200
// pixels and 29.84375 down 764.
const kPaces = [0, 100, 1000, 4000, 16156];
const Units = (px, py) => [px * 14.882798 / 200, py * 29.84375 / 764];
const PauseAt = (px, py) => { const [x, y] = Units(px, py); return Math.fround(x * 70 * y); };
function SpotFor(k) {
  if (k === 0) return [0, 0];
  if (k === 16156) return [199, 399];  // the lowest right-most visible pixel: k = 16,156.3
  const py = 200;
  return [k / (70 * Units(0, py)[1]) * 200 / 14.882798, py];
}

// CPU seconds (user + system) of the processes `pids`, from /proc.
function CpuSeconds(pids) {
  let ticks = 0;
  for (const pid of pids) {
    try {
      const fields = readFileSync(`/proc/${pid}/stat`, 'utf8').replace(/^.*\) /, '').split(' ');
      ticks += Number(fields[11]) + Number(fields[12]);
    } catch {
      // ended meanwhile
    }
  }
  return ticks / 100;
}

// The processes descended from `root`, `root` included.
const Tree = (root) => [root, ...Descendants([root])];

// The CPU share of the processes that `pids()` names, over kCpuSeconds, after kSettleSeconds
// (a browser is busy for a while after a page has opened, whatever the page).
async function CpuShare(pids) {
  await sleep(kSettleSeconds * 1000);
  const before = CpuSeconds(pids());
  const t0 = performance.now();
  await sleep(kCpuSeconds * 1000);
  const after = CpuSeconds(pids());
  return (after - before) / ((performance.now() - t0) / 1000);
}

// The browser's processes: all those this process started but the X server and its clients (an
// engine that runs in a display of its own, with a driver process, names its own).
let xProcesses = [];
const BrowserProcesses = () => Tree(process.pid).filter((pid) => pid !== process.pid && !xProcesses.includes(pid));

async function StartX() {
  const server = spawn('Xvfb', ['-displayfd', '1', '-screen', '0', '1280x1024x24', '-nolisten', 'tcp'],
                       { stdio: ['ignore', 'pipe', 'ignore'] });
  const display = await new Promise((resolve, reject) => {
    server.stdout.once('data', (data) => resolve(`:${String(data).trim()}`));
    server.once('exit', () => reject(new Error('Xvfb did not start')));
  });
  const wm = spawn('openbox', [], { stdio: 'ignore', env: { ...process.env, DISPLAY: display } });
  xProcesses = [server.pid, wm.pid];
  return { display, stop: () => { wm.kill(); server.kill(); } };
}

async function Desktop(display) {
  const env = { ...process.env, DISPLAY: display, QT_QPA_PLATFORM: 'xcb' };
  const xdotool = (...args) => execFileSync('xdotool', args, { env, encoding: 'utf8', timeout: 30000 }).trim();
  const folder = mkdtempSync(join(tmpdir(), 'valvetrain-bench-'));
  const desktop = {};
  try {
    // The pointer away from where the window opens: a pointer over it would set the pace.
    // (Moved until it stays: a window manager that is starting may put it back.)
    for (const deadline = performance.now() + 30000; ; await sleep(200)) {
      xdotool('mousemove', '1279', '1023');
      await sleep(200);
      if (/x:1279 y:1023 /.test(xdotool('getmouselocation'))) break;
      if (performance.now() > deadline) throw new Error('the pointer cannot be moved off the window');
    }
    const json = join(folder, 'pass.json');
    execFileSync(join(bin, 'valvetrain-bench'), ['--benchmark_filter=BM_PassAt', `--json=${json}`],
                 { env, stdio: 'ignore' });
    for (const { figure, value } of JSON.parse(readFileSync(json, 'utf8'))) {
      const found = figure.match(/^passes per second, k=(\d+)/);
      if (found) desktop[Number(found[1])] = value;
    }
  } finally {
    rmSync(folder, { recursive: true, force: true });
  }
  // The program itself at the slowest pointer pace: the pointer on the lowest right-most
  // visible pixel of the surface (inner 199, 399; the surface's border is 2 pixels).
  const program = spawn(join(bin, 'valvetrain'), [], { env, stdio: 'ignore' });
  try {
    // (The name is a regular expression: the caption's first words are plain.)
    const window = xdotool('search', '--sync', '--onlyvisible', '--name', kCaption.split(' SpaceBar')[0]).split('\n')[0];
    await sleep(1500);  // start-up over
    xdotool('mousemove', '--window', window, '201', '401');
    await sleep(1000);
    desktop.cpu = await CpuShare(() => Tree(program.pid));
  } finally {
    program.kill();
  }
  return desktop;
}

// Passes a second with the pointer at `spot`, and the pause count the position the page got
// gives.
async function PassesAt(session, spot) {
  const { page } = session;
  const box = await page.evaluate(() => {
    const { x, y, width } = document.getElementById('surface').getBoundingClientRect();
    return { x, y, pixel: width / 200 };
  });
  await page.evaluate(() => {
    window.benchPointer = null;
    document.getElementById('Picture1').onpointermove = (e) => { window.benchPointer = [e.clientX, e.clientY]; };
  });
  await page.mouse.move(box.x + spot[0] * box.pixel, box.y + spot[1] * box.pixel);
  await sleep(500);
  const [cx, cy] = await page.evaluate(() => window.benchPointer);
  const k = PauseAt((cx - box.x) / box.pixel, (cy - box.y) / box.pixel);
  const [from, t0] = [await page.evaluate(() => window.valvetrainPasses), performance.now()];
  await sleep(3000);
  const passes = (await page.evaluate(() => window.valvetrainPasses)) - from;
  return { k, rate: passes / ((performance.now() - t0) / 1000) };
}

// What the browser takes whatever the page does, beside the page's figures: the first picture
// of a page that puts one blank picture on a canvas at once, and the CPU share of a canvas that
// gets a new picture every second (as the page at the start pace) and every frame (as the page
// at k = 16,156).
const floorFolder = mkdtempSync(join(tmpdir(), 'valvetrain-page-bench-'));
const onePicture = join(floorFolder, 'one-picture.html');
writeFileSync(onePicture, '<!doctype html><title>one picture</title><canvas width=200 height=400></canvas>' +
  "<script>document.querySelector('canvas').getContext('2d').putImageData(new ImageData(200, 400), 0, 0);</script>");
// The same with a picture on it, black on white as the page's, for the first contentful paint
// (a blank canvas is no content to the browser).
const onePainted = join(floorFolder, 'one-painted-picture.html');
writeFileSync(onePainted, '<!doctype html><title>one picture</title><canvas width=200 height=400></canvas>' +
  "<script>const picture = new ImageData(200, 400); picture.data.fill(255);" +
  'for (let y = 0; y < 400; ++y) picture.data.fill(0, (y * 200 + (y >> 1)) * 4, (y * 200 + (y >> 1)) * 4 + 3);' +
  "document.querySelector('canvas').getContext('2d').putImageData(picture, 0, 0);</script>");
// Where the page's first paint goes beyond the one-picture page's, from the page itself: the
// one-picture page with the page's styles and the text it shows from the start (its caption and
// the closed table of controls) around the picture, and the page without its program (its
// first script alone, which sizes the surface and puts slot 0).
const built = readFileSync(pagePath, 'utf8');
const Part = (pattern) => {
  const found = built.match(pattern);
  if (!found) throw new Error(`${pagePath} has no ${pattern}: the bench's copies of the page need updating`);
  return found[0];
};
const withText = join(floorFolder, 'one-picture-with-text.html');
writeFileSync(withText, readFileSync(onePainted, 'utf8')
  .replace('<canvas', `${Part(/<style>[\s\S]*?<\/style>/)}${Part(/<h1 id="caption"[^>]*>.*<\/h1>/)}<canvas`)
  .replace('<script>', `${Part(/<details id="controls">[\s\S]*?<\/details>/)}<script>`));
const withoutProgram = join(floorFolder, 'page-without-program.html');
writeFileSync(withoutProgram, built.replace(Part(/<script>\n\/\/ The page's part of the program[\s\S]*<\/script>\n/), ''));

// A canvas whose picture changes, when `schedule` (a statement that calls Put) says.
const Changing = (every, schedule) =>
  `data:text/html,<title>every ${every}</title><canvas width=200 height=400></canvas><script>` +
  "const context = document.querySelector('canvas').getContext('2d');" +
  'const pictures = [new ImageData(200, 400), new ImageData(200, 400)]; pictures[1].data.fill(255);' +
  `let shown = 0; const Put = () => { context.putImageData(pictures[shown ^= 1], 0, 0); ${schedule}; }; Put();` +
  '</script>';
const everySecond = Changing('second', 'setTimeout(Put, 1000)');
const everyFrame = Changing('frame', 'requestAnimationFrame(Put)');

// Start-up over 7 loads of `address`: the first picture on the screen (the first frame the
// browser renders after it was put), and with `second`, slot 1 after slot 0 and after the
// navigation's start; the medians.
async function StartUp(browser, address, second) {
  const firsts = [], seconds = [], slot1s = [];
  for (let run = 0; run < 7; ++run) {
    const { page, close } = await OpenPage(browser, address, { pictures: false });
    firsts.push(await page.waitForFunction(() => window.firstPictureFrame).then((h) => h.jsonValue()));
    if (second) {
      await page.waitForFunction(() => window.shownPictures.length >= 2);
      const [slot0, slot1] = await page.evaluate(() => window.shownPictures.slice(0, 2).map((shown) => shown.t));
      seconds.push(slot1 - slot0);
      slot1s.push(slot1);
    }
    await close();
  }
  return second ? { first: median(firsts), second: median(seconds), slot1: median(slot1s) } : { first: median(firsts) };
}

// The first contentful paint, as the browser reports it (ms after navigation start), of the
// page, the one-picture page and the two between them, each loaded kPaintLoads times, in turn;
// the medians.
const kPaintLoads = 15;
async function FirstPaints(browser) {
  const pages = { page: url, one: pathToFileURL(onePainted).href, withText: pathToFileURL(withText).href,
                  withoutProgram: pathToFileURL(withoutProgram).href };
  const paints = Object.fromEntries(Object.keys(pages).map((name) => [name, []]));
  const Paint = async (address) => {
    const { page, close } = await OpenPage(browser, address, { pictures: false });
    const t = await page.waitForFunction(
      () => performance.getEntriesByName('first-contentful-paint')[0]?.startTime).then((h) => h.jsonValue());
    await close();
    return t;
  };
  for (let run = 0; run < kPaintLoads; ++run) {
    for (const [name, address] of Object.entries(pages)) paints[name].push(await Paint(address));
  }
  return Object.fromEntries(Object.entries(paints).map(([name, times]) => [name, median(times)]));
}

async function Page(engine, desktop) {
  const browser = await LaunchBrowser(engine);
  const Processes = browser.processes ?? BrowserProcesses;
  try {
    const { first, second, slot1 } = await StartUp(browser, url, true);
    const floor = await StartUp(browser, pathToFileURL(onePicture).href, false);
    const ms = (figure, value) => ({ figure, value, unit: 'ms', program: 'page', engine });
    row(`${engine}: navigation start to first picture (median of 7)`, `${fixed(first, 1)} ms`, '<= 150 ms', first <= 150,
        ms('navigation start to first picture', first));
    row(`${engine}:   the same for a page of one blank picture`, `${fixed(floor.first, 1)} ms`, '', undefined,
        ms('navigation start to first picture, one blank picture page', floor.first));
    row(`${engine}: slot 1 after slot 0 (median of 7)`, `${fixed(second, 1)} ms`, '<= 50 ms', second <= 50,
        ms('slot 1 after slot 0', second));
    row(`${engine}:   navigation start to slot 1 (median of 7)`, `${fixed(slot1, 1)} ms`, '', undefined,
        ms('navigation start to slot 1', slot1));
    const paint = await FirstPaints(browser);
    row(`${engine}: first contentful paint (median of ${kPaintLoads}, in turn with a one-picture page)`,
        `${fixed(paint.page, 1)} ms`, '<= one-picture page + 20 ms', paint.page <= paint.one + 20,
        ms('first contentful paint', paint.page));
    row(`${engine}:   the same for a page of one black-and-white picture`, `${fixed(paint.one, 1)} ms`, '', undefined,
        ms('first contentful paint, one-picture page', paint.one));
    row(`${engine}:   the same with the page's styles, caption and controls`, `${fixed(paint.withText, 1)} ms`, '', undefined,
        ms('first contentful paint, one-picture page with styles and text', paint.withText));
    row(`${engine}:   the same for the page without its program`, `${fixed(paint.withoutProgram, 1)} ms`, '', undefined,
        ms('first contentful paint, page without its program', paint.withoutProgram));
    if (startupOnly) return;

    // The start pace's CPU share against an idle page's.
    let session = await OpenPage(browser, url, { pictures: false });
    await session.page.waitForFunction(() => window.shownPictures.length >= 2);
    const start = await CpuShare(Processes);
    await session.close();
    session = await OpenPage(browser, 'data:text/html,<title>idle</title><canvas width=200 height=400>', { pictures: false });
    const idle = await CpuShare(Processes);
    await session.close();
    session = await OpenPage(browser, everySecond, { pictures: false });
    const bareStart = await CpuShare(Processes);
    await session.close();
    const share = (figure, value, k) => ({ figure, value, unit: '', program: 'page', engine, ...(k === undefined ? {} : { k }) });
    row(`${engine}: CPU share at the start pace (${kCpuSeconds} s)`, `${fixed(start, 3)} (idle page ${fixed(idle, 3)})`,
        '<= 2 x idle page', start <= 2 * Math.max(idle, 0.001), share('CPU share', start, 1000000));
    figures.push({ ...share('CPU share, idle page', idle), goal: '', met: null });
    row(`${engine}:   the same for a canvas with a new picture every second`, `${fixed(bareStart, 3)}`, '', undefined,
        share('CPU share, canvas with a new picture every second', bareStart));

    session = await OpenPage(browser, url, { pictures: false });
    await session.page.waitForFunction(() => window.shownPictures.length >= 2);
    const closed = {};
    for (const k of kPaces) {
      const { k: got, rate } = await PassesAt(session, SpotFor(k));
      const ratio = 1e6 / rate / (Math.max(Math.floor(got), 0) + 1);
      closed[k] = { rate, ratio };
      const desk = desktop[k];
      const goal = k >= 1000 ? '0.99 .. 1.02' : k === 0 ? '>= desktop' : '';
      const met = k >= 1000 ? ratio >= 0.99 && ratio <= 1.02 : k === 0 ? rate >= desk : undefined;
      row(`${engine}: passes per second, k = ${fixed(k)} (k = ${fixed(got, 1)} reached)`,
          `${fixed(rate)} /s, pass / (k+1) us ${fixed(ratio, 3)}; desktop ${desk === undefined ? '?' : fixed(desk)} /s`, goal, met,
          { figure: 'passes per second', value: rate, unit: '/s', program: 'page', engine, k, k_reached: got });
    }
    // The pointer is at the slowest spot now.
    const slow = await CpuShare(Processes);
    await session.close();
    session = await OpenPage(browser, everyFrame, { pictures: false });
    const bare = await CpuShare(Processes);
    await session.close();
    row(`${engine}: CPU share at k = 16,156 (${kCpuSeconds} s)`, `${fixed(slow, 3)} (desktop ${fixed(desktop.cpu, 3)})`,
        '<= 2 x desktop', slow <= 2 * desktop.cpu, share('CPU share', slow, 16156));
    row(`${engine}:   the same for a canvas with a new picture every frame`, `${fixed(bare, 3)}`, '', undefined,
        share('CPU share, canvas with a new picture every frame', bare));

    // The lift diagram open (in Chromium): the marker follows the pictures without costing the
    // pace, against the figures above with it closed.
    if (engine === 'chromium') {
      const diagram = `${url}?diagram=open`;
      session = await OpenPage(browser, diagram, { pictures: false });
      await session.page.waitForFunction(() => window.shownPictures.length >= 2);
      const openStart = await CpuShare(Processes);
      await session.close();
      row(`${engine}: CPU share at the start pace, lift diagram open`, `${fixed(openStart, 3)} (closed ${fixed(start, 3)})`,
          '<= 1.3 x closed', openStart <= 1.3 * Math.max(start, 0.005),
          share('CPU share, lift diagram open', openStart, 1000000));
      session = await OpenPage(browser, diagram, { pictures: false });
      await session.page.waitForFunction(() => window.shownPictures.length >= 2);
      for (const k of [1000, 16156, 0].filter((pace) => closed[pace])) {
        const { k: got, rate } = await PassesAt(session, SpotFor(k));
        const ratio = 1e6 / rate / (Math.max(Math.floor(got), 0) + 1);
        const [value, goal, met] = k === 0
          ? [rate / closed[k].rate, '>= 0.95 x closed', rate >= 0.95 * closed[k].rate]
          : [ratio / closed[k].ratio, 'within 1 % of closed', Math.abs(ratio / closed[k].ratio - 1) <= 0.01];
        row(`${engine}: lift diagram open, k = ${fixed(k)}: ${k === 0 ? 'passes a second' : 'pass / (k+1) us'} over closed`,
            `${fixed(value, 3)} (${fixed(rate)} /s)`, goal, met,
            { figure: 'passes per second, lift diagram open', value: rate, unit: '/s', program: 'page', engine, k, k_reached: got });
      }
      await session.close();
    }
  } finally {
    await browser.close();
  }
}

const bytes = statSync(pagePath).size;
row('page size', `${fixed(bytes / 1024, 1)} KB`, `<= ${kPageBudgetKB} KB`, bytes <= kPageBudgetKB * 1024,
    { figure: 'page size', value: bytes / 1024, unit: 'KB', program: 'page' });
try {
  if (startupOnly) {
    for (const engine of engines) await Page(engine, {});
  } else {
    const x = await StartX();
    try {
      const desktop = await Desktop(x.display);
      for (const [k, rate] of Object.entries(desktop).filter(([key]) => /^\d+$/.test(key))) {
        figures.push({ figure: 'passes per second', value: rate, unit: '/s', program: 'desktop', k: Number(k), goal: '', met: null });
      }
      figures.push({ figure: 'CPU share', value: desktop.cpu, unit: '', program: 'desktop', k: 16156, goal: '', met: null });
      for (const engine of engines) await Page(engine, desktop);
    } finally {
      x.stop();
    }
  }
} finally {
  rmSync(floorFolder, { recursive: true, force: true });
}

const widths = [0, 1, 2, 3].map((c) => Math.max(...rows.map((r) => r[c].length), 6));
const line = (r) => `| ${r.map((cell, c) => cell.padEnd(widths[c])).join(' | ')} |`;
console.log(line(['Figure', 'Value', 'Goal', '']));
console.log(line(widths.map((w) => '-'.repeat(w))));
for (const r of rows) console.log(line(r));
const runRecord = { figure: 'run', value: null, unit: '', goal: '', met: null, ...run, load_end: loadavg()[0],
                    versions: Versions() };
writeFileSync(jsonPath, `${JSON.stringify([runRecord, ...figures], null, 1)}\n`);
console.log(`\nwritten to ${jsonPath}`);
