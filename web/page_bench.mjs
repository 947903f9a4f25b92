// Figures of the web page in headless Chromium, each against its goal where it has one:
//   VALVETRAIN_PAGE=build/web/valvetrain.html node web/page_bench.mjs
import { statSync } from 'node:fs';
import { pathToFileURL } from 'node:url';

import { LaunchBrowser, OpenPage } from './browser.mjs';

const page = process.env.VALVETRAIN_PAGE ?? 'build/web/valvetrain.html';
const url = pathToFileURL(page).href;
const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));
const median = (values) => [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)];
const rows = [];
const row = (figure, value, goal = '', met = undefined) =>
  rows.push([figure, value, goal, met === undefined ? '' : met ? 'met' : 'missed']);

// Times (ms since navigation start) of the pictures put on the canvas from index `from` on.
const Times = (p, from = 0) => p.evaluate((i) => window.shownPictures.slice(i).map((s) => s.t), from);
async function WaitForPictures(p, count) {
  while ((await Times(p)).length < count) await sleep(20);
}
async function Inner(p, x, y) {
  const box = await p.locator('#surface').boundingBox();
  return [box.x + x, box.y + y];
}
// The median time between pictures over `ms` with the pointer at (x, y) of the inner area (the
// median: on a busy machine the system now and then holds the browser back for a while).
async function PaceAt(p, x, y, ms) {
  await p.mouse.move(...(await Inner(p, x, y)));
  await sleep(300);
  const from = (await Times(p)).length;
  await sleep(ms);
  const times = await Times(p, from);
  return median(times.slice(1).map((t, i) => t - times[i]));
}

const browser = await LaunchBrowser();
try {
  const bytes = statSync(page).size;
  row('page size', `${(bytes / 1024).toFixed(1)} KB`, '<= 250 KB', bytes <= 250 * 1024);

  // The first picture on the screen: the first frame the browser renders after it was put.
  const firsts = [];
  for (let run = 0; run < 7; ++run) {
    const { context, page: p } = await OpenPage(browser, url, { pictures: false });
    firsts.push(await p.waitForFunction(() => window.firstPictureFrame).then((h) => h.jsonValue()));
    await context.close();
  }
  const first = median(firsts);
  row('navigation start to first picture (median of 7)', `${first.toFixed(1)} ms`, '<= 300 ms', first <= 300);

  const { context, page: p } = await OpenPage(browser, url, { pictures: false });
  await WaitForPictures(p, 5);
  const start = await Times(p);
  const ratios = [2, 3, 4].map((i) => (start[i] - start[i - 1]) / 1000.001);
  const worst = ratios.reduce((a, b) => (Math.abs(b - 1) > Math.abs(a - 1) ? b : a));
  row('pace at the start (k = 1,000,000) / (k+1) us', `${ratios.map((r) => r.toFixed(4)).join(', ')}`,
      '0.98 .. 1.02', worst >= 0.98 && worst <= 1.02);

  // The lowest right-most visible pixel: k = 16,156.3, 16,157 steps. A whole pass, with the
  // drawing of its picture, against the pause's k + 1 us.
  const slow = await PaceAt(p, 199, 399, 3000);
  row('pass at k = 16,156 (median) / (k+1) us', `${(slow / 16.157).toFixed(3)} (${slow.toFixed(2)} ms)`);

  const fast = await PaceAt(p, 0, 0, 3000);
  row('pass at k = 0 (median)', `${fast.toFixed(2)} ms (${(1000 / fast).toFixed(0)} passes/s)`);

  // What the browser makes of a zero-delay timer called from a timer: emscripten_sleep(0).
  const floor = await p.evaluate(() => new Promise((resolve) => {
    const times = [];
    const step = () => {
      times.push(performance.now());
      if (times.length < 205) setTimeout(step, 0);
      else resolve(times.slice(5).map((t, i) => t - times[i + 4]).sort((a, b) => a - b)[100]);
    };
    setTimeout(step, 0);
  }));
  row("the browser's least turn (nested zero-delay timer, median)", `${floor.toFixed(2)} ms`);
  await context.close();
} finally {
  await browser.close();
}

const widths = [0, 1, 2, 3].map((c) => Math.max(...rows.map((r) => r[c].length), 6));
const line = (r) => `| ${r.map((cell, c) => cell.padEnd(widths[c])).join(' | ')} |`;
console.log(line(['Figure', 'Value', 'Goal', '']));
console.log(line(widths.map((w) => '-'.repeat(w))));
for (const r of rows) console.log(line(r));
