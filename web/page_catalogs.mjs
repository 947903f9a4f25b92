// The page's catalogs, from the .mo files the build compiles from po/ for it: each language's
// LANG.page.mo (the page's own words, web/page_words.js), LANG.program.mo (the program's: the
// state sentences, the table of controls, the page's messages from its C++) and
// LANG.noscript.mo (the page's line for a browser that runs no script, web/page.html).
import { readdirSync, readFileSync } from 'node:fs';
import { join } from 'node:path';
import { deflateRawSync } from 'node:zlib';

// Languages written from right to left, by their language subtag.
const kRightToLeft = ['ar', 'ckb', 'dv', 'fa', 'he', 'ps', 'sd', 'ug', 'ur', 'yi'];

// A .mo file's messages: { header, messages: { id: text, or a counted one's forms } }.
export function ReadMo(file) {
  const mo = readFileSync(file);
  const little = mo.readUInt32LE(0) === 0x950412de;
  if (!little && mo.readUInt32BE(0) !== 0x950412de) throw new Error(`${file} is not a .mo file`);
  const word = (at) => (little ? mo.readUInt32LE(at) : mo.readUInt32BE(at));
  const count = word(8), originals = word(12), translations = word(16);
  const string = (table, i) => mo.toString('utf8', word(table + 8 * i + 4), word(table + 8 * i + 4) + word(table + 8 * i));
  let header = '';
  const messages = {};
  for (let i = 0; i < count; ++i) {
    const [id, plural] = string(originals, i).split('\0');
    const text = string(translations, i);
    if (id === '') header = text;
    else messages[id] = plural === undefined ? text : text.split('\0');
  }
  return { header, messages };
}

// Each language's messages as lists beside one list of the messages: { ids: [every message],
// LANG: [its translation of each, or null] }.
function Shared(catalogs) {
  const ids = [...new Set(Object.values(catalogs).flatMap(Object.keys))].sort();
  const shared = { ids };
  for (const [language, messages] of Object.entries(catalogs)) {
    shared[language] = ids.map((id) => messages[id] ?? null);
  }
  return shared;
}

// The catalogs in `folder`, as the page carries them: `page`, in the clear for its first
// script, the page's own words (as Shared() lists them) and for each language its direction
// and plural rule in `languages`; `program`, the program's messages as Shared() lists them, as
// JSON deflated (raw) and in base64.
export function PageCatalogs(folder) {
  const languages = {}, own = {}, program = {};
  for (const name of readdirSync(folder).filter((n) => n.endsWith('.page.mo')).sort()) {
    const language = name.slice(0, -'.page.mo'.length);
    const its = ReadMo(join(folder, `${language}.program.mo`));
    languages[language] = {
      dir: kRightToLeft.includes(language.split(/[_@]/)[0]) ? 'rtl' : 'ltr',
      plural: /Plural-Forms:\s*([^\n]*)/.exec(its.header)?.[1] ?? '',
    };
    own[language] = ReadMo(join(folder, name)).messages;
    program[language] = its.messages;
  }
  const packed = deflateRawSync(Buffer.from(JSON.stringify(Shared(program))), { level: 9, memLevel: 9 });
  return { page: JSON.stringify({ languages, ...Shared(own) }), program: packed.toString('base64') };
}

// The contents of the page's <noscript>: its line `english` (as web/page.html writes it) in
// English and in each language of the catalogs in `folder` that translates it, a paragraph
// each, marked with its language (and its direction where it is right to left). No script can
// put a noscript's words in the reader's language, so they are all there, and the reader's own
// stands among them for a screen reader to speak in its language.
export function NoscriptLines(folder, english) {
  const Escaped = (text) => text.replace(/&/g, '&amp;').replace(/</g, '&lt;').replace(/>/g, '&gt;');
  const lines = [`<p>${Escaped(english)}</p>`];
  for (const name of readdirSync(folder).filter((n) => n.endsWith('.noscript.mo')).sort()) {
    const language = name.slice(0, -'.noscript.mo'.length);
    const text = ReadMo(join(folder, name)).messages[english];
    if (typeof text !== 'string' || text === '') continue;
    const dir = kRightToLeft.includes(language.split(/[_@]/)[0]) ? ' dir="rtl"' : '';
    lines.push(`<p lang="${language.replace('_', '-')}"${dir}>${Escaped(text)}</p>`);
  }
  return lines.join('\n');
}
