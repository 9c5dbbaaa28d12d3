// Puts the style, the WebAssembly (gzip-compressed, as base64), the module's
// script and the page's script into the HTML template, so the page is one
// file that opens from disk.
// node inline.mjs TEMPLATE STYLE WASM MODULE APP OUT
import { readFileSync, renameSync, writeFileSync } from 'node:fs';
import { constants, gzipSync } from 'node:zlib';

const [template, style, wasm, module, app, out] = process.argv.slice(2);
if (!out) {
  console.error('usage: node inline.mjs TEMPLATE STYLE WASM MODULE APP OUT');
  process.exit(2);
}
// Compressed, the module is well under half the text the browser reads,
// tokenizes and decodes before it can start compiling it; the page
// decompresses it as it compiles. gzip's header from node holds no time, so
// the same module gives the same page.
const packed = gzipSync(readFileSync(wasm), { level: constants.Z_BEST_COMPRESSION });
const parts = {
  '/*@STYLE@*/': readFileSync(style, 'utf8'),
  '@WASM@': packed.toString('base64'),
  '/*@MODULE@*/': readFileSync(module, 'utf8'),
  '/*@APP@*/': readFileSync(app, 'utf8'),
};
let page = readFileSync(template, 'utf8');
for (const [mark, text] of Object.entries(parts)) {
  if (/<\/script/i.test(text)) {
    console.error(`inline.mjs: the text for ${mark} holds </script, which would end its element`);
    process.exit(1);
  }
  if (page.split(mark).length !== 2) {
    console.error(`inline.mjs: the template must hold ${mark} once`);
    process.exit(1);
  }
  // A function, so that "$" in the text is taken as it is.
  page = page.replace(mark, () => text);
}
writeFileSync(out + '.part', page);
renameSync(out + '.part', out);
