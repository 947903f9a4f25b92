// The web page in headless Chromium and Firefox and in WebKit, opened from disk as a user opens
// it (and over HTTP). Every test runs in each engine; what an engine's driver cannot emulate is
// skipped there, with the reason, and the nearest check made instead.
//   VALVETRAIN_PAGE=build/web/valvetrain.html VALVETRAIN_FRAMES=build/bin/valvetrain-frames \
//     node e2e/page_test.mjs          (VALVETRAIN_ENGINES=chromium,firefox,webkit by default)
// The program itself (for its --help) is VALVETRAIN_PROGRAM, by default beside the exporter.
// The tests come in parts (kParts), all by default: VALVETRAIN_PAGE_PARTS=input,scale runs two.
// CTest runs each part in each engine as a test of its own, so that they run side by side.
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { mkdtempSync, readFileSync, rmSync, statSync, writeFileSync } from 'node:fs';
import { createRequire } from 'node:module';
import { createServer } from 'node:http';
import { tmpdir } from 'node:os';
import { dirname, join } from 'node:path';
import { pathToFileURL } from 'node:url';
import { after, before, describe, test } from 'node:test';

import { ContentPolicy, WithContentPolicy } from '../web/content_policy.mjs';
import { FirefoxKeys, kEngines, kFirefox, LaunchBrowser, OpenPage } from '../testing/browsers/browser.mjs';
import { kPageBudgetKB } from '../testing/browsers/page_budget.mjs';
import { DecodePng, PagePaths, PictureKey, ReferenceFrames, ShownSlots } from '../testing/browsers/pictures.mjs';

const kCaption = 'Korvane In3Lifts SpaceBar+-/*mouse,. ESC';
const kEnded = 'The animation has ended. Reload the page to start it again.';
// What the status line says once the animation runs, before any input.
const kStartSentence = 'Lift setting 1 of 3, largest lift, running forward, about 1 picture a second.';
// axe-core's script, run in the page by the driver (the page's policy refuses a script element).
const kAxe = readFileSync(createRequire(import.meta.url).resolve('axe-core/axe.min.js'), 'utf8');
const phase = (slot) => slot % 18;
const setting = (slot) => Math.floor(slot / 18);
const phaseStep = (from, to) => (phase(to) - phase(from) + 18) % 18;
const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

const paths = PagePaths();
const program = process.env.VALVETRAIN_PROGRAM ?? join(dirname(paths.exporter), 'valvetrain');
const frames = ReferenceFrames(paths.exporter);
const engines = (process.env.VALVETRAIN_ENGINES ?? kEngines.join(',')).split(',').filter(Boolean);

// The parts: the page as it loads and ends, its input, its accessibility, its pictures at every
// zoom and ratio, its languages, and the page as built (no browser): its size and its line for
// a browser without script.
const kParts = ['loading', 'input', 'accessibility', 'scale', 'languages', 'size'];
const parts = (process.env.VALVETRAIN_PAGE_PARTS ?? kParts.join(',')).split(',');
for (const part of parts) {
  if (!kParts.includes(part)) throw new Error(`VALVETRAIN_PAGE_PARTS: no part "${part}" (${kParts.join(', ')})`);
}
// A group of tests of `part`, declared only when the run takes that part.
const Group = (part, name, fn) => (parts.includes(part) ? describe(name, fn) : undefined);

// Waits until `condition()` gives a value other than undefined; generous deadlines, for a
// loaded machine. A look every 50 ms: each is a round trip to the browser, which tests running
// beside this one share the processor with.
async function WaitFor(what, condition, timeout = 30000) {
  const deadline = Date.now() + timeout;
  for (;;) {
    const value = await condition();
    if (value !== undefined) return value;
    if (Date.now() > deadline) throw new Error(`timed out waiting for ${what}`);
    await sleep(50);
  }
}

// The first `count` slots shown from index `from` on, once there are as many.
function Shown(page, count, from = 0, timeout = 30000) {
  return WaitFor(`${count} pictures`, async () => {
    const shown = await ShownSlots(page, frames, from, count);
    return shown.length >= count ? shown : undefined;
  }, timeout);
}

// The number of pictures put on the canvas so far (once per browser turn at most, the latest
// one shown).
async function ShownCount(page) {
  return page.evaluate(() => window.shownPictures.length);
}

const Passes = (page) => page.evaluate(() => window.valvetrainPasses);
const Violations = (page) => page.evaluate(() => window.policyViolations);
const Status = (page) => page.evaluate(() => document.getElementById('status').textContent);
const WaitForEnd = (page) => WaitFor('the end to be told', async () =>
  (await Status(page)) === kEnded ? true : undefined);
const WaitForStatus = (page, sentence) => WaitFor(`the status line to say "${sentence}"`, async () =>
  (await Status(page)) === sentence ? true : undefined);
const PauseCount = (page) => page.evaluate(() => window.valvetrainPauseCount);

// Presses `keys`: a key's name, or an array of the modifiers to hold and then the key.
async function Press(page, keys) {
  const held = [keys].flat();
  const key = held.pop();
  for (const modifier of held) await page.keyboard.down(modifier);
  await page.keyboard.press(key);
  for (const modifier of held.reverse()) await page.keyboard.up(modifier);
}

// The keyboard focus on the element `selector`, or on nothing in particular (the page's body)
// when it is null.
const FocusOn = (page, selector) => page.evaluate((selector) => {
  if (selector) document.querySelector(selector).focus();
  else document.activeElement?.blur();
}, selector);

// A text field #field in the page's main content, as a page that embeds the animation has one.
const AddTextField = (page) => page.evaluate(() => {
  const field = document.createElement('input');
  field.id = 'field';
  field.setAttribute('aria-label', 'Notes');
  document.querySelector('main').append(field);
});

// From now on window.keysSeen lists each key press as { key, prevented } once the page's own
// listeners have had it: whether the page kept it from the browser.
const RecordKeys = (page) => page.evaluate(() => {
  window.keysSeen = [];
  window.addEventListener('keydown', (event) => {
    window.keysSeen.push({ key: event.key, prevented: event.defaultPrevented });
  });
});

// Sends `input`, then the key `marker`, and returns the slot shown once the page has taken
// them all, starting from `slot`. The marker changes what the input leaves alone (Space the
// lift setting, "." the phase); the page takes input in the order sent (the browser hands over
// a held-back movement before the next key), so the first picture that differs there shows
// the effect of all of it, however slowly the page runs.
async function SlotAfter(page, slot, input, marker) {
  const from = await ShownCount(page);
  await input();
  await page.keyboard.press(marker);
  const differs = marker === 'Space' ? (s) => setting(s) !== setting(slot)
                                     : (s) => phase(s) !== phase(slot);
  // Each look reads only the pictures since the last one: at full pace they come by hundreds.
  let next = from;
  return WaitFor(`the picture after "${marker}"`, async () => {
    const shown = await ShownSlots(page, frames, next);
    next += shown.length;
    return shown.map((s) => s.slot).find(differs);
  });
}

// The same for keys.
function SlotAfterKeys(page, slot, keys, marker) {
  return SlotAfter(page, slot, async () => {
    for (const key of keys) await page.keyboard.press(key);
  }, marker);
}

// The same for a pointer movement to (x, y) from the surface's inner top-left corner.
async function SlotAfterMove(page, slot, x, y) {
  return SlotAfter(page, slot, async () => page.mouse.move(...(await Inner(page, x, y))), 'Space');
}

// The canvas's box in CSS pixels of the viewport.
function CanvasBox(page) {
  return page.evaluate(() => {
    const { x, y, width, height } = document.getElementById('surface').getBoundingClientRect();
    return { x, y, width, height };
  });
}

// The page's point at (x, y) of the surface's pixels from its inner top-left corner.
async function Inner(page, x, y) {
  const box = await CanvasBox(page);
  const pixel = box.width / 200;
  return [box.x + x * pixel, box.y + y * pixel];
}

// Once start-up is over (slot 1 shown), puts the pointer at the inner top-left corner (pause
// count 0) and waits until the page has taken it: its pictures come quicker than the start
// pace's one a second.
async function RunAtFullPace(page) {
  await Shown(page, 2);
  await page.mouse.move(...(await Inner(page, 0, 0)));
  const from = await ShownCount(page);
  await Shown(page, 3, from);
}

// Stops the cam at full pace with "+" then "*": the slot it stopped on, in lift setting 1 (a
// space marks when the page has taken the keys).
async function StopAtFullPace(page) {
  await RunAtFullPace(page);
  return SlotAfterKeys(page, 0, ['+', '*'], 'Space');
}

// The picture on the screen, read back from a screenshot of the canvas at device scale: each
// picture pixel must be a uniform `block` x `block` square of black or white; its key (as
// ReferenceFrames makes them).
async function PictureOnScreen(session, block) {
  const box = await CanvasBox(session.page);
  const ratio = await session.page.evaluate(() => window.devicePixelRatio);
  const [left, top] = [box.x * ratio, box.y * ratio].map((v) => Math.round(v));
  // Layout places boxes in fractions of a pixel (1/64 in Chromium); painting snaps them.
  assert.ok(Math.abs(box.x * ratio - left) < 0.2 && Math.abs(box.y * ratio - top) < 0.2,
            `the canvas must start on a device pixel, not at ${box.x * ratio}, ${box.y * ratio}`);
  assert.ok(Math.abs(box.width * ratio - 200 * block) < 0.2, `the canvas is ${box.width * ratio} device pixels wide`);
  // The whole viewport: a clip of fractional CSS pixels would be resampled.
  const shot = DecodePng(await session.screenshot());
  const { pixels, width, channels } = shot;
  const offset = (x, y) => ((top + y) * width + left + x) * channels;
  const rgb = (at) => [...pixels.subarray(at, at + 3)];
  const bits = new Uint8Array(400 * 25);
  for (let y = 0; y < 400; ++y) {
    for (let x = 0; x < 200; ++x) {
      // The block's first device pixel is black or white, and every other one of it the same.
      const first = offset(block * x, block * y);
      const value = pixels[first];
      if ((value !== 0 && value !== 255) || pixels[first + 1] !== value || pixels[first + 2] !== value) {
        assert.fail(`pixel ${x}, ${y} is ${rgb(first)}`);
      }
      for (let dy = 0; dy < block; ++dy) {
        for (let dx = 0; dx < block; ++dx) {
          const at = offset(block * x + dx, block * y + dy);
          if (pixels[at] !== value || pixels[at + 1] !== value || pixels[at + 2] !== value) {
            assert.fail(`the block of pixel ${x}, ${y}: ${rgb(at)} at ${dx}, ${dy} where ${rgb(first)} is`);
          }
        }
      }
      if (value === 0) bits[y * 25 + (x >> 3)] |= 0x80 >> (x & 7);
    }
  }
  return PictureKey(bits);
}

// Pictures stop changing: the cam is stopped (or the program has ended).
async function PictureSettled(page) {
  await page.evaluate(() => new Promise((resolve) => requestAnimationFrame(() => requestAnimationFrame(resolve))));
  await sleep(200);
}

// What a test throws when it failed for a cause outside the page, which it names: the test runs
// once more (see RunAgainIfThePageIsLost).
class OutsideCause extends Error {
  constructor(cause) {
    super(cause);
    this.cause = cause;
  }
}

// A test that is run once more, in a new browser, when the browser of `launched()` lost the
// page's web process in it (WebKit's, now and then: see its lostPage), with lines that say so
// and what the browser printed, or when it failed for another cause outside the page
// (OutsideCause); a second such failure fails it. The tests after it have the new browser.
// A test that passes on its second run says so in a line of its own, "FLAKY PASS:", which the
// end of `make test` counts.
function RunAgainIfThePageIsLost(launched) {
  return (name, fn) => test(name, async (t) => {
    for (let run = 1, lost = ''; ; ++run) {
      const browser = launched();
      const mark = browser?.printedSoFar?.();
      try {
        await fn(t);
        if (lost) console.log(`# FLAKY PASS: ${browser.engine} "${name}" passed on its second run: ${lost}`);
        return;
      } catch (error) {
        if (error instanceof OutsideCause) {
          lost = error.cause;
          console.log(`# ${browser.engine}: ${lost} in "${name}"`);
        } else {
          const loss = await browser?.lostPage?.(mark);
          if (loss == null) throw error;
          lost = `the page's web process was lost: ${loss.cause} (${error.message.split('\n')[0]})`;
          console.log(`# ${browser.engine}: ${lost} in "${name}"; the browser printed:\n` +
                      `# ${loss.printed.replace(/\n/g, '\n# ') || '(nothing)'}`);
        }
        await browser.restart();
        if (run === 2) throw error;
        console.log(`# ${browser.engine}: "${name}" once more, in a new browser`);
      }
    }
  });
}

// From now on window.clicksSeen lists each click and double-click the page gets, as
// { type, detail }: what the browser made of the presses it was sent.
const RecordClicks = (page) => page.evaluate(() => {
  window.clicksSeen = [];
  for (const type of ['click', 'dblclick']) {
    window.addEventListener(type, (event) => window.clicksSeen.push({ type, detail: event.detail }), true);
  }
});

for (const engine of engines) {
  describe(engine, () => {
    let browser;
    before(async () => {
      browser = await LaunchBrowser(engine);
    });
    after(async () => {
      await browser?.close();
    });
    // Every test of the engine.
    const test = RunAgainIfThePageIsLost(() => browser);
    const Open = (options) => OpenPage(browser, paths.url, options);

    Group('loading', 'the page opened from disk', () => {
      test('is one file that loads nothing, shows slot 0 first bit for bit, and has the focus', async () => {
        const { page, requested, close } = await Open();
        const [first] = await Shown(page, 1);
        assert.equal(first.slot, 0, 'the first picture on the canvas must be slot 0');
        assert.equal(await page.title(), kCaption);
        assert.equal(await page.evaluate(() => document.getElementById('caption').textContent), kCaption);
        assert.equal(await page.evaluate(() => document.activeElement.id), 'Picture1');
        const [form, inner] = await page.evaluate(() => ['Form1', 'surface'].map((id) => {
          const { x, y, width, height } = document.getElementById(id).getBoundingClientRect();
          return { x, y, width, height };
        }));
        assert.deepEqual([form.width, form.height], [204, 402]);
        assert.deepEqual([inner.x - form.x, inner.y - form.y, inner.width, inner.height], [2, 2, 200, 400]);
        assert.match(await page.evaluate(() => document.querySelector('link[rel=icon]').href),
                     /^data:image\/png;base64,/);
        await Shown(page, 2);
        if (browser.limits.requests) console.log(`# ${engine}: ${browser.limits.requests}`);
        assert.deepEqual(await requested(), [], 'the page must not load anything');
        assert.deepEqual(await Violations(page), [], 'its own scripts and styles must be allowed');
        console.log(`# ${engine}: page size ${statSync(paths.page).size} bytes, first picture at ${first.t.toFixed(1)} ms`);
        await close();
      });

      test('without input shows slots 1, 2 and 3, one a second', async () => {
        const { page, close } = await Open();
        const shown = await Shown(page, 4);
        assert.deepEqual(shown.map((s) => s.slot), [0, 1, 2, 3]);
        const intervals = [shown[2].t - shown[1].t, shown[3].t - shown[2].t];
        console.log(`# ${engine}: pace at the start ${intervals.map((ms) => ms.toFixed(1)).join(' ms, ')} ms a picture`);
        await close();
      });

      test('over HTTP asks for nothing but the page', async () => {
        const served = [];
        const server = createServer((request, response) => {
          served.push(request.url);
          if (request.url !== '/valvetrain.html') {
            response.writeHead(404).end();
            return;
          }
          response.writeHead(200, { 'content-type': 'text/html; charset=utf-8' }).end(readFileSync(paths.page));
        });
        await new Promise((resolve) => server.listen(0, '127.0.0.1', resolve));
        try {
          const url = `http://127.0.0.1:${server.address().port}/valvetrain.html`;
          const { page, requested, close } = await OpenPage(browser, url);
          await Shown(page, 2);
          await sleep(500);  // a late icon request would come by now
          assert.deepEqual(await requested(), []);
          assert.deepEqual(served, ['/valvetrain.html']);
          await close();
        } finally {
          server.close();
        }
      });

      test('states its content security policy first: nothing but its own scripts, styles and data: images', () => {
        const html = readFileSync(paths.page, 'utf8');
        const head = html.slice(html.indexOf('<head>') + '<head>'.length).trimStart();
        const [, policy] = head.match(/^<meta http-equiv="Content-Security-Policy" content="([^"]*)">/) ?? [];
        assert.ok(policy, 'the policy must be the first element of the head');
        assert.equal(policy, ContentPolicy(html), 'the hashes must be those of the page as assembled');
        const directives = new Map(policy.split('; ').map((d) => [d.split(' ')[0], d.split(' ').slice(1)]));
        assert.deepEqual(directives.get('default-src'), ["'none'"]);
        assert.deepEqual(directives.get('img-src'), ['data:']);
        assert.equal(directives.get('script-src').filter((s) => s.startsWith("'sha256-")).length,
                     html.match(/<script>/g).length, 'one hash for each script');
        assert.ok(directives.get('script-src').includes("'wasm-unsafe-eval'"));
        for (const sources of directives.values()) {
          for (const source of sources) {
            assert.match(source, /^('none'|'sha256-[A-Za-z0-9+/]+=*'|'wasm-unsafe-eval'|data:)$/,
                         `no address and no other allowance: ${source}`);
          }
        }
      });

      test('over HTTP its policy refuses a fetch and an image from another address, and a run raises no violation', async () => {
        // Another address: another port, which would serve both if the page were let ask.
        const asked = [];
        const other = createServer((request, response) => {
          asked.push(request.url);
          const png = Buffer.from('iVBORw0KGgoAAAANSUhEUgAAAAEAAAABCAAAAAA6fptVAAAACklEQVR4nGNgAAAAAgABSK+kcQAAAABJRU5ErkJggg==', 'base64');
          response.writeHead(200, { 'access-control-allow-origin': '*', 'content-type': 'image/png' }).end(png);
        });
        const server = createServer((request, response) => {
          response.writeHead(200, { 'content-type': 'text/html; charset=utf-8' }).end(readFileSync(paths.page));
        });
        await Promise.all([server, other].map((s) => new Promise((resolve) => s.listen(0, '127.0.0.1', resolve))));
        try {
          const elsewhere = `http://127.0.0.1:${other.address().port}`;
          const { page, close } = await OpenPage(browser, `http://127.0.0.1:${server.address().port}/valvetrain.html`);
          await Shown(page, 2);
          for (const key of ['+', 'Space']) await page.keyboard.press(key);
          await page.mouse.move(...(await Inner(page, 100, 100)));
          await Shown(page, 4);
          assert.deepEqual(await Violations(page), [], 'a normal run must raise no violation');
          const outcome = await page.evaluate(async (base) => {
            const fetched = fetch(`${base}/data`).then(() => 'loaded', () => 'refused');
            const image = new Image();
            const shown = new Promise((resolve) => {
              image.onload = () => resolve('loaded');
              image.onerror = () => resolve('refused');
            });
            image.src = `${base}/image.png`;
            document.body.append(image);
            return [await fetched, await shown];
          }, elsewhere);
          assert.deepEqual(outcome, ['refused', 'refused'], 'the fetch and the image');
          const violations = await WaitFor('both violations', async () => {
            const v = await Violations(page);
            return v.length >= 2 ? v : undefined;
          });
          assert.deepEqual(violations.map((v) => v.split(' ')[0]).sort(), ['connect-src', 'img-src'], violations.join(', '));
          for (const v of violations) assert.ok(v.split(' ')[1].startsWith(elsewhere), v);
          assert.deepEqual(asked, [], 'nothing may reach the other address');
          await close();
        } finally {
          server.close();
          other.close();
        }
      });

      // The page as assembled, changed by `edit` and then given the policy of what it holds, in
      // a file of its own; `run` gets the session opened on it.
      async function OpenChanged(edit, run) {
        const folder = mkdtempSync(join(tmpdir(), 'valvetrain-page-test-'));
        try {
          const file = join(folder, 'valvetrain.html');
          writeFileSync(file, WithContentPolicy(edit(readFileSync(paths.page, 'utf8'))));
          const session = await OpenPage(browser, pathToFileURL(file).href);
          try {
            await run(session);
          } finally {
            await session.close();
          }
        } finally {
          rmSync(folder, { recursive: true, force: true });
        }
      }

      test('with its pictures damaged says so, and shows slot 0 alone', async () => {
        // The packed frames are the first base64 text the page inflates.
        const start = "const packedFrames = Inflated('";
        const cases = [
          ['not a deflate stream', (html, at) => html.slice(0, at) + '////////' + html.slice(at + 8)],
          ['too short', (html, at) => html.slice(0, at) + 'AwA=' + html.slice(html.indexOf("'", at))],  // deflates nothing
        ];
        for (const [what, damage] of cases) {
          await OpenChanged((html) => damage(html, html.indexOf(start) + start.length), async ({ page }) => {
            await WaitFor(`the damage to be told (${what})`,
                          async () => (await Status(page)) === 'The page is damaged: its pictures are missing.' || undefined);
            assert.deepEqual((await ShownSlots(page, frames)).map((s) => s.slot), [0], what);
          });
        }
      });

      test('shows slot 0 in its place before its program runs, and keeps the input that comes meanwhile', async () => {
        // The program held back until the test lets it run.
        const hold = (html) => html.replace('instantiateWasm(imports, started) {\n    Module.page.program.then(',
          'instantiateWasm(imports, started) {\n    new Promise((run) => { window.runProgram = run; }).then(() => Module.page.program).then(');
        for (const [name, end] of [
          ['Escape', (session) => session.page.keyboard.press('Escape')],
          ['a double-click', async (session) => session.dblclick(...(await Inner(session.page, 50, 50)))],
        ]) {
          await OpenChanged(hold, async (session) => {
            const { page } = session;
            const [first] = await Shown(page, 1);
            assert.equal(first.slot, 0);
            assert.equal(await page.evaluate(() => typeof window.runProgram), 'function', 'the program must not run yet');
            assert.equal(await Passes(page), undefined);
            const [form, inner] = await page.evaluate(() => ['Form1', 'surface'].map((id) => {
              const { x, y, width, height } = document.getElementById(id).getBoundingClientRect();
              return { x, y, width, height };
            }));
            assert.deepEqual([form.width, form.height], [204, 402]);
            assert.deepEqual([inner.x - form.x, inner.y - form.y, inner.width, inner.height], [2, 2, 200, 400]);
            assert.equal(await page.evaluate(() => document.activeElement.id), 'Picture1');
            await page.mouse.move(...(await Inner(page, 10, 10)));
            await end(session);
            await page.evaluate(() => window.runProgram());
            await WaitForEnd(page);
            assert.equal(await ShownCount(page), 1, `${name} before the program ran must end it at slot 0`);
          });
        }
      });

      test('before its program runs, keys typed into a text field stay there, Escape there ends nothing', async () => {
        const hold = (html) => html.replace('instantiateWasm(imports, started) {\n    Module.page.program.then(',
          'instantiateWasm(imports, started) {\n    new Promise((run) => { window.runProgram = run; }).then(() => Module.page.program).then(');
        await OpenChanged(hold, async ({ page }) => {
          await Shown(page, 1);
          assert.equal(await page.evaluate(() => typeof window.runProgram), 'function', 'the program must not run yet');
          await AddTextField(page);
          await RecordKeys(page);
          await FocusOn(page, '#field');
          for (const key of ['a', 'Space', '1', '+', 'Escape']) await Press(page, key);
          assert.equal(await page.evaluate(() => document.getElementById('field').value), 'a 1+');
          await FocusOn(page, '#Picture1');
          await Press(page, 'Space');  // kept for the program, and kept from scrolling the page
          assert.deepEqual(await page.evaluate(() => window.keysSeen), [
            { key: 'a', prevented: false }, { key: ' ', prevented: false }, { key: '1', prevented: false },
            { key: '+', prevented: false }, { key: 'Escape', prevented: false }, { key: ' ', prevented: true },
          ]);
          await page.evaluate(() => window.runProgram());
          await Shown(page, 3);  // running: the Escape in the field was not the program's
          assert.notEqual(await Status(page), kEnded);
          await Press(page, 'Escape');
          await WaitForEnd(page);
        });
      });

      test('says so when its WebAssembly cannot run', async () => {
        const start = "const program = Inflated('";
        await OpenChanged((html) => {
          const at = html.indexOf(start) + start.length;
          // Eight zero bytes, deflated: no WebAssembly module.
          return html.slice(0, at) + 'Y2CAAAA=' + html.slice(html.indexOf("'", at));
        }, async ({ page }) => {
          await WaitFor('the failure to be told', async () =>
            (await Status(page)) === 'This browser cannot run the animation: its WebAssembly does not start.' || undefined);
          assert.deepEqual((await ShownSlots(page, frames)).map((s) => s.slot), [0]);
        });
      });
    });

    Group('input', 'keys', () => {
      test('stop, step and switch the lift setting; two spaces give setting 2', async () => {
        const { page, close } = await Open();
        const stopped = await StopAtFullPace(page);
        assert.equal(setting(stopped), 1);
        // Each step's keys, then a marker that changes what they leave alone: Space the lift
        // setting (1, 2, 1, 0, 1, ...), "." the phase.
        const steps = [
          { keys: ['.'], marker: 'Space', phaseStep: 1, setting: 2 },
          { keys: ['*'], marker: 'Space', phaseStep: 1, setting: 1 },
          { keys: ['/'], marker: 'Space', phaseStep: 17, setting: 0 },
          { keys: ['Space', 'Space'], marker: '.', phaseStep: 1, setting: 2 },
          { keys: ['Space'], marker: '.', phaseStep: 1, setting: 1 },
          { keys: ['a', 'Enter', 'ArrowLeft', 'Shift'], marker: '.', phaseStep: 1, setting: 1 },  // ignored
          { keys: ['Space'], marker: '.', phaseStep: 1, setting: 0 },
        ];
        let slot = stopped;
        for (const step of steps) {
          const now = await SlotAfterKeys(page, slot, step.keys, step.marker);
          assert.equal(phaseStep(slot, now), step.phaseStep, `${step.keys}: ${slot} -> ${now}`);
          assert.equal(setting(now), step.setting, `${step.keys}`);
          slot = now;
        }
        await close();
      });

      test('"-" runs backward, "+" and "," forward', async () => {
        const { page, close } = await Open();
        await StopAtFullPace(page);
        // At the slowest pace (the lowest right-most visible pixel) every pass sleeps, so that
        // the browser shows every picture.
        await page.mouse.move(...(await Inner(page, 199, 399)));
        for (const [key, step] of [['-', 17], ['+', 1], ['-', 17], [',', 1]]) {
          await page.keyboard.press(key);
          const from = await ShownCount(page);
          const shown = (await Shown(page, 8, from)).map((s) => s.slot);
          // The first change may still belong to the run the key ended.
          // A pass whose sleep the timer's lateness took away shares the browser's turn with
          // the next: a picture may skip one, never turn back.
          for (let i = 2; i < shown.length; ++i) {
            const [one, two] = [step, (2 * step) % 18];
            assert.ok([one, two].includes(phaseStep(shown[i - 1], shown[i])), `"${key}": ${shown}`);
          }
        }
        await close();
      });
    });

    Group('input', 'speed keys', () => {
      test('Up, Down, Home and End set the pause count as on the desktop; other keys do not', async () => {
        const { page, close } = await Open();
        await Shown(page, 2);  // start-up over: the start values no longer undo a key
        // Each row's keys, then two spaces as a marker: once the status line tells the lift
        // setting they give, the page has taken the keys before them.
        const cases = [
          { keys: ['ArrowUp'], k: 500_000 },
          { keys: ['ArrowUp', 'ArrowUp'], k: 125_000 },
          { keys: ['ArrowDown'], k: 250_000 },
          { keys: ['Home'], k: 0 },
          { keys: ['ArrowUp'], k: 0 },  // none faster
          { keys: [['Shift', 'ArrowDown']], k: 16_000 },  // Shift does not change the key
          { keys: ['End'], k: 1_000_000 },
          { keys: ['ArrowDown'], k: 1_000_000 },  // none slower
          { keys: [['Control', 'Home'], ['Alt', 'ArrowUp'], ['Meta', 'Home']], k: 1_000_000 },  // the browser's
          { keys: ['ArrowLeft', 'PageUp', 'PageDown'], k: 1_000_000 },
        ];
        let lift = 1;  // as the status line counts: 1, 3, 1, 3, ... after each two spaces
        for (const { keys, k } of cases) {
          for (const key of keys) await Press(page, key);
          await Press(page, 'Space');
          await Press(page, 'Space');
          lift = lift === 1 ? 3 : 1;
          await WaitFor(`lift setting ${lift} after ${JSON.stringify(keys)}`, async () =>
            ((await Status(page)).includes(`ift setting ${lift} of 3`) ? true : undefined));
          assert.equal(await PauseCount(page), k, JSON.stringify(keys));
        }
        await close();
      });
    });

    Group('accessibility', 'accessibility', () => {
      test('axe-core finds no violation of any of its rules, best practices included', async () => {
        const { page, close } = await Open();
        await Shown(page, 2);
        await page.evaluate(kAxe);
        const states = [
          ['as it opens', async () => {}],
          ['with the controls open', () => page.evaluate(() => { document.getElementById('controls').open = true; })],
          ['with the lift diagram open', () => page.evaluate(() => { document.getElementById('lift-diagram').open = true; })],
          ['once ended', async () => {
            await Press(page, 'Escape');
            await WaitForEnd(page);
          }],
        ];
        for (const [state, reach] of states) {
          await reach();
          const { passes, violations } = await page.evaluate(async () => {
            // Every rule, the experimental ones too.
            const rules = Object.fromEntries(window.axe.getRules().map(({ ruleId }) => [ruleId, { enabled: true }]));
            const results = await window.axe.run(document, { rules });
            return {
              passes: results.passes.map((rule) => rule.id),
              violations: results.violations.map((rule) =>
                `${rule.id} (${rule.help}): ${rule.nodes.map((node) => node.target.join(' ')).join(', ')}`),
            };
          });
          assert.deepEqual(violations, [], state);
          for (const rule of ['region', 'landmark-one-main', 'aria-allowed-attr', 'document-title']) {
            assert.ok(passes.includes(rule), `${state}: axe-core must have checked ${rule}`);
          }
        }
        await close();
      });

      test('the surface is an animation in a toolbar named by the caption, itself named with the state, and the status line tells each change in the core\'s words', async () => {
        const session = await Open();
        const { page } = session;
        await Shown(page, 2);
        const [toolbar, surface] = await page.evaluate(() => ['Form1', 'Picture1'].map((id) => {
          const element = document.getElementById(id);
          return ['role', 'aria-labelledby', 'aria-roledescription', 'aria-describedby']
              .map((name) => element.getAttribute(name));
        }));
        assert.deepEqual(toolbar, ['toolbar', 'caption', null, null]);
        assert.deepEqual(surface, ['button', 'surface-name status', 'animation', null]);
        if (session.accessible) {
          assert.deepEqual(await session.accessible('#Picture1'), {
            role: 'button', name: `Valve train animation ${kStartSentence}`, description: undefined,
            roledescription: 'animation', ignored: false,
          });
          assert.equal((await session.accessible('#surface')).ignored, true, 'the surface names its canvas');
        } else if (session.roleAndName) {
          console.log(`# ${engine}: ${browser.limits.accessibilityTree}`);
          // (WebKit's WebDriver computes the name without the status line's words.)
          const { role, name } = await session.roleAndName('#Picture1');
          assert.equal(role, 'button');
          assert.ok([`Valve train animation ${kStartSentence}`, 'Valve train animation'].includes(name), name);
          if (!name.includes(kStartSentence)) console.log(`# ${engine}: WebDriver computes the surface's name as "${name}"`);
        } else {
          console.log(`# ${engine}: the accessibility tree is read in Chromium; here the page's attributes`);
        }
        assert.equal(await page.evaluate(() => document.getElementById('status').getAttribute('role')), 'status');
        const sentences = [
          [[], kStartSentence],
          [['Space'], 'Lift setting 2 of 3, middle lift, running forward, about 1 picture a second.'],
          [['-'], 'Lift setting 2 of 3, middle lift, running backward, about 1 picture a second.'],
          [['.'], 'Lift setting 2 of 3, middle lift, stopped.'],
          [['+'], 'Lift setting 2 of 3, middle lift, running forward, about 1 picture a second.'],
          [['ArrowUp'], 'Lift setting 2 of 3, middle lift, running forward, about 2 pictures a second.'],
          [['Home'], 'Lift setting 2 of 3, middle lift, running forward, as fast as the screen shows.'],
          [['End'], 'Lift setting 2 of 3, middle lift, running forward, about 1 picture a second.'],
        ];
        for (const [keys, sentence] of sentences) {
          for (const key of keys) await Press(page, key);
          await WaitForStatus(page, sentence);
          if (session.accessible) assert.equal((await session.accessible('#Picture1')).name, `Valve train animation ${sentence}`);
        }
        // A click: manual mode (the run goes on until the pointer moves; the movement to the
        // click sets the speed).
        await page.mouse.move(...(await Inner(page, 100, 200)));
        await page.mouse.down();
        await page.mouse.up();
        const manual = /^Manual mode, lift setting 2 of 3, middle lift, running forward, [a-z0-9 ]+: move the pointer down to step forward, up to step back\.$/;
        await WaitFor('manual mode to be told', async () => (manual.test(await Status(page)) ? true : undefined));
        await Press(page, 'Escape');
        await WaitForEnd(page);
        await session.close();
      });

      test('keys act only with the focus on the surface or on nothing in particular; the rest are the page\'s', async () => {
        const { page, close } = await Open();
        await Shown(page, 2);
        await AddTextField(page);
        await RecordKeys(page);
        const keys = ['a', 'h', '1', 'ArrowLeft', '+', 'ArrowDown', 'Space', ['Control', 'Home']];
        const ProgramKey = (key) => ['+', 'ArrowDown', 'Space'].includes(key);
        for (const [place, selector, program] of [
          ['the surface', '#Picture1', true],
          ['nothing in particular', null, true],
          ['a text field', '#field', false],
          ['the summary of the controls', '#controls summary', false],
        ]) {
          await page.evaluate(() => { window.keysSeen = []; });
          for (const key of keys) {
            await FocusOn(page, selector);
            await Press(page, key);
          }
          const seen = await page.evaluate(() => window.keysSeen.filter((k) => k.key !== 'Control'));
          assert.deepEqual(seen.map((k) => k.prevented), keys.map((key) => program && ProgramKey(key)),
                           `with the focus on ${place}: ${JSON.stringify(seen)}`);
        }
        // Space on the summary was the browser's: it opened the controls.
        assert.equal(await page.evaluate(() => document.getElementById('controls').open), true);
        await close();
      });

      test('keys typed into a text field stay in it and reach no program', async () => {
        const { page, close } = await Open();
        await Shown(page, 2);
        await AddTextField(page);
        await FocusOn(page, '#field');
        for (const key of ['a', 'Space', '1', 'Space', '+', '-', '.', '/', ',', '*', 'ArrowUp', 'Home', 'End']) {
          await Press(page, key);
        }
        assert.equal(await page.evaluate(() => document.getElementById('field').value), 'a 1 +-./,*');
        // Then two spaces with the focus on nothing in particular: if any key from the field had
        // reached the program, the state they leave would differ (a run, a stop, another lift
        // setting, another pace).
        await FocusOn(page, null);
        await Press(page, 'Space');
        await Press(page, 'Space');
        await WaitForStatus(page, 'Lift setting 3 of 3, smallest lift, running forward, about 1 picture a second.');
        assert.equal(await PauseCount(page), 1_000_000);
        assert.equal(await page.evaluate(() => document.getElementById('field').value), 'a 1 +-./,*');
        await close();
      });

      test('the controls, below the surface, are the table --help prints', async () => {
        const { page, close } = await Open();
        await Shown(page, 1);
        const { rows, below, inMain } = await page.evaluate(() => {
          const controls = document.getElementById('controls');
          const surface = document.getElementById('Form1').getBoundingClientRect();
          return {
            rows: [...controls.querySelectorAll('tbody tr')].map((row) => [...row.cells].map((cell) => cell.textContent)),
            below: controls.getBoundingClientRect().top >= surface.bottom,
            inMain: controls.closest('main') !== null,
          };
        });
        assert.ok(below && inMain, 'the controls must be in the main content, below the surface');
        const help = execFileSync(program, ['--help'], { encoding: 'utf8' });
        const table = help.slice(help.indexOf('Controls, while the window is active:\n'), help.indexOf('\nExit status'))
          .split('\n').slice(1).join(' ');
        const words = (text) => text.split(/\s+/).filter(Boolean).join(' ');
        assert.ok(rows.length > 5 && rows.every((row) => row.length === 2), JSON.stringify(rows));
        assert.equal(words(rows.flat().join(' ')), words(table));
        await close();
      });
    });

    Group('input', 'the lift diagram', () => {
      const Diagram = (page) => page.evaluate(() => {
        const details = document.getElementById('lift-diagram');
        const svg = details.querySelector('svg');
        const curves = [...details.querySelectorAll('polyline')].map((curve) => ({
          setting: Number(curve.dataset.setting), width: Number(curve.getAttribute('stroke-width')),
          points: curve.getAttribute('points').split(' ').map((point) => point.split(',').map(Number)),
        }));
        const line = details.querySelector('#lift-marker line'), ring = details.querySelector('#lift-marker circle');
        return {
          open: details.open, title: svg?.querySelector('title')?.textContent,
          curves,
          line: line && [Number(line.getAttribute('x1')), Number(line.getAttribute('x2'))],
          ring: ring && [Number(ring.getAttribute('cx')), Number(ring.getAttribute('cy'))],
          words: document.getElementById('lift-marker-words').textContent,
          rows: details.querySelectorAll('#lift-table tbody tr').length,
        };
      });
      // The slot of the picture on the canvas now.
      const ShownNow = async (page) => (await ShownSlots(page, frames, (await ShownCount(page)) - 1))[0].slot;
      // Waits until the diagram marks `slot`: its setting's curve the strongest, the ring on that
      // curve's point of the slot's phase, the line through it, the words naming both.
      const MarkerAt = (page, slot) => WaitFor(`the marker at slot ${slot}`, async () => {
        const diagram = await Diagram(page);
        const curve = diagram.curves.find((c) => c.setting === setting(slot));
        const strongest = Math.max(...diagram.curves.map((c) => c.width));
        const [x, y] = curve?.points[phase(slot)] ?? [];
        const words = `Cam at ${20 * phase(slot)} degrees, `;
        return curve?.width === strongest && diagram.curves.filter((c) => c.width === strongest).length === 1 &&
               Math.abs(diagram.ring[0] - x) < 0.01 && Math.abs(diagram.ring[1] - y) < 0.01 &&
               diagram.line.every((v) => Math.abs(v - x) < 0.01) && diagram.words.startsWith(words) &&
               diagram.words.includes(`Lift setting ${setting(slot) + 1} of 3`) ? diagram : undefined;
      });

      test('is closed unless the address asks for it, and F2 opens and closes it from the surface and from inside it', async () => {
        const { page, close } = await Open();
        await Shown(page, 2);
        const closed = await Diagram(page);
        assert.equal(closed.open, false, 'closed by default');
        assert.equal(closed.title, 'Lift diagram', 'drawn, with its name, while closed');
        assert.equal(closed.rows, 19, 'its table: 0 to 360 degrees');
        await FocusOn(page, '#Picture1');
        await Press(page, 'F2');
        await WaitFor('F2 to open it', async () => ((await Diagram(page)).open ? true : undefined));
        await FocusOn(page, '#lift-diagram > summary');
        await Press(page, 'F2');
        await WaitFor('F2 in it to close it', async () => ((await Diagram(page)).open ? undefined : true));
        // F2 is no key of the program's: the cam runs on at the start pace.
        assert.equal(await Status(page), kStartSentence);
        await close();

        const opened = await OpenPage(browser, `${paths.url}?diagram=open`);
        await Shown(opened.page, 2);
        assert.equal((await Diagram(opened.page)).open, true, '?diagram=open opens it');
        await MarkerAt(opened.page, await ShownNow(opened.page));
        await opened.close();
      });

      test('the marker follows the picture: steps forward and back, a new lift setting, a run backward', async () => {
        const { page, close } = await OpenPage(browser, `${paths.url}?diagram=open`);
        let slot = await StopAtFullPace(page);
        await MarkerAt(page, slot);
        // Each step, then a marker key that changes what the step left alone (two spaces taken
        // in one turn of the browser's could come back to the same picture).
        for (const [keys, marker] of [[['*'], 'Space'], [['/'], 'Space'], [['/'], 'Space'],
                                      [['Space'], '.'], [['.'], 'Space'], [['Space'], '.']]) {
          slot = await SlotAfterKeys(page, slot, keys, marker);
          // (The marker changed the slot again: the slot on screen is the one to mark.)
          await PictureSettled(page);
          slot = await ShownNow(page);
          await MarkerAt(page, slot);
        }
        // A run backward at full pace, then stopped where it is.
        const from = await ShownCount(page);
        await Press(page, '-');
        await Shown(page, 4, from);
        await Press(page, '*');
        await PictureSettled(page);
        await MarkerAt(page, await ShownNow(page));
        await close();
      });
    });

    Group('input', 'pointer', () => {
      test('the position sets the speed: near the top-left corner more passes a second than in the middle', async () => {
        const { page, close } = await Open();
        await Shown(page, 2);  // running at the start pace, one pass a second
        const rate = async (x, y) => {
          await page.mouse.move(...(await Inner(page, x, y)));
          await WaitFor('the pace to follow', async () => {
            const from = await Passes(page);
            await sleep(200);
            return (await Passes(page)) > from + 2 ? true : undefined;
          });
          const [from, t0] = [await Passes(page), Date.now()];
          await sleep(1000);
          return ((await Passes(page)) - from) / ((Date.now() - t0) / 1000);
        };
        const middle = await rate(100, 200);
        const corner = await rate(2, 2);
        console.log(`# ${engine}: ${corner.toFixed(0)} passes/s near the corner, ${middle.toFixed(0)} in the middle`);
        assert.ok(corner > middle, `${corner} passes/s near the corner, ${middle} in the middle`);
        await close();
      });

      test('a click enters manual mode, moves step the cam, and a second click restores the run', async () => {
        const { page, close } = await Open();
        await RunAtFullPace(page);
        await page.keyboard.press('+');  // a run started by a request
        await page.mouse.move(...(await Inner(page, 100, 100)));
        await page.mouse.down();
        await page.mouse.up();  // manual mode: the run goes on until the pointer moves
        // The run stops in place; each later move (a space after it: the lift setting 1, 2, 1,
        // 0, 1) steps the cam.
        const stopped = await SlotAfterMove(page, 0, 100, 110);
        assert.equal(setting(stopped), 1);
        const moves = [[100, 130, 1, 2], [100, 160, 1, 1], [100, 150, 17, 0], [130, 150, 1, 1]];
        let slot = stopped;
        for (const [x, y, step, lift] of moves) {
          const now = await SlotAfterMove(page, slot, x, y);
          assert.equal(phaseStep(slot, now), step, `move to ${x}, ${y}: ${slot} -> ${now}`);
          assert.equal(setting(now), lift);
          slot = now;
        }
        await page.mouse.down();
        await page.mouse.up();  // auto mode: the forward run again
        const from = await ShownCount(page);
        const shown = await Shown(page, 5, from);
        for (const s of shown) assert.equal(setting(s.slot), 1);
        await close();
      });

      test('with the button held the surface follows the pointer beyond it; a release there is no click', async () => {
        const { page, close } = await Open();
        const stopped = await StopAtFullPace(page);  // lift setting 1
        await page.mouse.move(...(await Inner(page, 100, 100)));
        await page.mouse.down();
        await page.mouse.up();  // manual mode
        const inside = await SlotAfterMove(page, stopped, 100, 120);  // lift setting 2
        assert.equal(phaseStep(stopped, inside), 1);
        await page.mouse.down();
        const above = await SlotAfterMove(page, inside, 100, -30);  // above the surface: a step back
        assert.equal(phaseStep(inside, above), 17);
        await page.mouse.up();  // released off the surface: still manual mode
        const back = await SlotAfterMove(page, above, 100, 50);
        assert.equal(phaseStep(above, back), 1);
        await close();
      });

      test('a double-click or a drag over the page\'s text selects none of it', async () => {
        const session = await Open();
        const { page } = session;
        await Shown(page, 2);
        const Selected = () => page.evaluate(() => getSelection().toString());
        const [caption, status] = await page.evaluate(() => ['caption', 'status'].map((id) => {
          const { x, y, height } = document.getElementById(id).getBoundingClientRect();
          return { x, y: y + height / 2 };
        }));
        await session.dblclick(caption.x + 40, caption.y);
        assert.equal(await Selected(), '', 'a double-click on the caption');
        await page.mouse.move(status.x + 2, status.y);
        await page.mouse.down();
        await page.mouse.move(status.x + 200, status.y);
        await page.mouse.up();
        assert.equal(await Selected(), '', 'a drag over the status line');
        await session.close();
      });

      test('a pause with no steps (the pointer held left of the surface) still lets the page take input', async () => {
        const { page, close } = await Open();
        await RunAtFullPace(page);
        await page.mouse.down();
        await page.mouse.move(...(await Inner(page, -10, 100)));  // k < 0: no steps at all
        const from = await Passes(page);
        await WaitFor('passes', async () => ((await Passes(page)) > from + 1000 ? true : undefined));
        await page.keyboard.press('Escape');
        await WaitForEnd(page);
        await close();
      });
    });

    Group('loading', 'the end', () => {
      for (const [name, end] of [
        ['Escape', (session) => session.page.keyboard.press('Escape')],
        ['a double-click', async (session) => session.dblclick(...(await Inner(session.page, 50, 50)))],
      ]) {
        test(`${name} ends the animation for good, and a reload starts it again`, async () => {
          const session = await Open();
          const { page } = session;
          await RunAtFullPace(page);
          await RecordClicks(page);
          await end(session);
          try {
            await WaitForEnd(page);
          } catch (error) {
            // Two presses the browser took too far apart to be a double-click (WebKit's driver
            // sends each press on its own, and a starved machine can part them) are the
            // browser's input, not the page's fault; a double-click the page got and did not
            // end on is.
            const seen = await page.evaluate(() => window.clicksSeen);
            if (name === 'a double-click' && seen.length > 0 && !seen.some((c) => c.type === 'dblclick')) {
              throw new OutsideCause(`the browser made ${seen.length} single clicks of the double-click ` +
                                     `(${JSON.stringify(seen)})`);
            }
            error.message += `; the page got ${JSON.stringify(seen)}`;
            throw error;
          }
          const count = await ShownCount(page);
          await page.keyboard.press('+');
          await page.mouse.move(...(await Inner(page, 150, 150)));
          await sleep(1500);
          assert.equal(await ShownCount(page), count, 'no picture after the end');

          await page.reload();
          const shown = await Shown(page, 2);
          assert.deepEqual(shown.map((s) => s.slot), [0, 1]);
          assert.equal(await Status(page), kStartSentence);
          await session.close();
        });
      }
    });

    Group('scale', 'at every zoom and ratio', () => {
      // Zoom levels as the ratio they give at a ratio of 1; the block each picture pixel takes.
      const cases = [
        { ratio: 0.8, block: 1 }, { ratio: 0.9, block: 1 }, { ratio: 1, block: 1 }, { ratio: 1.25, block: 1 },
        { ratio: 1.5, block: 2 }, { ratio: 2, block: 2 }, { ratio: 3, block: 3 },
      ];
      for (const { ratio, block } of cases) {
        test(`at ${ratio * 100} % each picture pixel is a uniform ${block} x ${block} block on screen, none lost`, async (t) => {
          if (!Number.isInteger(ratio) && browser.limits.fractionalRatio) {
            t.skip(`${browser.limits.fractionalRatio}; the nearest, ${Math.round(ratio) * 100} %, is tested beside this`);
            return;
          }
          const session = await Open({ deviceScaleFactor: ratio, viewport: { width: 500, height: 1000 } });
          await Shown(session.page, 1);
          assert.deepEqual(await session.page.evaluate(() => [surface.width, surface.height]),
                           [200 * block, 400 * block], 'the canvas must be in device pixels');
          await PictureSettled(session.page);
          assert.ok(frames.has(await PictureOnScreen(session, block)), 'the screen must show a frame exactly');
          await session.close();
        });
      }

      test('a change of ratio is followed without a reload; a viewport too small for it takes smaller blocks', async () => {
        const session = await Open({ viewport: { width: 500, height: 1000 } });
        const { page } = session;
        await Shown(page, 1);
        await page.evaluate(() => { window.sameDocument = true; });
        await session.setRatio(2);
        await WaitFor('the canvas at ratio 2', async () =>
          ((await page.evaluate(() => surface.width)) === 400 ? true : undefined));
        assert.equal(await page.evaluate(() => window.sameDocument), true, 'the page must not reload');
        if (engine === 'chromium') {
          console.log('# chromium: after a ratio change the driver scales a screenshot painted at ratio 1; ' +
                      'the screen is read back in the tests that start at each ratio');
        } else {
          await PictureSettled(page);
          assert.ok(frames.has(await PictureOnScreen(session, 2)));
        }
        await session.close();

        // A phone held sideways, 390 px tall (less the browser's own bar in Chromium) at ratio 3:
        // the surface fits only with fewer device pixels to its pixel, as many as fit.
        const phone = await Open({ deviceScaleFactor: 3, viewport: { width: 844, height: 390 } });
        await Shown(phone.page, 1);
        const { block, top, bottom, height } = await phone.page.evaluate(() => {
          const form = document.getElementById('Form1').getBoundingClientRect();
          const margin = parseFloat(getComputedStyle(document.body).marginBottom);
          return { block: surface.width / 200, top: form.top, bottom: form.bottom + margin, height: innerHeight };
        });
        assert.ok(block >= 1 && block < 3, `${block} device pixels to a surface pixel`);
        assert.ok(bottom <= height, `the surface ends at ${bottom} px of ${height}`);
        assert.ok(bottom + (402 * (block + 1) - 402 * block) / 3 > height, `${block + 1} device pixels would fit too`);
        await phone.close();
      });
    });

    Group('input', 'touch', () => {
      // In an engine without touch input, the test says so and goes on with the touches it has.
      const Touch = (t) => {
        if (browser.limits.touch) t.skip(browser.limits.touch);
        return Open({ hasTouch: true, viewport: { width: 400, height: 300 } });
      };

      test('a tap is a click and a movement: at the top-left corner it enters manual mode at full pace', async (t) => {
        const session = await Touch(t);
        const { page } = session;
        await Shown(page, 2);  // the start pace, one pass a second
        await session.tap(...(await Inner(page, 1, 1)));
        // Manual mode keeps the run going at the pace the tap's movement set, until the next
        // movement.
        const from = await Passes(page);
        await WaitFor('passes at full pace', async () => ((await Passes(page)) > from + 1000 ? true : undefined));
        // The next tap is a step request (a movement in manual mode) and a click back to the run.
        await session.tap(...(await Inner(page, 1, 1)));
        await page.keyboard.press('Escape');
        await WaitForEnd(page);
        await session.close();
      });

      test('a drag in manual mode steps the cam once for each movement, as with a mouse, and never scrolls', async (t) => {
        const session = await Touch(t);
        const { page } = session;
        const stopped = await StopAtFullPace(page);
        await session.tap(...(await Inner(page, 100, 40)));  // manual mode (and a step)
        await session.touchStart(...(await Inner(page, 100, 40)));
        let slot = await SlotAfter(page, stopped, async () => {}, 'Space');
        for (let y = 60; y <= 240; y += 20) {
          const now = await SlotAfter(page, slot, async () => session.touchMove(...(await Inner(page, 100, y))), 'Space');
          assert.equal(phaseStep(slot, now), 1, `the move to y = ${y}`);
          slot = now;
        }
        // And back up: one step back each.
        for (let y = 220; y >= 160; y -= 20) {
          const now = await SlotAfter(page, slot, async () => session.touchMove(...(await Inner(page, 100, y))), 'Space');
          assert.equal(phaseStep(slot, now), 17, `the move back to y = ${y}`);
          slot = now;
        }
        await session.touchEnd();
        assert.equal(await page.evaluate(() => window.scrollY), 0, 'the page scrolled');
        await session.close();
      });

      test('a swipe over the surface does not scroll the page', async (t) => {
        if (engine === 'firefox') {
          console.log("# firefox: the driver's touches do not pan the page, so only Chromium would see a scroll");
        }
        const session = await Touch(t);
        const { page } = session;
        await Shown(page, 2);
        // What keeps a browser from panning the page under a touch on the surface.
        assert.equal(await page.evaluate(() => getComputedStyle(document.getElementById('Picture1')).touchAction), 'none');
        assert.ok(await page.evaluate(() => document.documentElement.scrollHeight > innerHeight),
                  'the page must be taller than the viewport for this');
        await session.touchStart(...(await Inner(page, 100, 250)));
        for (let y = 230; y >= 10; y -= 20) await session.touchMove(...(await Inner(page, 100, y)));
        await session.touchEnd();
        await sleep(500);
        assert.equal(await page.evaluate(() => window.scrollY), 0);
        await session.close();
      });

      test('a double tap ends the animation', async (t) => {
        const session = await Touch(t);
        await RunAtFullPace(session.page);
        const [x, y] = await Inner(session.page, 50, 50);
        await session.doubleTap(x, y);
        await WaitForEnd(session.page);
        await session.close();
      });
    });

    // The page in its reader's language: the browser's languages, or ?lang=, choose it.
    Group('languages', 'in the reader\'s language', () => {
      // What the status line says at the start in German and in Arabic.
      const kGermanStart = 'Hubeinstellung 1 von 3, größter Hub, läuft vorwärts, etwa 1 Bild pro Sekunde.';
      const kArabicStart = 'إعداد الرفع 1 من 3، أكبر رفع، يدور إلى الأمام، نحو صورة واحدة في الثانية.';
      const kMarkedPage = join(dirname(paths.page), 'valvetrain-marked.html');

      // The page `file` (with `query`) in a browser whose languages are `languages`, as the
      // browser is set: Chromium's locale, Firefox's accepted languages (a Firefox of its own);
      // in WebKit the page's navigator.languages made so.
      // With `pretend`, the page's navigator.languages is made `languages` instead, in the
      // browser as it is: for the choice among several. Returns { page, close }.
      async function OpenIn(languages, { query = '', file = paths.page, pretend = false } = {}) {
        const url = pathToFileURL(file).href + query;
        const Pretend = (list) => Object.defineProperty(Navigator.prototype, 'languages', { get: () => list });
        if (engine === 'chromium') {
          const context = await browser.browser.newContext({
            viewport: { width: 400, height: 600 }, ...(pretend ? {} : { locale: languages[0] }) });
          const page = await context.newPage();
          if (pretend) await page.addInitScript(Pretend, languages);
          await page.goto(url);
          return { page, close: () => context.close() };
        }
        if (engine === 'webkit') {
          // WebKitGTK takes its languages from the locale of its process, which a machine
          // without that locale generated cannot give it: the page is told them instead.
          const session = await OpenPage(browser, url,
                                         { initScript: `(${Pretend})(${JSON.stringify(languages)});` });
          return { page: session.page, close: () => session.close() };
        }
        const { default: puppeteer } = await import('puppeteer-core');
        // (A second Firefox starting on a loaded machine may close before its session opens:
        // it is given a second try.)
        const Launch = () => puppeteer.launch({
          browser: 'firefox', executablePath: kFirefox, headless: true,
          extraPrefsFirefox: { 'intl.accept_languages': languages.join(',') } });
        const own = pretend ? null : await Launch().catch(Launch);
        const context = await (own ?? browser.browser).createBrowserContext();
        const page = FirefoxKeys(await context.newPage());
        await page.setViewport({ width: 400, height: 600 });
        if (pretend) await page.evaluateOnNewDocument(Pretend, languages);
        await page.goto(url);
        return { page, close: async () => { await context.close(); await own?.close(); } };
      }

      // The page's words as its reader meets them.
      const Read = (page) => page.evaluate(() => {
        const surface = document.getElementById('Picture1');
        return {
          lang: document.documentElement.lang, dir: document.documentElement.dir,
          name: document.getElementById('surface-name').textContent, roledescription: surface.getAttribute('aria-roledescription'),
          summary: document.querySelector('#controls summary').textContent,
          caption: document.getElementById('caption').textContent, title: document.title,
        };
      });

      // axe-core's violations of any of its rules, best practices included, as the page is now.
      async function AxeViolations(page) {
        await page.evaluate(kAxe);
        return page.evaluate(async () => {
          const rules = Object.fromEntries(window.axe.getRules().map(({ ruleId }) => [ruleId, { enabled: true }]));
          const results = await window.axe.run(document, { rules });
          return results.violations.map((rule) =>
            `${rule.id} (${rule.help}): ${rule.nodes.map((node) => node.target.join(' ')).join(', ')}`);
        });
      }

      test('a browser set to German shows the page in German, the caption aside, and axe-core finds no violation', async () => {
        const { page, close } = await OpenIn(['de-DE', 'de']);
        await WaitForStatus(page, kGermanStart);
        assert.deepEqual(await Read(page), {
          lang: 'de', dir: 'ltr', name: 'Ventiltrieb-Animation', roledescription: 'Animation',
          summary: 'Bedienung', caption: kCaption, title: kCaption,
        });
        await Press(page, 'Space');
        await WaitForStatus(page, 'Hubeinstellung 2 von 3, mittlerer Hub, läuft vorwärts, etwa 1 Bild pro Sekunde.');
        // The table of controls, once unpacked: its keys as keys.
        const first = await WaitFor('the table of controls in German', () => page.evaluate(() => {
          const row = document.querySelector('#controls tbody tr');
          return row.textContent.startsWith('+ oder ,vorwärts laufen')
            ? [...row.querySelectorAll('kbd')].map((key) => key.textContent) : undefined;
        }));
        assert.deepEqual(first, ['+', ',']);
        // The lift diagram in German too, its heading the page's, its drawing the program's.
        assert.deepEqual(await page.evaluate(() => [document.querySelector('#lift-diagram summary').textContent,
                                                    document.querySelector('#lift-drawing title').textContent]),
                         ['Hubdiagramm', 'Hubdiagramm']);
        await page.evaluate(() => { document.getElementById('controls').open = true; });
        await page.evaluate(() => { document.getElementById('lift-diagram').open = true; });
        assert.deepEqual(await AxeViolations(page), []);
        await Press(page, 'Escape');
        await WaitForStatus(page, 'Die Animation ist beendet. Laden Sie die Seite neu, um sie wieder zu starten.');
        await close();
      });

      test('a browser set to Arabic lays the page out from the right, in Arabic, the surface as it is, and axe-core finds no violation', async () => {
        const { page, close } = await OpenIn(['ar']);
        await WaitForStatus(page, kArabicStart);
        const read = await Read(page);
        assert.deepEqual([read.lang, read.dir, read.name, read.summary, read.caption],
                         ['ar', 'rtl', 'رسم متحرك لآلية الصمامات', 'التحكم', kCaption]);
        const [body, form, inner, caption] = await page.evaluate(() => ['main', 'Form1', 'surface', 'caption'].map((id) => {
          const element = document.getElementById(id) ?? document.querySelector(id);
          const { x, y, width, height, right } = element.getBoundingClientRect();
          return { x, y, width, height, right, direction: getComputedStyle(element).direction };
        }));
        assert.equal(form.right, body.right, 'the surface stands at the right');
        assert.ok(form.x > body.x, 'and not at the left');
        assert.deepEqual([form.width, form.height], [204, 402]);
        assert.deepEqual([inner.x - form.x, inner.y - form.y, inner.width, inner.height], [2, 2, 200, 400]);
        assert.equal(caption.direction, 'ltr', 'the caption reads as it is written');
        await WaitFor('the animation to run', async () => ((await Passes(page)) > 1 ? true : undefined));
        await page.evaluate(() => { document.getElementById('controls').open = true; });
        assert.deepEqual(await AxeViolations(page), []);
        await close();
      });

      test('?lang= chooses the language, else the first of the browser\'s languages the page speaks', async () => {
        const cases = [
          [['nl-NL', 'es-MX', 'de'], '', 'es'],
          [['pt-BR', 'es'], '', 'pt-BR'],
          [['pt'], '', 'pt-BR'],
          [['pt-PT', 'es'], '', 'es'],
          [['ko-KR'], '', 'ko'],
          [['hi-IN'], '', 'hi'],
          [['ru-RU'], '', 'ru'],
          [['tr'], '', 'tr'],
          [['it-CH'], '', 'it'],
          [['en-US', 'de'], '', 'en'],
          [['de'], '?lang=fr', 'fr'],
          [['de'], '?lang=en', 'en'],
          [['de'], '?lang=xx', 'de'],
          [['zh-TW', 'ja-JP'], '', 'ja'],
          [['zh-Hans-CN'], '', 'zh-CN'],
          [['zh'], '', 'zh-CN'],
          [['fr-CA'], '', 'fr'],
          [['ar-EG'], '', 'ar'],
        ];
        for (const [languages, query, lang] of cases) {
          const { page, close } = await OpenIn(languages, { query, pretend: true });
          assert.equal((await Read(page)).lang, lang, `${languages.join(', ')} ${query}`);
          await close();
        }
      });

      // In the marked test language every message reads "⟦message⟧": what is left once the marked
      // text is taken out is what no catalog can hold (the caption, keys to type alone).
      test('in the marked test language nothing English is left on the page', async () => {
        const { page, close } = await OpenIn(['en'], { file: kMarkedPage, query: '?lang=qaa' });
        await WaitForStatus(page, '⟦Lift setting 1 of 3, ⟦largest lift⟧, running forward, about 1 picture a second.⟧');
        await WaitFor('the table of controls to be translated', () => page.evaluate(() =>
          (document.querySelector('#controls tbody th').textContent.startsWith('⟦') ? true : undefined)));
        const Leftover = () => page.evaluate(() => {
          document.getElementById('controls').open = true;
          const unmarked = (text) => {
            let left = text, before;
            do {
              before = left;
              left = left.replace(/⟦[^⟦⟧]*⟧/g, '');
            } while (left !== before);
            return /[A-Za-z]/.test(left) ? left.trim() : null;
          };
          const caption = document.getElementById('caption');
          caption.hidden = true;
          const surface = document.getElementById('Picture1');
          const found = [document.body.innerText, document.getElementById('surface-name').textContent,
                         surface.getAttribute('aria-roledescription')].map(unmarked).filter(Boolean);
          caption.hidden = false;
          return found;
        });
        assert.deepEqual(await Leftover(), []);
        assert.equal((await Read(page)).lang, 'qaa');
        await Press(page, 'Escape');
        await WaitForStatus(page, '⟦The animation has ended. Reload the page to start it again.⟧');
        assert.deepEqual(await Leftover(), []);
        await close();
      });
    });
  });
}

// The page as built: its catalogs in it, within the size it may take; its icon a sound PNG; and
// for a browser that runs no script, its line in every language it speaks (po/LINGUAS and
// English), each marked with its language, Arabic from the right, and nothing else there.
Group('size', 'the page as built', () => {
  test(`is at most ${kPageBudgetKB} KB`, () => {
    const size = statSync(paths.page).size;
    console.log(`# page size ${size} bytes`);
    assert.ok(size <= kPageBudgetKB * 1024, `the page is ${size} bytes`);
  });

  // Browsers show a PNG whose checksums are wrong; a program that saves the icon may not.
  test('carries its icon as a PNG whose every chunk has the right CRC-32', () => {
    const Crc32 = (bytes) => {
      let crc = 0xffffffff;
      for (const byte of bytes) {
        crc ^= byte;
        for (let bit = 0; bit < 8; ++bit) crc = (crc >>> 1) ^ (crc & 1 ? 0xedb88320 : 0);
      }
      return (crc ^ 0xffffffff) >>> 0;
    };
    const href = readFileSync(paths.page, 'utf8').match(/<link rel="icon"[^>]* href="data:image\/png;base64,([^"]*)"/);
    assert.ok(href, 'the page has no PNG icon');
    const png = Buffer.from(href[1], 'base64');
    assert.deepEqual([...png.subarray(0, 8)], [0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a]);
    const chunks = [];
    for (let at = 8; at < png.length;) {
      const length = png.readUInt32BE(at);
      const type = png.toString('latin1', at + 4, at + 8);
      assert.ok(at + 12 + length <= png.length, `the ${type} chunk runs past the end`);
      assert.equal(png.readUInt32BE(at + 8 + length), Crc32(png.subarray(at + 4, at + 8 + length)),
                   `the CRC-32 of the ${type} chunk`);
      chunks.push(type);
      at += 12 + length;
    }
    assert.deepEqual(chunks, ['IHDR', 'IDAT', 'IEND']);
  });

  test('says that the animation needs JavaScript in every language it speaks, without script', () => {
    const english = 'The animation needs JavaScript.';
    const noscript = /<noscript>([\s\S]*?)<\/noscript>/.exec(readFileSync(paths.page, 'utf8'))?.[1];
    assert.ok(noscript, 'the page has no <noscript>');
    const lines = [...noscript.matchAll(/<p(?: lang="([^"]*)")?(?: dir="([^"]*)")?>([^<]*)<\/p>/g)]
      .map(([, lang = 'en', dir = 'ltr', text]) => ({ lang, dir, text }));
    assert.equal(noscript.replace(/<p[^>]*>[^<]*<\/p>/g, '').trim(), '', 'only paragraphs');
    const linguas = readFileSync(new URL('../po/LINGUAS', import.meta.url), 'utf8').split('\n')
      .filter((line) => !line.startsWith('#')).join(' ').split(/\s+/).filter(Boolean);
    assert.deepEqual(lines.map((line) => line.lang).sort(),
                     ['en', ...linguas.map((language) => language.replace('_', '-'))].sort());
    for (const { lang, dir, text } of lines) {
      if (lang === 'en') assert.equal(text, english);
      else assert.notEqual(text, english, `${lang} speaks English`);
      assert.equal(dir, lang === 'ar' ? 'rtl' : 'ltr', lang);
    }
    assert.equal(lines.find((line) => line.lang === 'de').text, 'Die Animation braucht JavaScript.');
  });
});
