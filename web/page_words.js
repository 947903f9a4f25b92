// The page's words in its reader's language, chosen before anything shows: the language that
// ?lang= names, or else (or when the page does not speak it) the first of the browser's
// languages (navigator.languages) that the page speaks; English, the messages as written, when
// English comes first or none is spoken. Sets the document's lang and dir (right to left in
// Arabic) and puts the page's own words in place at once; then, once the program's messages
// are unpacked (Words.ready), the table of controls', and looks up the program's messages for
// it (web/page_words.h). The catalogs are those of po/, as the build compiled them into the
// page.
var Words = (() => {
  const N_ = (message) => message;  // marks a message for xgettext
  // For each language its direction and its plural rule (a Plural-Forms header), in
  // `languages`; the page's own words, and (as JSON deflated and in base64) the program's
  // messages, a counted one as its list of plural forms, each as { ids: [every message], LANG:
  // [its translation of each, or null] }.
  const kCatalogs = @VALVETRAIN_CATALOGS@;
  const kProgramCatalogs = '@VALVETRAIN_PROGRAM_CATALOGS@';

  // The catalog a language tag (BCP 47, or a locale name as "de_DE") takes: the one of its
  // language and region ("pt-BR": pt_BR), or of its language alone ("de-AT": de); a language
  // named without a region whose only catalog is a region's takes that one ("pt": pt_BR, but
  // "pt-PT" none); Chinese in simplified characters (zh-CN, zh-SG, zh-Hans) takes zh_CN, in
  // traditional ones none. 'en' for English, which every page speaks.
  function CatalogOf(tag) {
    const [language = '', ...rest] = tag.trim().replace(/_/g, '-').split('-');
    const lower = language.toLowerCase();
    if (lower === 'en') return 'en';
    const subtags = rest.map((part) => part.toLowerCase());
    if (lower === 'zh') {
      const traditional = subtags.some((part) => ['hant', 'tw', 'hk', 'mo'].includes(part));
      return traditional ? undefined : kCatalogs.languages.zh_CN && 'zh_CN';
    }
    const region = subtags.find((part) => /^[a-z]{2}$|^[0-9]{3}$/.test(part));
    const regional = region && `${lower}_${region.toUpperCase()}`;
    if (regional && kCatalogs.languages[regional]) return regional;
    if (kCatalogs.languages[lower]) return lower;
    if (region) return undefined;
    const regions = Object.keys(kCatalogs.languages).filter((name) => name.startsWith(`${lower}_`));
    return regions.length === 1 ? regions[0] : undefined;
  }

  const asked = new URLSearchParams(location.search).get('lang');
  const browsers = navigator.languages?.length ? navigator.languages : [navigator.language ?? 'en'];
  const tags = asked ? [asked, ...browsers] : browsers;
  const name = tags.map(CatalogOf).find((found) => found !== undefined) ?? 'en';
  const catalog = name === 'en' ? null : kCatalogs.languages[name];
  const messages = {};
  // Adds a language's messages, as listed beside the list of all, to `messages`.
  const Take = (listed) => listed[name]?.forEach((translation, i) => {
    if (translation !== null) messages[listed.ids[i]] = translation;
  });
  Take(kCatalogs);
  document.documentElement.lang = name.replace('_', '-');
  document.documentElement.dir = catalog?.dir ?? 'ltr';

  // The translation of `message`, or the message itself.
  const Translate = (message) => (typeof messages[message] === 'string' ? messages[message] : message);

  // The page's own words: where each goes (an element, and an attribute of it or its text).
  const kPageWords = [
    // TRANSLATORS: the name a screen reader gives the drawing of the valve train.
    ['#surface-name', null, N_('Valve train animation')],
    // TRANSLATORS: what kind of thing the drawing is, as a screen reader says after its name.
    ['#Picture1', 'aria-roledescription', N_('animation')],
    // TRANSLATORS: the web page's heading of the table of controls, opened with a click.
    ['#controls > summary', null, N_('Controls')],
    // TRANSLATORS: the heading of the first column of the table of controls: a key, keys or
    // what the pointer does.
    ['#controls thead th:first-child', null, N_('Input')],
    // TRANSLATORS: the heading of the second column of the table of controls.
    ['#controls thead th:last-child', null, N_('What it does')],
    // TRANSLATORS: below the web page's table of controls. The Tab key moves the keyboard
    // focus from one element of the page to the next.
    // TRANSLATORS: the web page's heading of the lift diagram (how far the valve opens at each
    // angle of the cam), opened with a click or F2; the desktop's window has the same title.
    ['#lift-diagram > summary', null, N_('Lift diagram')],
    ['#keys-where', null, N_('The keys work while the animation has the keyboard focus (a click on it or the Tab key puts it there), or while nothing else on the page has it.')],
  ];
  // TRANSLATORS: what the web page says when the browser cannot run its program.
  const kCannotRun = N_('This browser cannot run the animation: its WebAssembly does not start.');

  // Text with its code spans (between backticks: keys and characters to type) as <kbd>
  // elements, as the build writes the table of controls.
  function WithKeys(text) {
    return text.split('`').map((part, i) => {
      if (i % 2 === 0) return document.createTextNode(part);
      const key = document.createElement('kbd');
      key.textContent = part;
      return key;
    });
  }

  // The page's own words in place; nothing to do in English.
  if (catalog) {
    for (const [selector, attribute, message] of kPageWords) {
      const element = document.querySelector(selector);
      if (attribute) element.setAttribute(attribute, Translate(message));
      else element.textContent = Translate(message);
    }
  }

  // The program's messages in the chosen language, and then the table of controls in it. (A
  // damaged catalog leaves them English.)
  async function Unpack() {
    const inflater = new DecompressionStream('deflate-raw');
    const text = new Response(inflater.readable).text();
    const deflated = inflater.writable.getWriter();
    deflated.write(Uint8Array.from(atob(kProgramCatalogs), (c) => c.charCodeAt(0))).catch(() => {});
    deflated.close().catch(() => {});
    Take(JSON.parse(await text));
    for (const cell of document.querySelectorAll('#controls [data-message]')) {
      cell.replaceChildren(...WithKeys(Translate(cell.dataset.message)));
    }
  }
  const ready = catalog ? Unpack().catch(() => {}) : Promise.resolve();

  return {
    language: name,
    ready,
    cannotRun: () => Translate(kCannotRun),
    // For the program: the translation of `message` in plural form `form` (0 for a message
    // without forms), or undefined when there is none; the catalog's plural rule.
    translation(message, form) {
      const found = messages[message];
      return Array.isArray(found) ? found[form] : found;
    },
    pluralForms: () => catalog?.plural ?? '',
  };
})();
