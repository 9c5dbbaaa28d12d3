// What every browser test needs: the built page, Debian's Chromium driven
// by playwright-core, a static server on 127.0.0.1, and codeforge-cli, whose
// answers for the same inputs are what the page must show.
import { spawnSync } from 'node:child_process';
import { createServer } from 'node:http';
import { existsSync, mkdtempSync, readFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { dirname, join, resolve } from 'node:path';
import { fileURLToPath, pathToFileURL } from 'node:url';
import { chromiumPath, launch } from './browser.mjs';

const root = resolve(dirname(fileURLToPath(import.meta.url)), '..', '..');

export const pagePath = resolve(process.env.CODEFORGE_PAGE || join(root, 'build-web', 'codeforge.html'));
export const cliPath = resolve(process.env.CODEFORGE_CLI || join(root, 'build', 'cli', 'codeforge-cli'));

for (const [what, path] of [['the page', pagePath], ['codeforge-cli', cliPath], ['chromium', chromiumPath]]) {
  if (!existsSync(path)) {
    throw new Error(`${what} not found at ${path} (bash scripts/web.sh test builds both)`);
  }
}

export const pageUrl = pathToFileURL(pagePath).href;

/// Figures the tests measure, printed at the end of a run (scripts/web.sh
/// shows them).
export function figure(name, value) {
  console.log(`figure: ${name} = ${value}`);
}

// ---- The browser -----------------------------------------------------------

export { launch };

/// A new page at `url` (the file on disk by default), ready to use. Every
/// request the page makes is kept in `requests`, and every script error in
/// `errors`: both must stay empty of anything but the page itself.
export async function openPage(browser, url = pageUrl, options = {}) {
  const context = await browser.newContext({
    acceptDownloads: true,
    viewport: options.viewport || { width: 1280, height: 900 },
  });
  if (options.init) await context.addInitScript(options.init);
  const page = await context.newPage();
  page.requests = [];
  page.errors = [];
  page.on('request', (request) => page.requests.push(request.url()));
  page.on('pageerror', (error) => page.errors.push(error.message));
  await page.goto(url);
  page.readyMs = await whenReady(page);
  return page;
}

/// Waits for the page to say it is ready and gives the time it took from
/// the start of its navigation (ms). The waiting is a small timer in the
/// page rather than Playwright's selector engine, which would load its own
/// script into the page and delay what it measures.
export async function whenReady(page, timeoutMs = 20000) {
  const cdp = await page.context().newCDPSession(page);
  try {
    const { result, exceptionDetails } = await cdp.send('Runtime.evaluate', {
      awaitPromise: true,
      returnByValue: true,
      expression: `new Promise((done, fail) => {
        const until = performance.now() + ${timeoutMs};
        const check = () => {
          const ready = document.documentElement.dataset.readyMs;
          if (ready) done(Number(ready));
          else if (performance.now() > until) fail(new Error('the page was not ready after ${timeoutMs} ms'));
          else setTimeout(check, 10);
        };
        check();
      })`,
    });
    if (exceptionDetails) throw new Error(exceptionDetails.exception?.description || exceptionDetails.text);
    return result.value;
  } finally {
    await cdp.detach();
  }
}

/// The built page served from a folder of its own on 127.0.0.1.
export async function serve() {
  const body = readFileSync(pagePath);
  const server = createServer((request, response) => {
    if (request.url === '/' || request.url === '/codeforge.html') {
      response.writeHead(200, { 'Content-Type': 'text/html; charset=utf-8' });
      response.end(body);
      return;
    }
    response.writeHead(404, { 'Content-Type': 'text/plain' });
    response.end('not found');
  });
  await new Promise((done) => server.listen(0, '127.0.0.1', done));
  const { port } = server.address();
  return { url: `http://127.0.0.1:${port}/codeforge.html`, close: () => server.close() };
}

/// Puts text into a field as a paste does: all at once, with an input event.
export async function paste(page, selector, text) {
  await page.locator(selector).evaluate((element, value) => {
    element.focus();
    element.value = value;
    element.dispatchEvent(new Event('input', { bubbles: true }));
  }, text);
}

/// Clicks `selector` and gives the file the page offers for download: the
/// name it suggests and its bytes.
export async function download(page, selector) {
  const [offered] = await Promise.all([page.waitForEvent('download'), page.click(selector)]);
  return { name: offered.suggestedFilename(), bytes: readFileSync(await offered.path()) };
}

// ---- codeforge-cli ----------------------------------------------------------

export function cli(args, input) {
  const run = spawnSync(cliPath, args, { input, maxBuffer: 1 << 30 });
  if (run.error) throw run.error;
  return { status: run.status, stdout: run.stdout, stderr: run.stderr.toString() };
}

/// The form after each request of a `codeforge-cli session`, one object per request.
export function session(requests) {
  const run = cli(['session'], requests.map((r) => JSON.stringify(r)).join('\n') + '\n');
  return run.stdout.toString().trim().split('\n').map((line) => JSON.parse(line));
}

/// The records `codeforge-cli convert - --format json` writes for a text.
export function convertRecords(text, flags = []) {
  const run = cli(['convert', '-', '--format', 'json', ...flags], text);
  const out = run.stdout.toString().trim();
  return out === '' ? [] : out.split('\n').map((line) => JSON.parse(line));
}

export function temporaryFolder() {
  return mkdtempSync(join(tmpdir(), 'codeforge-web-test-'));
}

// A synthetic image, as the C++ tests make them (tests/rom/testimage.cpp):
// a fill pattern, the internal header of the mapping asked for, a reset
// vector to 8000 and SEI there, the checksum pair summed here.
export function makeImage({ mapping = 'lorom', size = 0x80000, copier = false, fast = false,
  title = 'CODEFORGE TEST', badChecksum = false } = {}) {
  const rom = new Uint8Array(size);
  for (let i = 0; i < size; ++i) rom[i] = ((i * 7) ^ (i >> 8) ^ (i >> 15)) & 0x7f;
  const place = { lorom: 0x7fc0, hirom: 0xffc0 }[mapping];
  rom.fill(0x20, place, place + 21);
  rom.set(new TextEncoder().encode(title).subarray(0, 21), place);
  let sizeByte = 0;
  while ((1024 << sizeByte) < size) ++sizeByte;
  rom.set([0x20 | (mapping === 'hirom' ? 1 : 0) | (fast ? 0x10 : 0), 0x02, sizeByte, 0x03, 0x01, 0x01, 0],
    place + 0x15);
  rom[place + 0x3c] = 0x00;
  rom[place + 0x3d] = 0x80;
  rom[mapping === 'hirom' ? 0x8000 : 0] = 0x78;
  rom.set([0xff, 0xff, 0, 0], place + 0x1c);
  let sum = 0;
  for (const byte of rom) sum = (sum + byte) & 0xffff;
  rom.set([(sum ^ 0xffff) & 0xff, (sum ^ 0xffff) >> 8, sum & 0xff, sum >> 8], place + 0x1c);
  if (badChecksum) rom[place + 0x1e] ^= 1;
  if (!copier) return rom;
  const file = new Uint8Array(512 + size);
  file[0] = (size / 8192) & 0xff;
  file[1] = (size / 8192) >> 8;
  file.set(rom, 512);
  return file;
}
