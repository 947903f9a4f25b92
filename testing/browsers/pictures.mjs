// What the browser tests and the page's benchmark read back from the page, whatever the engine:
// every picture put on the canvas, as the canvas then holds it, and the 54 frames to name them
// by.
import { execFileSync } from 'node:child_process';
import { existsSync, mkdtempSync, readFileSync, readdirSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { pathToFileURL } from 'node:url';
import { inflateSync } from 'node:zlib';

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
      const bits = new Uint8Array(400 * 25);
      for (let y = 0; y < 400; ++y) {
        const at = 62 + (399 - y) * 28;  // rows are stored bottom-up
        for (let byte = 0; byte < 25; ++byte) bits[y * 25 + byte] = ~bmp[at + byte] & 0xff;  // 0 is black
      }
      slots.set(PictureKey(bits), slot);
    });
    return slots;
  } finally {
    rmSync(folder, { recursive: true, force: true });
  }
}

// A picture's key: two FNV-1a digests of its black pixels `bits` (400 rows of 25 bytes, most
// significant bit first, a bit set for black), as 16 hex digits. The frames' keys all differ,
// and a picture that differs from a frame in a single pixel has another key (but by a chance
// of one in 2^64). Run in the page too, where the recorder reads each picture.
export function PictureKey(bits) {
  let a = 0x811c9dc5, b = 0x050c5d1f;
  for (let i = 0; i < bits.length; ++i) {
    a = Math.imul(a ^ bits[i], 0x01000193);
    b = Math.imul(b ^ bits[i] ^ (i & 0xff), 0x01000193);
  }
  return (a >>> 0).toString(16).padStart(8, '0') + (b >>> 0).toString(16).padStart(8, '0');
}

// Runs in the page before its own script: records each picture put on a canvas, read back
// from the canvas (its key, `pictureKey`), with the time (ms since navigation start). With
// `pictures` false it only keeps the times. firstPictureFrame: when the browser began the first
// frame after the first picture, that is, when the first picture reached the screen.
// policyViolations: what the page's content security policy refused, as "directive address".
function RecordCanvas(pictures, pictureKey) {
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
    // A whole picture put at the origin is what the canvas then holds, pixel for pixel
    // (putImageData takes no transform, alpha or compositing), so it is read from the picture
    // itself rather than back from the canvas, which would stall the browser's painting on
    // every picture; anything else is read back.
    const [image, dx, dy] = args;
    const whole = args.length === 3 && dx === 0 && dy === 0 && image.width === width && image.height === height;
    const data = whole ? image.data : this.getImageData(0, 0, width, height).data;
    const bits = new Uint8Array(400 * 25);
    for (let y = 0; y < 400; ++y) {
      for (let x = 0; x < 200; ++x) {
        if (data[((y * scale) * width + x * scale) * 4] === 0) bits[y * 25 + (x >> 3)] |= 0x80 >> (x & 7);
      }
    }
    window.shownPictures.push({ t, key: pictureKey(bits) });
  };
}

// The recorder as a script to run in the page before its own.
export const RecorderScript = (pictures) => `(${RecordCanvas})(${pictures}, ${PictureKey});`;

// Pictures put on the canvas from index `from` on (the first `count` of them when it is given),
// as { t, slot } (slot -1: not a frame).
export async function ShownSlots(page, frames, from = 0, count = null) {
  const shown = await page.evaluate(({ i, n }) => window.shownPictures.slice(i, n === null ? undefined : i + n),
                                    { i: from, n: count });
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
