// The page in WebKit: WebKitGTK's MiniBrowser driven by WebKitWebDriver over W3C WebDriver
// (classic, plain HTTP), in an X server of its own, with the same session object as the other
// engines' (see browser.mjs).
//
// What WebDriver does not offer here, and what stands in for it:
// - No script before the page's own: the recorder goes into a copy of the page, ahead of its
//   content security policy (a policy set in the page governs only what comes after it, so the
//   page's own policy is left as it is); a page over HTTP comes through a small local server
//   that does the same, and sees whatever else the page asks that address for.
// - No emulated device-pixel ratio: the browser is started at a whole scale (GTK's GDK_SCALE),
//   and the ratio of an open page changes as a monitor's would, through the X settings the
//   browser follows (xsettingsd's Gdk/WindowScalingFactor). WebKit's zoom leaves the ratio as
//   it is, so a fractional ratio cannot be had at all.
// - No touch: WebKitGTK's driver delivers a touch action as a mouse. Touches are pointer events
//   of type "touch" made in the page, on the element where the touch began (as a real touch is
//   captured), which the page handles as it would a real one, without the browser's own
//   panning.
// - No request interception: the page's own resource timing is read (it lists no file://
//   load), beside the violations of the page's policy, which refuses any load of the page's own
//   but a data: image; over HTTP, the local server records whatever else reaches it.
import { spawn } from 'node:child_process';
import { existsSync, mkdirSync, mkdtempSync, readFileSync, readdirSync, rmSync, writeFileSync } from 'node:fs';
import { createServer } from 'node:http';
import { createServer as createNetServer } from 'node:net';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { fileURLToPath, pathToFileURL } from 'node:url';

import { RecorderScript } from './pictures.mjs';
import { Descendants } from './processes.mjs';

const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

// MiniBrowser sits in WebKitGTK's library folder, whose name holds the architecture.
function FindMiniBrowser() {
  if (process.env.WEBKIT_BROWSER) return process.env.WEBKIT_BROWSER;
  for (const folder of readdirSync('/usr/lib').map((name) => join('/usr/lib', name, 'webkit2gtk-4.1'))) {
    if (existsSync(join(folder, 'MiniBrowser'))) return join(folder, 'MiniBrowser');
  }
  throw new Error('WebKitGTK\'s MiniBrowser is missing: `make test-deps` installs libwebkit2gtk-4.1-0');
}

// What the engine cannot do here, each with the reason a test gives when it skips for it.
export const kWebKitLimits = {
  fractionalRatio: 'WebKit\'s driver emulates no device-pixel ratio, and WebKit\'s zoom leaves the ratio as it is: ' +
                   'a browser is started only at a whole scale (GDK_SCALE)',
  touch: 'WebKitGTK\'s driver delivers a touch action as a mouse: here the touches are pointer events of type ' +
         '"touch" made in the page, without the browser\'s own panning',
  requests: 'WebDriver cannot watch a page\'s requests, and WebKit\'s resource timing lists no file:// load: ' +
            'here the loads that lists, the page\'s policy violations (any load of the page\'s own but a data: image ' +
            'is one) and over HTTP what reaches the address',
  accessibilityTree: 'WebDriver reads only the computed role and name of the browser\'s accessibility tree',
};

// An X server of its own (never a fixed display number: the machine is shared), large enough
// for a window at scale 3, and the X settings daemon whose scale the browsers at scale 1 follow.
async function StartDisplay() {
  const folder = mkdtempSync(join(tmpdir(), 'valvetrain-webkit-'));
  const server = spawn('Xvfb', ['-displayfd', '1', '-screen', '0', '2600x2200x24', '-nolisten', 'tcp'],
                       { stdio: ['ignore', 'pipe', 'ignore'] });
  const display = await new Promise((resolve, reject) => {
    let text = '';
    server.stdout.on('data', (data) => {
      text += data;
      if (text.includes('\n')) resolve(`:${text.trim()}`);
    });
    server.once('exit', () => reject(new Error('Xvfb did not start')));
  });
  // The X server's end ends the browsers too, even when this process ends before closing them.
  const end = () => server.kill();
  process.once('exit', end);
  const settings = join(folder, 'xsettings.conf');
  writeFileSync(settings, 'Gdk/WindowScalingFactor 1\n');
  const daemon = spawn('xsettingsd', ['-c', settings], { stdio: 'ignore', env: { ...process.env, DISPLAY: display } });
  // GTK's settings of its own: the browser's bar shrinks, so that a window as narrow as a
  // phone's has the viewport asked for.
  mkdirSync(join(folder, 'config', 'gtk-3.0'), { recursive: true });
  writeFileSync(join(folder, 'config', 'gtk-3.0', 'gtk.css'),
                'headerbar, toolbar, entry, button, box { min-width: 0; min-height: 0; padding: 0; margin: 0; font-size: 4px; }\n');
  return {
    display,
    config: join(folder, 'config'),
    pids: () => [server.pid, daemon.pid],
    // The scale of the windows of every browser that was not started at one of its own.
    setScale: (scale) => {
      writeFileSync(settings, `Gdk/WindowScalingFactor ${scale}\n`);
      daemon.kill('SIGHUP');
    },
    stop: () => {
      daemon.kill();
      server.kill();
      process.removeListener('exit', end);
      rmSync(folder, { recursive: true, force: true });
    },
  };
}

// A port on the loopback that nothing listens on just now.
function FreePort() {
  return new Promise((resolve, reject) => {
    const server = createNetServer();
    server.once('error', reject);
    server.listen(0, '127.0.0.1', () => {
      const { port } = server.address();
      server.close(() => resolve(port));
    });
  });
}

// WebKit's own log of its processes: its channel Process (when a web or network process starts,
// ends, crashes, or is ended as unresponsive) goes to the system journal's socket. As root, the
// driver and the browser below it run in a mount namespace of their own in which that socket is
// webkit_journal.py's, which prints each entry as a line ("journal Process: ...") beside what
// they print; otherwise they run as they are, and their log is lost.
const kJournalListener = fileURLToPath(new URL('./webkit_journal.py', import.meta.url));
const kJournalNamespace = [
  'unshare', '--mount', '--propagation', 'private', 'sh', '-c',
  // /run/systemd/journal itself where it exists, else a /run/systemd of the namespace's own.
  '{ [ -d /run/systemd/journal ] || { mount -t tmpfs -o mode=0755 none /run/systemd && ' +
  'mkdir /run/systemd/journal; }; } && mount --bind "$0" /run/systemd/journal; exec "$@"'];

async function StartJournal(folder, remember) {
  if (process.getuid?.() !== 0) return null;
  const listener = spawn('/usr/bin/python3', [kJournalListener, join(folder, 'socket')],
                         { stdio: ['ignore', 'pipe', 'inherit'] });
  const ready = await new Promise((resolve) => {
    listener.stdout.once('data', () => resolve(true));
    listener.once('exit', () => resolve(false));
  });
  if (!ready) return null;
  listener.stdout.on('data', remember);
  return { wrap: (argv) => [...kJournalNamespace, folder, ...argv], stop: () => listener.kill() };
}

// WebKitWebDriver with one session: one MiniBrowser, at `scale` when it is given (otherwise it
// follows the X settings). What the driver and the browser print, on either stream, and WebKit's
// own log of its processes are kept (the last 16,000 characters).
async function StartBrowser({ display, config }, scale) {
  // WEBKIT_DEBUG: the log channels on.
  const env = { ...process.env, DISPLAY: display, XDG_CONFIG_HOME: config, WEBKIT_DEBUG: 'Process' };
  if (scale) env.GDK_SCALE = String(scale);
  let log = '', printed = 0;  // the last of what they printed, and how much in all
  const remember = (data) => {
    log = (log + data).slice(-16000);
    printed += String(data).length;
  };
  const folder = mkdtempSync(join(tmpdir(), 'valvetrain-webkit-journal-'));
  const journal = await StartJournal(folder, remember);
  let driver, base;
  for (let attempt = 0; ; ++attempt) {
    const port = await FreePort();
    const argv = ['WebKitWebDriver', `--port=${port}`, '--host=127.0.0.1'];
    const [program, ...args] = journal ? journal.wrap(argv) : argv;
    driver = spawn(program, args, { stdio: ['ignore', 'pipe', 'pipe'], env });
    driver.stdout.on('data', remember);
    driver.stderr.on('data', remember);
    base = `http://127.0.0.1:${port}`;
    let exited = false;
    driver.once('exit', () => { exited = true; });
    for (const deadline = Date.now() + 30000; !exited && Date.now() < deadline; await sleep(50)) {
      try {
        if ((await fetch(`${base}/status`)).ok) break;
      } catch {
        // not listening yet
      }
    }
    if (!exited) break;
    if (attempt === 2) {
      journal?.stop();
      throw new Error(`WebKitWebDriver did not start: ${log}`);
    }
  }
  // The journal's listener and folder go with the driver, however it ends.
  driver.once('exit', () => {
    journal?.stop();
    rmSync(folder, { recursive: true, force: true });
  });
  const Command = async (method, path, body) => {
    const response = await fetch(base + path, {
      method, headers: { 'content-type': 'application/json; charset=utf-8' }, signal: AbortSignal.timeout(330000),
      body: body === undefined ? undefined : JSON.stringify(body),
    });
    const { value } = await response.json();
    if (value?.error) {
      const command = `${method} ${path.replace(/^\/session\/[^/]+/, '')}${body?.url ? ` ${body.url}` : ''}`;
      throw new Error(`WebDriver ${command}: ${value.error}: ${value.message}`);
    }
    return value;
  };
  let sessionId;
  try {
    ({ sessionId } = await Command('POST', '/session', {
      capabilities: {
        alwaysMatch: {
          'webkitgtk:browserOptions': { binary: FindMiniBrowser(), args: ['--automation'] },
          timeouts: { script: 300000, pageLoad: 120000, implicit: 0 },
        },
      },
    }));
  } catch (error) {
    driver.kill();
    throw new Error(`${error.message} ${log}`);
  }
  const Session = (method, path, body) => Command(method, `/session/${sessionId}${path}`, body);
  return {
    Session,
    driver,
    // How much the driver and the browser below it have printed, and what they printed since
    // `mark` (one such count), as far as it is kept.
    printed: () => printed,
    printedSince: (mark) => (printed > mark ? log.slice(-Math.min(printed - mark, log.length)).trim() : ''),
    close: async () => {
      try {
        await Command('DELETE', `/session/${sessionId}`);
      } finally {
        driver.kill();
      }
    },
  };
}

// `html` with the recorder ahead of everything else in its head, so before the page's policy
// (and a charset declaration ahead of the recorder, which would push the page's own past the
// first kilobyte that is read for it).
export function WithRecorder(html, pictures, initScript = '') {
  const recorder = `<meta charset="utf-8"><script>${RecorderScript(pictures)}${initScript}</script>`;
  const head = html.match(/<head>/i) ?? html.match(/<!doctype[^>]*>/i);
  if (!head) return recorder + html;
  const at = head.index + head[0].length;
  return html.slice(0, at) + recorder + html.slice(at);
}

// WebDriver's codes for the keys the tests press by name; a character is itself.
const kKeys = {
  Space: '\uE00D', Escape: '\uE00C', Enter: '\uE007', Tab: '\uE004', Backspace: '\uE003',
  Shift: '\uE008', Control: '\uE009', Alt: '\uE00A', Meta: '\uE03D',
  ArrowLeft: '\uE012', ArrowUp: '\uE013', ArrowRight: '\uE014', ArrowDown: '\uE015',
  Home: '\uE011', End: '\uE010', PageUp: '\uE00E', PageDown: '\uE00F', F2: '\uE032',
};
const Key = (name) => {
  const code = kKeys[name] ?? (name.length === 1 ? name : undefined);
  if (code === undefined) throw new Error(`no WebDriver code for the key ${name}`);
  return code;
};

export async function LaunchWebKit() {
  const display = await StartDisplay();
  let browser;
  try {
    browser = await StartBrowser(display);
  } catch (error) {
    display.stop();
    throw error;
  }
  const [home] = await browser.Session('GET', '/window/handles');
  // The browsers started at a scale of their own, closed with this one.
  const own = new Set();
  const launched = {
    engine: 'webkit', browser, display, home, own,
    limits: kWebKitLimits,
    // The browser's processes: MiniBrowser and WebKit's processes below the drivers, not the
    // drivers themselves nor the X server.
    processes: () => {
      const drivers = [launched.browser.driver.pid, ...[...own].map((b) => b.driver.pid)];
      return Descendants(drivers);
    },
    // When a page's web process has ended since `mark` (a count of printedSoFar()), what ended
    // it as WebKit's log tells (LossCause) and everything printed since: WebKit ends a process it
    // takes for hung, and one may crash. The browser says so, or the driver deletes the whole
    // session, browser and windows. Null while every page lives.
    printedSoFar: () => launched.browser.printed(),
    lostPage: async (mark) => {
      const printed = launched.browser.printedSince(mark);
      const lost = { cause: LossCause(printed), printed };
      if (/WebProcess CRASHED|processDidTerminate/.test(printed)) return lost;
      try {
        await launched.browser.Session('GET', '/window/handles');
        return null;
      } catch (error) {
        return /invalid session id|page crash or hang/.test(error.message) ? lost : null;
      }
    },
    // A new browser in place of one that lost a page, for what comes next.
    restart: async () => {
      for (const other of own) EndBrowser(other);
      own.clear();
      EndBrowser(launched.browser);
      launched.browser = await StartBrowser(display);
      [launched.home] = await launched.browser.Session('GET', '/window/handles');
    },
    close: async () => {
      try {
        for (const other of own) await other.close();
        await launched.browser.close();
      } finally {
        display.stop();
      }
    },
  };
  return launched;
}

// What ended a page's web process, as WebKit's log (and MiniBrowser) printed it: the reason
// WebKit gave for the end of the page's process (a crash, or ended as unresponsive, or for its
// memory), WebKit ending its network process as unresponsive, or MiniBrowser seeing a crash.
export function LossCause(printed) {
  const causes = [];
  for (const [, pid, reason] of printed.matchAll(/processDidTerminate: \(pid (\d+)\), reason=(\w+)/g)) {
    causes.push(`web process ${pid} ended, reason ${reason}`);
  }
  const unresponsive = new Map();  // by process id: "network process 99 unresponsive", ...
  for (const [, kind, pid, ended] of
       printed.matchAll(/(\w+?) ?[Pp]rocess with PID (\d+) became unresponsive(, terminating it)?/g)) {
    const said = `${kind.toLowerCase()} process ${pid} unresponsive${ended ? ', ended by WebKit' : ''}`;
    if (!unresponsive.get(pid)?.endsWith('by WebKit')) unresponsive.set(pid, said);
  }
  causes.push(...unresponsive.values());
  if (/WebProcess CRASHED/.test(printed)) causes.push('MiniBrowser saw its web process crash');
  return causes.length ? [...new Set(causes)].join('; ') : 'WebKit logged no cause';
}

// The driver ended with the browser below it, which can outlive a lost session.
function EndBrowser(browser) {
  for (const pid of [...Descendants([browser.driver.pid]), browser.driver.pid]) {
    try {
      process.kill(pid);
    } catch {
      // ended meanwhile
    }
  }
}

// A page on `url` in a window of its own, at `deviceScaleFactor` (a whole number; other than 1,
// in a browser of its own started at that scale), with a viewport of `viewport` CSS pixels.
// `initScript`: a script run before the page's own, with the recorder.
export async function OpenWebKitPage(launched, url, { deviceScaleFactor = 1, pictures = true,
                                                     viewport = { width: 400, height: 600 },
                                                     initScript = '' } = {}) {
  if (!Number.isInteger(deviceScaleFactor)) throw new Error(kWebKitLimits.fractionalRatio);
  const folder = mkdtempSync(join(tmpdir(), 'valvetrain-webkit-page-'));
  let browser = launched.browser, own = null, server = null, window = null;
  const served = [];  // what the page asked the local server for beyond the page
  let ratioChanged = false;
  const cleanUp = async () => {
    if (own) {
      launched.own.delete(own);
      await own.close();
    } else if (window) {
      await browser.Session('DELETE', '/actions');
      await browser.Session('DELETE', '/window');
      await browser.Session('POST', '/window', { handle: launched.home });
    }
    if (ratioChanged) launched.display.setScale(1);
    server?.close();
    rmSync(folder, { recursive: true, force: true });
  };
  try {
    // The page as the browser is to load it: a copy with the recorder, from disk or from the
    // local server.
    let address;
    if (url.startsWith('file:') || url.startsWith('data:')) {
      const html = url.startsWith('file:') ? readFileSync(fileURLToPath(url), 'utf8')
        : (() => {
          const text = url.slice(url.indexOf(',') + 1);
          try {
            return decodeURIComponent(text);
          } catch {
            return text;
          }
        })();
      const file = join(folder, url.startsWith('file:') ? fileURLToPath(url).split('/').pop() : 'page.html');
      writeFileSync(file, WithRecorder(html, pictures, initScript));
      address = pathToFileURL(file).href + (url.startsWith('file:') ? new URL(url).search : '');
    } else {
      const original = new URL(url);
      server = createServer(async (request, response) => {
        if (request.url !== original.pathname + original.search) {
          served.push(`http://${request.headers.host}${request.url}`);
          response.writeHead(404).end();
          return;
        }
        try {
          const upstream = await fetch(url);
          const html = WithRecorder(await upstream.text(), pictures, initScript);
          response.writeHead(upstream.status, { 'content-type': upstream.headers.get('content-type') ?? 'text/html' })
            .end(html);
        } catch (error) {
          response.writeHead(502).end(String(error));
        }
      });
      await new Promise((resolve) => server.listen(0, '127.0.0.1', resolve));
      address = `http://127.0.0.1:${server.address().port}${original.pathname}${original.search}`;
    }

    if (deviceScaleFactor !== 1) {
      own = await StartBrowser(launched.display, deviceScaleFactor);
      launched.own.add(own);
      browser = own;
    } else {
      ({ handle: window } = await browser.Session('POST', '/window/new', { type: 'window' }));
      await browser.Session('POST', '/window', { handle: window });
    }
    const Session = browser.Session;
    const Execute = (script, args = []) => Session('POST', '/execute/sync', { script, args });
    // The window sized so that its viewport is `viewport`: the browser's own bar added, as
    // measured once the window has taken a size (which it takes a while after it was asked).
    const Viewport = () => Execute('return [innerWidth, innerHeight]');
    const Fits = ([width, height]) => width === viewport.width && height === viewport.height;
    for (let attempt = 0; ; ++attempt) {
      const bar = browser.bar ?? { width: 0, height: 0 };
      await Session('POST', '/window/rect', { width: viewport.width + bar.width, height: viewport.height + bar.height });
      let size = await Viewport();
      for (const deadline = Date.now() + (browser.bar ? 3000 : 0); !Fits(size) && Date.now() < deadline; await sleep(20)) {
        size = await Viewport();
      }
      if (Fits(size)) break;
      if (attempt === 3) throw new Error(`a viewport of ${size.join(' x ')}, not ${viewport.width} x ${viewport.height}`);
      for (let last = []; size[0] !== last[0] || size[1] !== last[1]; await sleep(200)) {
        last = size;
        size = await Viewport();
      }
      const rect = await Session('GET', '/window/rect');
      browser.bar = { width: rect.width - size[0], height: rect.height - size[1] };
    }

    const Actions = (actions) => Session('POST', '/actions', { actions: [actions] });
    const Keys = (...actions) => Actions({ type: 'key', id: 'keyboard', actions });
    const Pointer = (...actions) => Actions({ type: 'pointer', id: 'mouse', parameters: { pointerType: 'mouse' }, actions });
    const page = {
      // `fn` run in the page with `args`, its promise awaited; a string is run as a script.
      evaluate: async (fn, ...args) => {
        if (typeof fn === 'string') {
          await Execute(fn);
          return undefined;
        }
        const [none, value] = await Execute(
          `return Promise.resolve((${fn}).apply(null, arguments)).then((v) => [v === undefined, v === undefined ? null : v]);`,
          args);
        return none ? undefined : value;
      },
      waitForFunction: async (fn, ...args) => {
        for (const deadline = Date.now() + 30000; ; await sleep(20)) {
          const value = await page.evaluate(fn, ...args);
          if (value) return { jsonValue: async () => value };
          if (Date.now() > deadline) throw new Error(`timed out waiting for ${fn}`);
        }
      },
      goto: (to) => Session('POST', '/url', { url: to }),
      reload: () => Session('POST', '/refresh', {}),
      title: () => Session('GET', '/title'),
      keyboard: {
        press: (key) => Keys({ type: 'keyDown', value: Key(key) }, { type: 'keyUp', value: Key(key) }),
        down: (key) => Keys({ type: 'keyDown', value: Key(key) }),
        up: (key) => Keys({ type: 'keyUp', value: Key(key) }),
      },
      // WebKit places the pointer on whole CSS pixels.
      mouse: {
        move: (x, y) => Pointer({ type: 'pointerMove', origin: 'viewport', x: Math.round(x), y: Math.round(y) }),
        down: () => Pointer({ type: 'pointerDown', button: 0 }),
        up: () => Pointer({ type: 'pointerUp', button: 0 }),
      },
    };

    // Touches made in the page: pointer events of type "touch", all on the element where the
    // touch began, as a real touch is captured to it.
    const Touch = (type, x, y) => page.evaluate((type, x, y) => {
      const target = type === 'pointerdown' ? document.elementFromPoint(x, y) : window.touchTarget;
      if (type === 'pointerdown') window.touchTarget = target;
      const down = type !== 'pointerup';
      target?.dispatchEvent(new PointerEvent(type, {
        pointerType: 'touch', pointerId: 2, isPrimary: true, clientX: x, clientY: y,
        button: type === 'pointermove' ? -1 : 0, buttons: down ? 1 : 0, pressure: down ? 0.5 : 0,
        bubbles: true, cancelable: true, composed: true,
      }));
    }, type, x, y);
    let touchAt = [0, 0];

    const session = {
      page,
      requested: async () => [
        ...served,
        ...(await page.evaluate(() => performance.getEntriesByType('resource').map((entry) => entry.name)))
          .filter((name) => !name.startsWith('data:')),
      ],
      accessible: null,
      // The computed role and name of the element, as the browser's accessibility tree has them.
      roleAndName: async (selector) => {
        const element = await Session('POST', '/element', { using: 'css selector', value: selector });
        const id = Object.values(element)[0];
        return { role: await Session('GET', `/element/${id}/computedrole`),
                 name: await Session('GET', `/element/${id}/computedlabel`) };
      },
      close: cleanUp,
      // As a monitor's scale changes: every window of the browser at scale 1 follows.
      setRatio: async (ratio) => {
        if (own || !Number.isInteger(ratio)) throw new Error(kWebKitLimits.fractionalRatio);
        ratioChanged = true;
        launched.display.setScale(ratio);
      },
      screenshot: async () => Buffer.from(await Session('GET', '/screenshot'), 'base64'),
      dblclick: (x, y) => Pointer({ type: 'pointerMove', origin: 'viewport', x: Math.round(x), y: Math.round(y) },
                                  { type: 'pointerDown', button: 0 }, { type: 'pointerUp', button: 0 },
                                  { type: 'pointerDown', button: 0 }, { type: 'pointerUp', button: 0 }),
      touchStart: (x, y) => {
        touchAt = [x, y];
        return Touch('pointerdown', x, y);
      },
      touchMove: (x, y) => {
        touchAt = [x, y];
        return Touch('pointermove', x, y);
      },
      touchEnd: () => Touch('pointerup', ...touchAt),
      tap: async (x, y) => {
        await session.touchStart(x, y);
        await session.touchEnd();
      },
      // Both taps in one script: on a loaded machine four round trips to the driver can
      // outlast a double tap's half second.
      doubleTap: (x, y) => page.evaluate((x, y) => {
        const target = document.elementFromPoint(x, y);
        for (const type of ['pointerdown', 'pointerup', 'pointerdown', 'pointerup']) {
          const down = type === 'pointerdown';
          target?.dispatchEvent(new PointerEvent(type, {
            pointerType: 'touch', pointerId: 2, isPrimary: true, clientX: x, clientY: y,
            button: 0, buttons: down ? 1 : 0, pressure: down ? 0.5 : 0,
            bubbles: true, cancelable: true, composed: true,
          }));
        }
      }, x, y),
    };
    await page.goto(address);
    return session;
  } catch (error) {
    await cleanUp().catch(() => {});
    throw error;
  }
}
