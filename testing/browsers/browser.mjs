// The page in headless Chromium and Firefox, and in WebKit (webkit.mjs), as a user opens it
// (file://, or over HTTP), each page recording the pictures put on its canvas (pictures.mjs).
import { chromium } from 'playwright-core';

import { RecorderScript } from './pictures.mjs';
import { LaunchWebKit, OpenWebKitPage } from './webkit.mjs';

export const kChromium = process.env.CHROMIUM ?? '/usr/bin/chromium';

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

// The keys of a Firefox `page` by the names the tests use in every engine: puppeteer-core 24
// (the last for Node.js 18) knows the space bar over WebDriver BiDi only by its character,
// which is the same key to the browser. Returns `page`.
export function FirefoxKeys(page) {
  for (const method of ['down', 'up', 'press']) {
    const send = page.keyboard[method].bind(page.keyboard);
    page.keyboard[method] = (key, ...rest) => send(key === 'Space' ? ' ' : key, ...rest);
  }
  return page;
}

// A fresh page on `url`, recording the pictures put on the canvas and the requests the page
// makes beyond `url` itself (data: addresses are inside the page and not counted), which
// `requested()` gives. The session's `page` offers what the drivers share: evaluate,
// keyboard.press, down, up, mouse.move, down, up, reload, title. WebKit's takes an
// `initScript` as well (webkit.mjs). In Chromium,
// `accessible(selector)` reads the browser's own accessibility tree (null in Firefox, whose
// driver offers none over WebDriver BiDi, and in WebKit, whose `roleAndName(selector)` reads
// the role and name WebDriver computes).
export async function OpenPage(launched, url, { deviceScaleFactor = 1, pictures = true,
                                               viewport = { width: 400, height: 600 },
                                               hasTouch = false, ...webkit } = {}) {
  const { engine, browser } = launched;
  if (engine === 'webkit') {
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
    await page.evaluateOnNewDocument(RecorderScript(pictures));
    page.on('request', onRequest);
    FirefoxKeys(page);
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
      // The two taps as one action sequence of one finger, which Firefox performs as a whole:
      // four round trips, one per touch, can outlast a double tap's half second on a loaded
      // machine.
      doubleTap: (x, y) => {
        const at = { type: 'pointerMove', x: Math.round(x), y: Math.round(y) };
        const press = { type: 'pointerDown', button: 0, width: 1, height: 1, pressure: 0.5 };
        const lift = { type: 'pointerUp', button: 0 };
        return page.mainFrame().browsingContext.performActions([{
          type: 'pointer', id: 'double-tap', parameters: { pointerType: 'touch' },
          actions: [at, press, lift, at, press, lift],
        }]);
      },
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
    await page.addInitScript(RecorderScript(pictures));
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
      // The two taps sent at once, each event after the one before without waiting for its
      // answer: on a loaded machine four round trips can outlast a double tap's half second.
      doubleTap: (x, y) => Promise.all([touch('touchStart', [{ x, y }]), touch('touchEnd', []),
                                        touch('touchStart', [{ x, y }]), touch('touchEnd', [])]),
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
  session.doubleTap ??= async (x, y) => {
    await session.tap(x, y);
    await session.tap(x, y);
  };
  await session.page.goto(url);
  return session;
}

