// The page's content security policy, from the page as assembled: nothing by default, its own
// inline scripts and styles by their SHA-256, the compiling of its WebAssembly, and images
// from data: addresses only (its icon). Nothing from any other address.
import { createHash } from 'node:crypto';

const kPolicyMeta = /<meta http-equiv="Content-Security-Policy" content="[^"]*">/;

// The hashes of the text of every element `tag` of `html`, as CSP source expressions.
function Hashes(html, tag) {
  const hashes = [];
  for (const [, text] of html.matchAll(new RegExp(`<${tag}>([\\s\\S]*?)</${tag}>`, 'g'))) {
    hashes.push(`'sha256-${createHash('sha256').update(text, 'utf8').digest('base64')}'`);
  }
  return hashes;
}

export function ContentPolicy(html) {
  return [
    "default-src 'none'",
    `script-src ${[...Hashes(html, 'script'), "'wasm-unsafe-eval'"].join(' ')}`,
    `style-src ${Hashes(html, 'style').join(' ')}`,
    'img-src data:',
    "base-uri 'none'",
    "form-action 'none'",
  ].join('; ');
}

// `html` with its policy element (which must be there, and whose content is no script or
// style) holding the policy of its scripts and styles as they are now.
export function WithContentPolicy(html) {
  if (!kPolicyMeta.test(html)) throw new Error('the page has no Content-Security-Policy element');
  if (/<(script|style)\s[^>]*>/.test(html)) {
    throw new Error('a script or style element with attributes: its hash would be missed');
  }
  return html.replace(kPolicyMeta,
                      () => `<meta http-equiv="Content-Security-Policy" content="${ContentPolicy(html)}">`);
}
