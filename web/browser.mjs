// Headless Chromium on the page as a user opens it (file://), with what the tests and the
// benchmark need to read back: every picture put on the canvas, as the canvas then holds it.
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
// picture, that is, when the first picture reached the screen.
function RecordCanvas(pictures) {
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

export async function LaunchBrowser() {
  return chromium.launch({
    executablePath: kChromium,
    args: ['--headless', '--no-sandbox', '--disable-gpu', '--disable-quic', '--no-first-run',
           '--disable-background-networking', '--disable-component-update', '--disable-sync'],
  });
}

// A fresh page on the built file, with its network requests (the page's own file aside).
export async function OpenPage(browser, url, { deviceScaleFactor = 1, pictures = true } = {}) {
  const context = await browser.newContext({ deviceScaleFactor, viewport: { width: 400, height: 600 } });
  const page = await context.newPage();
  await page.addInitScript(RecordCanvas, pictures);
  const requests = [];
  page.on('request', (request) => {
    if (request.url() !== url) requests.push(request.url());
  });
  await page.goto(url);
  return { context, page, requests };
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
