// node assemble_page.mjs SCRIPT WASM TEMPLATE FRAMES ICON FIRST GEOMETRY KEYS CONTROLS WORDS
//                        CATALOGS PAGE
// Writes the page: the template with the program's script in place of @VALVETRAIN_SCRIPT@, its
// WebAssembly compressed (raw deflate) and in base64 in place of @VALVETRAIN_WASM@, the
// packed frames compressed (raw deflate, which the page inflates with the browser's own
// DecompressionStream) and in base64 in place of @VALVETRAIN_FRAMES@, the 32-pixel
// greyscale icon as a PNG data address in place of @VALVETRAIN_ICON@, slot 0's picture in
// base64 in place of @VALVETRAIN_FIRST@, the surface's geometry (JSON) in place of
// @VALVETRAIN_GEOMETRY@, the names of the program's keys (JSON) in place of @VALVETRAIN_KEYS@
// and the rows of the table of controls (HTML) in place of @VALVETRAIN_CONTROLS@, the page's
// words' script (WORDS, without its comments) in place of @VALVETRAIN_WORDS@ with the catalogs
// of the folder CATALOGS in it (page_catalogs.mjs), and its line for a browser without script
// (the template's one <noscript><p>...</p></noscript> line) in every language of CATALOGS; then
// its content security policy, with the hashes of its scripts and styles as assembled.
import { readFileSync, renameSync, writeFileSync } from 'node:fs';
import { deflateRawSync, deflateSync, gzipSync } from 'node:zlib';

import { WithContentPolicy } from './content_policy.mjs';
import { NoscriptLines, PageCatalogs } from './page_catalogs.mjs';

const [scriptFile, wasmFile, templateFile, framesFile, iconFile, firstFile, geometryFile, keysFile,
       controlsFile, wordsFile, catalogsFolder, pageFile] = process.argv.slice(2);
if (!pageFile) {
  throw new Error('usage: node assemble_page.mjs SCRIPT WASM TEMPLATE FRAMES ICON FIRST GEOMETRY KEYS CONTROLS WORDS CATALOGS PAGE');
}

// The CRC-32 of `data`, PNG's and gzip's: zlib's, as a gzip member's trailer carries it (Node.js
// 18's zlib module offers no crc32 of its own).
function Crc32(data) {
  const member = gzipSync(data, { level: 0 });
  return member.readUInt32LE(member.length - 8);
}

function Png(grey, size) {
  const chunk = (type, data) => {
    const head = Buffer.alloc(8);
    head.writeUInt32BE(data.length);
    head.write(type, 4, 'latin1');
    const crc = Buffer.alloc(4);
    crc.writeUInt32BE(Crc32(Buffer.concat([head.subarray(4), data])));
    return Buffer.concat([head, data, crc]);
  };
  const header = Buffer.alloc(13);
  header.writeUInt32BE(size, 0);
  header.writeUInt32BE(size, 4);
  header.set([8, 0, 0, 0, 0], 8);  // 8-bit greyscale, not interlaced
  const rows = [];
  for (let y = 0; y < size; ++y) rows.push(Buffer.from([0]), grey.subarray(y * size, (y + 1) * size));
  return Buffer.concat([Buffer.from([0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a]),
                        chunk('IHDR', header), chunk('IDAT', deflateSync(Buffer.concat(rows), { level: 9 })),
                        chunk('IEND', Buffer.alloc(0))]);
}

const script = readFileSync(scriptFile, 'utf8');
if (script.includes('</script')) throw new Error(`${scriptFile} contains </script and cannot be inlined`);
const frames = deflateRawSync(readFileSync(framesFile), { level: 9, memLevel: 9 }).toString('base64');
const grey = readFileSync(iconFile);
const size = Math.round(Math.sqrt(grey.length));
if (size * size !== grey.length) throw new Error(`${iconFile} is not a square picture`);
const icon = `data:image/png;base64,${Png(grey, size).toString('base64')}`;
const wasm = deflateRawSync(readFileSync(wasmFile), { level: 9, memLevel: 9 }).toString('base64');
const first = readFileSync(firstFile).toString('base64');
const geometry = JSON.stringify(JSON.parse(readFileSync(geometryFile, 'utf8')));
const keys = JSON.stringify(JSON.parse(readFileSync(keysFile, 'utf8')));
const controls = readFileSync(controlsFile, 'utf8').trimEnd();
const catalogs = PageCatalogs(catalogsFolder);
// (Its comments, whole lines of them, are for its readers and xgettext, not for the page.)
const words = readFileSync(wordsFile, 'utf8').trimEnd()
  .split('\n').filter((line) => !line.trimStart().startsWith('//')).join('\n')
  .replace('@VALVETRAIN_CATALOGS@', () => catalogs.page)
  .replace('@VALVETRAIN_PROGRAM_CATALOGS@', () => catalogs.program);
if (words.includes('</script')) throw new Error(`${wordsFile} contains </script and cannot be inlined`);
const template = readFileSync(templateFile, 'utf8');
const kNoscript = /^<noscript><p>([^<]*)<\/p><\/noscript>$/m;
const noscript = kNoscript.exec(template);
if (!noscript) throw new Error(`${templateFile} has no line <noscript><p>...</p></noscript>`);
const page = template
  .replace(kNoscript, () => `<noscript>\n${NoscriptLines(catalogsFolder, noscript[1])}\n</noscript>`)
  .replace('@VALVETRAIN_WASM@', () => wasm)
  .replace('@VALVETRAIN_FRAMES@', () => frames)
  .replace('@VALVETRAIN_ICON@', () => icon)
  .replace('@VALVETRAIN_FIRST@', () => first)
  .replace('@VALVETRAIN_GEOMETRY@', () => geometry)
  .replace('@VALVETRAIN_KEYS@', () => keys)
  .replace('@VALVETRAIN_CONTROLS@', () => controls)
  .replace('@VALVETRAIN_WORDS@', () => words)
  .replace('@VALVETRAIN_SCRIPT@', () => script);
writeFileSync(`${pageFile}.part`, WithContentPolicy(page));
renameSync(`${pageFile}.part`, pageFile);
