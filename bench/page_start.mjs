// How long the page takes to start: from the start of its navigation to the
// first DECODE that works (3C6D-7DDD typed in gives 8200 in the address),
// against an almost empty page with the same three controls and a DECODE
// of one line of script, opened the same way, from disk. The difference is
// what the page itself costs. The pages open in turn, each run starting one
// further along, each in a new tab of one running browser (--fresh-browser:
// each in a browser just started); medians of the runs, with the page's own
// steps (its performance marks) beside them.
//
//   node bench/page_start.mjs [--runs N] [--target MS] [--fresh-browser] [PAGE...]
//
// PAGE is build-web/codeforge.html by default; give two builds of the page
// to compare them in the same runs. bash scripts/web.sh bench builds the
// page and runs this. It prints figures; it fails only when a page does not
// work.
import { mkdtempSync, rmSync, statSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { dirname, join, resolve } from 'node:path';
import { fileURLToPath, pathToFileURL } from 'node:url';

const root = resolve(dirname(fileURLToPath(import.meta.url)), '..');
// The tests' browser: playwright-core as web/package-lock.json pins it.
const { launch } = await import(pathToFileURL(join(root, 'web', 'tests', 'browser.mjs')).href);

const args = process.argv.slice(2);
const option = (name, fallback) => {
  const at = args.indexOf(name);
  if (at < 0) return fallback;
  const [, value] = args.splice(at, 2);
  return Number(value);
};
const runs = option('--runs', 7);
const freshBrowser = args.includes('--fresh-browser');
if (freshBrowser) args.splice(args.indexOf('--fresh-browser'), 1);
const targetMs = option('--target', 100);
const pagePaths = (args.length ? args : [join(root, 'build-web', 'codeforge.html')]).map((path) => resolve(path));

// The floor: the page's three controls and a DECODE that answers at once.
const emptyPage = `<!doctype html>
<html lang="en">
<head><meta charset="utf-8"><link rel="icon" href="data:,"><title>Empty</title></head>
<body>
<input id="code"> <button id="decode" type="button">DECODE</button> <input id="address">
<script>
document.getElementById('decode').addEventListener('click', () => {
  if (document.getElementById('code').value === '3C6D-7DDD') document.getElementById('address').value = '8200';
});
</script>
</body>
</html>
`;

// Run in each page before its own scripts: as soon as the controls are
// there, type the code and press DECODE, again every few milliseconds,
// until the address shows the answer; that moment is kept.
const probe = `window.decoded = new Promise((done, fail) => {
  const until = performance.now() + 20000;
  const tryDecode = () => {
    const code = document.getElementById('code');
    const decode = document.getElementById('decode');
    const address = document.getElementById('address');
    if (address && address.value === '8200') {
      done(performance.now());
      return;
    }
    if (code && decode && address) {
      if (code.value !== '3C6D-7DDD') {
        code.value = '3C6D-7DDD';
        code.dispatchEvent(new Event('input', { bubbles: true }));
      }
      const pressed = performance.now();
      decode.click();
      if (address.value === '8200') {
        // When the DECODE that worked was pressed: what the page was doing
        // before, and how long its first DECODE took.
        performance.mark('DECODE pressed', { startTime: pressed });
        done(performance.now());
        return;
      }
    }
    if (performance.now() > until) fail(new Error('DECODE did not work within 20 s'));
    else setTimeout(tryDecode, 1);
  };
  tryDecode();
});`;

/// Opens `url` in a fresh browser and gives when DECODE first worked, when
/// the page first painted and the page's performance marks (ms from the
/// start of navigation).
async function measure(url) {
  const browser = shared || await launch();
  const context = await browser.newContext({ viewport: { width: 1280, height: 900 } });
  try {
    await context.addInitScript(probe);
    const page = await context.newPage();
    const errors = [];
    page.on('pageerror', (error) => errors.push(error.message));
    await page.goto(url);
    // A plain evaluation: Playwright's own waiting would load its script
    // into the page while it is still starting.
    const { decoded, marks, paint } = await page.evaluate(() => window.decoded.then((decoded) => ({
      decoded,
      marks: performance.getEntriesByType('mark').map((mark) => [mark.name, mark.startTime]),
      paint: performance.getEntriesByName('first-contentful-paint')[0]?.startTime ?? NaN,
    })));
    if (errors.length) throw new Error(`${url}: ${errors.join('; ')}`);
    return { decoded, paint, marks: Object.fromEntries(marks) };
  } finally {
    await context.close();
    if (!shared) await browser.close();
  }
}

const median = (values) => {
  const sorted = values.filter((v) => !Number.isNaN(v)).sort((a, b) => a - b);
  if (sorted.length === 0) return NaN;
  const middle = sorted.length >> 1;
  return sorted.length % 2 ? sorted[middle] : (sorted[middle - 1] + sorted[middle]) / 2;
};
const ms = (value) => `${value.toFixed(0).padStart(5)} ms`;

const shared = freshBrowser ? null : await launch();
const folder = mkdtempSync(join(tmpdir(), 'codeforge-page-start-'));
try {
  const emptyPath = join(folder, 'empty.html');
  writeFileSync(emptyPath, emptyPage);
  const emptyUrl = pathToFileURL(emptyPath).href;
  const urls = [emptyUrl, ...pagePaths.map((path) => pathToFileURL(path).href)];

  // One untimed opening of each first: the disk cache and the browser's
  // own files are then as warm for the first run as for the last.
  for (const url of urls) await measure(url);

  // In turn, each run starting one further along.
  const results = urls.map(() => []);
  for (let run = 0; run < runs; ++run) {
    for (let k = 0; k < urls.length; ++k) {
      const at = (run + k) % urls.length;
      results[at].push(await measure(urls[at]));
    }
  }

  const [empty, ...pages] = results;
  const emptyDecoded = median(empty.map((r) => r.decoded));
  console.log(`page start: ${runs} runs in turn, each opening in a new tab of one browser, medians`);
  console.log(`  the empty page: DECODE works ${ms(emptyDecoded)}   (${empty.map((r) => r.decoded.toFixed(0)).join(' ')})` +
    `, first paint ${ms(median(empty.map((r) => r.paint)))}`);
  pages.forEach((page, k) => {
    console.log(`  ${pagePaths[k]} (${statSync(pagePaths[k]).size} bytes)`);
    const names = [...new Set(page.flatMap((r) => Object.keys(r.marks)))];
    const at = (name) => median(page.map((r) => r.marks[name] ?? NaN));
    names.sort((a, b) => at(a) - at(b));
    for (const name of names) console.log(`    ${name.padEnd(30)} ${ms(at(name))}`);
    const decoded = median(page.map((r) => r.decoded));
    console.log(`    first paint                    ${ms(median(page.map((r) => r.paint)))}`);
    console.log(`    DECODE works                   ${ms(decoded)}   (${page.map((r) => r.decoded.toFixed(0)).join(' ')})`);
    const difference = decoded - emptyDecoded;
    console.log(`    more than the empty page       ${ms(difference)}   ` +
      `(target: at most ${targetMs} ms more: ${difference <= targetMs ? 'met' : 'not met'})`);
  });
} finally {
  rmSync(folder, { recursive: true, force: true });
  if (shared) await shared.close();
}
