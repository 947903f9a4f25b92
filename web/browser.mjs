// The page in headless Chromium and Firefox, and in WebKit (web/webkit.mjs), as a user opens it
// (file://, or over HTTP), with what the tests and the benchmark need to read back: every
// picture put on the canvas, as the canvas then holds it.
import { execFileSync } from 'node:child_process';
import { existsSync, mkdtempSync, readFileSync, readdirSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { pathToFileURL } from 'node:url';
import { inflateSync } from 'node:zlib';

import { chromium } from 'playwright-core';

export const kChromium = process.env.CHROMIUM ?? '/usr/bin/chromium';

// The page's own URL and the frame exporter, from the command line or the environment.
export function PagePaths() {
  const page = process.env.VALVETRAIN_PAGE;
  const exporter = process.env.VALVETRAIN_FRAMES;
  if (!page || !exporter) {
    throw new Error('set VALVETRAIN_PAGE (the built page) and VALVETRAIN_FRAMES (the exporter)');
  }
  if (!existsSync(page)) throw new Error(`${page} is missing: \`make web\` builds it`);
  return { page, url: pathToFileURL(page).href, exporter };
}

// The 54 frames as the native exporter writes them: a map from a picture's key (black pixels,
// 25 bytes a row, most significant bit first, in hex) to its slot.
export function ReferenceFrames(exporter) {
  const folder = mkdtempSync(join(tmpdir(), 'valvetrain-frames-'));
  try {
    execFileSync(exporter, [folder]);
    const slots = new Map();
    const names = readdirSync(folder).filter((n) => /^frame\d\d\.bmp$/.test(n)).sort();
    if (names.length !== 54) throw new Error(`the exporter wrote ${names.length} frames`);
    names.forEach((name, slot) => {
      const bmp = readFileSync(join(folder, name));
      const rows = [];
      for (let y = 0; y < 400; ++y) {
        const at = 62 + (399 - y) * 28;  // rows are stored bottom-up
        const row = Buffer.from(bmp.subarray(at, at + 25)).map((b) => ~b & 0xff);  // 0 is black
        rows.push(row.toString('hex'));
      }
      slots.set(rows.join(''), slot);
    });
    return slots;
  } finally {
    rmSync(folder, { recursive: true, force: true });
  }
}

// Runs in the page before its own script: records each picture put on a canvas, read back
// from the canvas, with the time (ms since navigation start). With `pictures` false it only
// keeps the times. firstPictureFrame: when the browser began the first frame after the first
// picture, that is, when the first picture reached the screen. policyViolations: what the
// page's content security policy refused, as "directive address".
export function RecordCanvas(pictures) {
  window.policyViolations = [];
  window.addEventListener('securitypolicyviolation', (event) => {
    window.policyViolations.push(`${event.effectiveDirective} ${event.blockedURI}`);
  }, true);
  const put = CanvasRenderingContext2D.prototype.putImageData;
  window.shownPictures = [];
  CanvasRenderingContext2D.prototype.putImageData = function (...args) {
    put.apply(this, args);
    const t = performance.now();
    if (window.shownPictures.length === 0) {
      requestAnimationFrame(() => { window.firstPictureFrame = performance.now(); });
    }
    if (!pictures) {
      window.shownPictures.push({ t });
      return;
    }
    const { width, height } = this.canvas;
    const scale = width / 200;
    const data = this.getImageData(0, 0, width, height).data;
    let key = '';
    for (let y = 0; y < 400; ++y) {
      for (let byte = 0; byte < 25; ++byte) {
        let bits = 0;
        for (let bit = 0; bit < 8; ++bit) {
          const i = ((y * scale) * width + (byte * 8 + bit) * scale) * 4;
          if (data[i] === 0) bits |= 0x80 >> bit;
        }
        key += bits.toString(16).padStart(2, '0');
      }
    }
    window.shownPictures.push({ t, key });
  };
}

// The three engines: the two a Debian user has, Chromium driven by playwright-core over the
// DevTools protocol and Firefox ESR driven by puppeteer-core over WebDriver BiDi, and Safari's,
// WebKit, as WebKitGTK's MiniBrowser driven by WebKitWebDriver over W3C WebDriver. Chromium and
// Firefox emulate a device-pixel ratio and touch input. A zoom level is tested as the ratio it
// gives: in Firefox the driver's emulated ratio, which Firefox paints at; in Chromium, whose
// emulated ratio is painted at 1 and scaled, a browser started at that ratio, and the emulated
// ratio only to change the ratio of an open page. WebKit has only whole ratios, and no touch
// (`limits` says what an engine cannot do, with the reason).
export const kEngines = ['chromium', 'firefox', 'webkit'];
const kChromiumArgs = ['--headless', '--no-sandbox', '--disable-gpu', '--disable-quic', '--no-first-run',
                       '--disable-background-networking', '--disable-component-update', '--disable-sync'];
export const kFirefox = process.env.FIREFOX ?? '/usr/bin/firefox-esr';

export async function LaunchBrowser(engine = 'chromium') {
  if (engine === 'webkit') {
    const { LaunchWebKit } = await import('./webkit.mjs');
    return LaunchWebKit();
  }
  if (engine === 'firefox') {
    const { default: puppeteer } = await import('puppeteer-core');
    const browser = await puppeteer.launch({ browser: 'firefox', executablePath: kFirefox, headless: true });
    return { engine, browser, limits: {}, close: () => browser.close() };
  }
  // The browsers started at a ratio of their own, closed with this one even when a test
  // failed before closing its page.
  const own = new Set();
  const browser = await chromium.launch({ executablePath: kChromium, args: kChromiumArgs });
  return {
    engine, browser, own, limits: {},
    close: async () => {
      for (const other of own) await other.close();
      await browser.close();
    },
  };
}

// A fresh page on `url`, recording the pictures put on the canvas and the requests the page
// makes beyond `url` itself (data: addresses are inside the page and not counted), which
// `requested()` gives. The session's `page` offers what the drivers share: evaluate,
// keyboard.press, down, up, mouse.move, down, up, reload, title. WebKit's takes an
// `initScript` as well (web/webkit.mjs). In Chromium,
// `accessible(selector)` reads the browser's own accessibility tree (null in Firefox, whose
// driver offers none over WebDriver BiDi, and in WebKit, whose `roleAndName(selector)` reads
// the role and name WebDriver computes).
export async function OpenPage(launched, url, { deviceScaleFactor = 1, pictures = true,
                                               viewport = { width: 400, height: 600 },
                                               hasTouch = false, ...webkit } = {}) {
  const { engine, browser } = launched;
  if (engine === 'webkit') {
    const { OpenWebKitPage } = await import('./webkit.mjs');
    return OpenWebKitPage(launched, url, { deviceScaleFactor, pictures, viewport, ...webkit });
  }
  const requests = [];
  const onRequest = (request) => {
    if (request.url() !== url && !request.url().startsWith('data:')) requests.push(request.url());
  };
  let session;
  if (engine === 'firefox') {
    const context = await browser.createBrowserContext();
    const page = await context.newPage();
    await page.setViewport({ ...viewport, deviceScaleFactor, hasTouch });
    await page.evaluateOnNewDocument(RecordCanvas, pictures);
    page.on('request', onRequest);
    session = {
      page, requests,
      accessible: null,
      close: () => context.close(),
      setRatio: (ratio) => page.setViewport({ ...viewport, deviceScaleFactor: ratio, hasTouch }),
      screenshot: () => page.screenshot(),
      dblclick: (x, y) => page.mouse.click(x, y, { count: 2 }),
      touchStart: async (x, y) => { session.touch = await page.touchscreen.touchStart(x, y); },
      touchMove: (x, y) => session.touch.move(x, y),
      touchEnd: () => session.touch.end(),
    };
  } else {
    // Chromium's emulated ratio is painted at 1 and scaled for screenshots; a ratio other than
    // 1 is the browser's own, in a browser of its own (as a zoom level or a monitor sets it).
    let own = null;
    let context;
    if (deviceScaleFactor !== 1) {
      own = await chromium.launch({
        executablePath: kChromium,
        args: [...kChromiumArgs, `--force-device-scale-factor=${deviceScaleFactor}`,
               `--window-size=${viewport.width},${viewport.height}`],
      });
      launched.own.add(own);
      context = await own.newContext({ viewport: null, hasTouch });
    } else {
      context = await browser.newContext({ viewport, hasTouch });
    }
    const page = await context.newPage();
    await page.addInitScript(RecordCanvas, pictures);
    page.on('request', onRequest);
    const cdp = await context.newCDPSession(page);
    const touch = (type, points) => cdp.send('Input.dispatchTouchEvent', { type, touchPoints: points });
    session = {
      page, requests,
      close: async () => {
        await context.close();
        await own?.close();
        launched.own.delete(own);
      },
      setRatio: (ratio) => cdp.send('Emulation.setDeviceMetricsOverride',
                                    { ...viewport, deviceScaleFactor: ratio, mobile: false }),
      screenshot: () => page.screenshot({ scale: 'device' }),
      dblclick: (x, y) => page.mouse.dblclick(x, y),
      touchStart: (x, y) => touch('touchStart', [{ x, y }]),
      touchMove: (x, y) => touch('touchMove', [{ x, y }]),
      touchEnd: () => touch('touchEnd', []),
      // The element's node in the accessibility tree: { role, name, description,
      // roledescription, ignored }.
      accessible: async (selector) => {
        const { root } = await cdp.send('DOM.getDocument', { depth: 0 });
        const { nodeId } = await cdp.send('DOM.querySelector', { nodeId: root.nodeId, selector });
        const { nodes: [node] } = await cdp.send('Accessibility.getPartialAXTree', { nodeId, fetchRelatives: false });
        const property = (name) => node.properties?.find((p) => p.name === name)?.value.value;
        return { role: node.role?.value, name: node.name?.value, description: node.description?.value,
                 roledescription: property('roledescription'), ignored: node.ignored };
      },
    };
  }
  session.requested = async () => [...requests];
  session.tap = async (x, y) => {
    await session.touchStart(x, y);
    await session.touchEnd();
  };
  await session.page.goto(url);
  return session;
}

// Pictures put on the canvas from index `from` on, as { t, slot } (slot -1: not a frame).
export async function ShownSlots(page, frames, from = 0) {
  const shown = await page.evaluate((i) => window.shownPictures.slice(i), from);
  return shown.map(({ t, key }) => ({ t, slot: key === undefined ? undefined : frames.get(key) ?? -1 }));
}

// Decodes a PNG of 8-bit RGB or RGBA, not interlaced, as Chromium's screenshots are.
export function DecodePng(png) {
  const width = png.readUInt32BE(16);
  const height = png.readUInt32BE(20);
  const [depth, colour, , , interlace] = png.subarray(24, 29);
  const channels = { 2: 3, 6: 4 }[colour];
  if (depth !== 8 || !channels || interlace !== 0) throw new Error('unexpected PNG format');
  const chunks = [];
  for (let at = 8; at < png.length;) {
    const length = png.readUInt32BE(at);
    if (png.toString('latin1', at + 4, at + 8) === 'IDAT') chunks.push(png.subarray(at + 8, at + 8 + length));
    at += 12 + length;
  }
  const raw = inflateSync(Buffer.concat(chunks));
  const stride = width * channels;
  const pixels = Buffer.alloc(height * stride);
  for (let y = 0; y < height; ++y) {
    const filter = raw[y * (stride + 1)];
    const line = raw.subarray(y * (stride + 1) + 1, (y + 1) * (stride + 1));
    for (let x = 0; x < stride; ++x) {
      const a = x >= channels ? pixels[y * stride + x - channels] : 0;
      const b = y > 0 ? pixels[(y - 1) * stride + x] : 0;
      const c = x >= channels && y > 0 ? pixels[(y - 1) * stride + x - channels] : 0;
      let predictor = 0;
      if (filter === 1) predictor = a;
      if (filter === 2) predictor = b;
      if (filter === 3) predictor = (a + b) >> 1;
      if (filter === 4) {
        const p = a + b - c;
        const pa = Math.abs(p - a), pb = Math.abs(p - b), pc = Math.abs(p - c);
        predictor = pa <= pb && pa <= pc ? a : pb <= pc ? b : c;
      }
      pixels[y * stride + x] = (line[x] + predictor) & 0xff;
    }
  }
  return { width, height, channels, pixels };
}
