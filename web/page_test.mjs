// The web page in headless Chromium, opened from disk as a user opens it.
//   VALVETRAIN_PAGE=build/web/valvetrain.html VALVETRAIN_FRAMES=build/bin/valvetrain-frames \
//     node web/page_test.mjs
import assert from 'node:assert/strict';
import { statSync } from 'node:fs';
import { after, before, describe, test } from 'node:test';

import { DecodePng, LaunchBrowser, OpenPage, PagePaths, ReferenceFrames, ShownSlots } from './browser.mjs';

const kCaption = 'Korvane In3Lifts SpaceBar+-/*mouse,. ESC';
const kEnded = 'The animation has ended. Reload the page to start it again.';
const phase = (slot) => slot % 18;
const setting = (slot) => Math.floor(slot / 18);
const phaseStep = (from, to) => (phase(to) - phase(from) + 18) % 18;
const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

const paths = PagePaths();
const frames = ReferenceFrames(paths.exporter);
let browser;

before(async () => {
  browser = await LaunchBrowser();
});
after(async () => {
  await browser?.close();
});

// Waits until `condition()` gives a value other than undefined; generous deadlines, for a
// loaded machine.
async function WaitFor(what, condition, timeout = 30000) {
  const deadline = Date.now() + timeout;
  for (;;) {
    const value = await condition();
    if (value !== undefined) return value;
    if (Date.now() > deadline) throw new Error(`timed out waiting for ${what}`);
    await sleep(20);
  }
}

// The slots shown from index `from` on, once there are at least `count`.
function Shown(page, count, from = 0, timeout = 30000) {
  return WaitFor(`${count} pictures`, async () => {
    const shown = await ShownSlots(page, frames, from);
    return shown.length >= count ? shown : undefined;
  }, timeout);
}

// The number of pictures shown so far (the page shows a picture when the slot changes).
async function ShownCount(page) {
  return page.evaluate(() => window.shownPictures.length);
}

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
  return WaitFor(`the picture after "${marker}"`, async () =>
    (await ShownSlots(page, frames, from)).map((s) => s.slot).find(differs));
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

// The page's point at (x, y) pixels from the surface's inner top-left corner.
async function Inner(page, x, y) {
  const box = await page.locator('#surface').boundingBox();
  return [box.x + x, box.y + y];
}

// Once start-up is over (slot 1 shown), puts the pointer at the inner top-left corner (pause
// count 0) and waits until the pace has followed it; the number of pictures shown by then.
async function RunAtFullPace(page) {
  await Shown(page, 2);
  await page.mouse.move(...(await Inner(page, 0, 0)));
  const from = await ShownCount(page);
  return from + (await Shown(page, 20, from)).length;
}

// Stops the cam at full pace with "+" then "*": the slot it stopped on, in lift setting 1 (a
// space marks when the page has taken the keys).
async function StopAtFullPace(page) {
  await RunAtFullPace(page);
  return SlotAfterKeys(page, 0, ['+', '*'], 'Space');
}

describe('the page opened from disk', () => {
  test('is one file that loads nothing, shows slot 0 first bit for bit, and has the focus', async () => {
    const { context, page, requests } = await OpenPage(browser, paths.url);
    const [first] = await Shown(page, 1);
    assert.equal(first.slot, 0, 'the first picture on the canvas must be slot 0');
    assert.equal(await page.title(), kCaption);
    assert.equal(await page.textContent('#caption'), kCaption);
    assert.equal(await page.evaluate(() => document.activeElement.id), 'Picture1');
    const surface = await page.locator('#Form1').boundingBox();
    assert.deepEqual([surface.width, surface.height], [204, 402]);
    const inner = await page.locator('#surface').boundingBox();
    assert.deepEqual([inner.x - surface.x, inner.y - surface.y, inner.width, inner.height],
                     [2, 2, 200, 400]);
    await Shown(page, 2);
    assert.deepEqual(requests, [], 'the page must not load anything');
    console.log(`# page size ${statSync(paths.page).size} bytes, first picture at ${first.t.toFixed(1)} ms`);
    await context.close();
  });

  test('without input shows slots 1, 2 and 3, one a second', async () => {
    const { context, page } = await OpenPage(browser, paths.url);
    const shown = await Shown(page, 4);
    assert.deepEqual(shown.map((s) => s.slot), [0, 1, 2, 3]);
    const intervals = [shown[2].t - shown[1].t, shown[3].t - shown[2].t];
    console.log(`# pace at the start: ${intervals.map((ms) => ms.toFixed(1)).join(' ms, ')} ms a picture`);
    await context.close();
  });
});

describe('keys', () => {
  test('stop, step and switch the lift setting; two spaces give setting 2', async () => {
    const { context, page } = await OpenPage(browser, paths.url);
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
      { keys: ['a', 'Enter', 'ArrowDown', 'Shift'], marker: '.', phaseStep: 1, setting: 1 },  // ignored
      { keys: ['Space'], marker: '.', phaseStep: 1, setting: 0 },
    ];
    let slot = stopped;
    for (const step of steps) {
      const now = await SlotAfterKeys(page, slot, step.keys, step.marker);
      assert.equal(phaseStep(slot, now), step.phaseStep, `${step.keys}: ${slot} -> ${now}`);
      assert.equal(setting(now), step.setting, `${step.keys}`);
      slot = now;
    }
    await context.close();
  });

  test('"-" runs backward, "+" and "," forward', async () => {
    const { context, page } = await OpenPage(browser, paths.url);
    await StopAtFullPace(page);
    for (const [key, step] of [['-', 17], ['+', 1], ['-', 17], [',', 1]]) {
      await page.keyboard.press(key);
      const from = await ShownCount(page);
      const shown = (await Shown(page, 8, from)).map((s) => s.slot);
      // The first change may still belong to the run the key ended.
      for (let i = 2; i < shown.length; ++i) {
        assert.equal(phaseStep(shown[i - 1], shown[i]), step, `"${key}": ${shown}`);
      }
    }
    await context.close();
  });
});

describe('pointer', () => {
  test('the position sets the speed: at the top-left corner it runs far faster than at the start', async () => {
    const { context, page } = await OpenPage(browser, paths.url);
    await Shown(page, 2);  // running at the start pace, one picture a second
    await page.mouse.move(...(await Inner(page, 1, 1)));
    const from = await ShownCount(page);
    const shown = await Shown(page, 30, from, 30000);
    for (let i = 1; i < shown.length; ++i) assert.equal(phaseStep(shown[i - 1].slot, shown[i].slot), 1);
    // At the start pace a picture stays at least a second; the first changes may still come
    // at that pace.
    const quick = shown.slice(2).filter((s, i) => s.t - shown[i + 1].t < 900).length;
    assert.ok(quick > (shown.length - 2) / 2,
              `${quick} of ${shown.length - 2} pictures came quicker than the start pace`);
    await context.close();
  });

  test('a click enters manual mode, moves step the cam, and a second click restores the run', async () => {
    const { context, page } = await OpenPage(browser, paths.url);
    await RunAtFullPace(page);
    await page.keyboard.press('+');  // a run started by a request
    await page.mouse.move(...(await Inner(page, 100, 100)));
    await page.mouse.down();
    await page.mouse.up();  // manual mode: the run goes on until the pointer moves
    // The run stops in place; each later move (a space after it: the lift setting 1, 2, 1, 0,
    // 1) steps the cam.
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
    assert.equal(phaseStep(slot, shown[0].slot), 1);
    await context.close();
  });

  test('with the button held the surface follows the pointer beyond it; a release there is no click', async () => {
    const { context, page } = await OpenPage(browser, paths.url);
    const stopped = await StopAtFullPace(page);  // lift setting 1
    await page.mouse.move(...(await Inner(page, 100, 100)));
    await page.mouse.down();
    await page.mouse.up();  // manual mode
    const inside = await SlotAfterMove(page, stopped, 100, 120);  // lift setting 2
    assert.equal(phaseStep(stopped, inside), 1);
    await page.mouse.down();
    const above = await SlotAfterMove(page, inside, 100, -60);  // above the surface: a step back
    assert.equal(phaseStep(inside, above), 17);
    await page.mouse.up();  // released off the surface: still manual mode
    const back = await SlotAfterMove(page, above, 100, 50);
    assert.equal(phaseStep(above, back), 1);
    await context.close();
  });
});

test('a pause with no steps (the pointer held left of the surface) still lets the page take input', async () => {
  const { context, page } = await OpenPage(browser, paths.url);
  await RunAtFullPace(page);
  await page.mouse.down();
  await page.mouse.move(...(await Inner(page, -40, 100)));  // k < 0: no steps at all
  const from = await ShownCount(page);
  await Shown(page, 20, from);
  await page.keyboard.press('Escape');
  await WaitFor('the end to be told', async () =>
    (await page.textContent('#status')) === kEnded ? true : undefined);
  await context.close();
});

describe('the end', () => {
  for (const [name, end] of [
    ['Escape', (page) => page.keyboard.press('Escape')],
    ['a double-click', async (page) => page.mouse.dblclick(...(await Inner(page, 50, 50)))],
  ]) {
    test(`${name} ends the animation for good, and a reload starts it again`, async () => {
      const { context, page } = await OpenPage(browser, paths.url);
      await RunAtFullPace(page);
      await end(page);
      await WaitFor('the end to be told', async () =>
        (await page.textContent('#status')) === kEnded ? true : undefined);
      const count = (await ShownSlots(page, frames)).length;
      await page.keyboard.press('+');
      await page.mouse.move(...(await Inner(page, 150, 150)));
      await sleep(1500);
      assert.equal((await ShownSlots(page, frames)).length, count, 'no picture after the end');

      await page.reload();
      const shown = await Shown(page, 2);
      assert.deepEqual(shown.map((s) => s.slot), [0, 1]);
      assert.equal(await page.textContent('#status'), '');
      await context.close();
    });
  }
});

test('at a device-pixel ratio of 2 every frame pixel is a uniform 2 x 2 block on screen', async () => {
  const { context, page } = await OpenPage(browser, paths.url, { deviceScaleFactor: 2 });
  await Shown(page, 1);
  await sleep(100);
  const canvas = await page.evaluate(() => {
    const { width, height } = document.getElementById('surface');
    return [width, height];
  });
  assert.deepEqual(canvas, [400, 800],
                   'the canvas must be in device pixels');
  const shot = DecodePng(await page.locator('#surface').screenshot());
  assert.deepEqual([shot.width, shot.height], [400, 800]);
  const at = (x, y) => shot.pixels.subarray((y * 400 + x) * shot.channels, (y * 400 + x) * shot.channels + 3);
  const rows = [];
  for (let y = 0; y < 400; ++y) {
    const row = Buffer.alloc(25);
    for (let x = 0; x < 200; ++x) {
      const pixel = at(2 * x, 2 * y);
      assert.ok(pixel.every((v) => v === pixel[0]) && (pixel[0] === 0 || pixel[0] === 255),
                `pixel ${x}, ${y} is ${[...pixel]}`);
      for (const [dx, dy] of [[1, 0], [0, 1], [1, 1]]) {
        assert.deepEqual(at(2 * x + dx, 2 * y + dy), pixel, `block of pixel ${x}, ${y}`);
      }
      if (pixel[0] === 0) row[x >> 3] |= 0x80 >> (x & 7);
    }
    rows.push(row.toString('hex'));
  }
  assert.ok(frames.has(rows.join('')), 'the screen must show one of the frames exactly');
  await context.close();
});
