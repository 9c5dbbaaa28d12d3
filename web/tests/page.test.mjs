// The page as a whole: one file under 1 MB that works from disk and from a
// static server, asks for nothing over the network, is ready quickly, and
// leaves a screenshot of itself.
import assert from 'node:assert/strict';
import { readFileSync, statSync, writeFileSync } from 'node:fs';
import { join, resolve } from 'node:path';
import { gunzipSync } from 'node:zlib';
import { after, before, describe, test } from 'node:test';
import {
  figure, launch, makeImage, openPage, pagePath, pageUrl, paste, serve, temporaryFolder, whenReady,
} from './harness.mjs';

const screenshotPath = resolve(process.env.CODEFORGE_WEB_SCREENSHOT ||
  pagePath.replace(/\.html$/, '.png'));

/// When the page first showed anything (ms from the start of its navigation).
function firstPaint(page) {
  return page.evaluate(() => new Promise((done) => {
    new PerformanceObserver((list) => {
      const paint = list.getEntriesByName('first-contentful-paint')[0];
      if (paint) done(paint.startTime);
    }).observe({ type: 'paint', buffered: true });
    setTimeout(() => done(NaN), 5000);
  }));
}

describe('the page', () => {
  let browser;
  before(async () => { browser = await launch(); });
  after(async () => { await browser.close(); });

  test('is one file under 1 MB that holds its script and WebAssembly', () => {
    const size = statSync(pagePath).size;
    figure('codeforge.html (bytes)', size);
    assert.ok(size < 1024 * 1024, `${size} bytes`);
    const html = readFileSync(pagePath, 'utf8');
    assert.doesNotMatch(html, /<script[^>]*\bsrc=/i, 'no script loaded from elsewhere');
    assert.doesNotMatch(html, /<link[^>]*\bhref="(?!data:)/i, 'no style sheet or icon from elsewhere');
    const inside = html.match(/<script id="codeforge-wasm" type="application\/wasm\+gzip;base64">([A-Za-z0-9+/]+={0,2})<\/script>/);
    assert.ok(inside, 'the WebAssembly is inside, compressed');
    const wasm = gunzipSync(Buffer.from(inside[1], 'base64'));
    assert.deepEqual([...wasm.subarray(0, 4)], [0x00, 0x61, 0x73, 0x6d], 'a WebAssembly module');
    assert.ok(wasm.length > 100000, `${wasm.length} bytes of WebAssembly`);
    figure('the WebAssembly (bytes), and as the page holds it compressed', `${wasm.length}, ${inside[1].length * 3 / 4}`);
  });

  for (const where of ['disk', 'a static server on 127.0.0.1']) {
    test(`works opened from ${where}, asking for nothing else`, async () => {
      const server = where === 'disk' ? null : await serve();
      const url = server ? server.url : pageUrl;
      try {
        // Opened in browsers just started, then in new tabs of a running
        // browser (each a renderer of its own, as a person opening the file
        // again gets), then reloaded. Medians, with the range beside them.
        const median = (times) => {
          const sorted = [...times].sort((a, b) => a - b);
          const middle = sorted[Math.floor(sorted.length / 2)];
          return `${middle.toFixed(0)} (${sorted[0].toFixed(0)}-${sorted[sorted.length - 1].toFixed(0)})`;
        };
        const started = [];
        const painted = [];
        for (let i = 0; i < 2; ++i) {
          const other = await launch();
          const page = await openPage(other, url);
          started.push(page.readyMs);
          painted.push(await firstPaint(page));
          await other.close();
        }
        const fresh = await launch();
        const first = await openPage(fresh, url);
        started.push(first.readyMs);
        painted.push(await firstPaint(first));
        const tabs = [];
        for (let i = 0; i < 5; ++i) {
          const tab = await openPage(fresh, url);
          tabs.push(tab.readyMs);
          await tab.context().close();
        }
        await first.reload();
        const again = await whenReady(first);
        figure(`first paint from ${where}, browser just started, median of 3 (ms)`, median(painted));
        figure(`ready from ${where}, browser just started, median of 3 (ms)`, median(started));
        figure(`ready from ${where}, new tab, median of 5 (ms)`, median(tabs));
        figure(`ready from ${where}, reloaded (ms)`, again.toFixed(0));
        assert.ok(first.readyMs < 5000, `ready after ${first.readyMs} ms`);
        // The form shows and takes typing from its first paint; its
        // commands work once the module is ready.
        await first.fill('#code', '3C6D-7DDD');
        await first.click('#decode');
        assert.equal(await first.inputValue('#address'), '8200');
        assert.equal(await first.inputValue('#decimal'), '234');
        assert.match(await first.inputValue('#details'), /^EA\nNOP\n/);
        assert.deepEqual(first.requests.filter((r) => r !== url), []);
        assert.deepEqual(first.errors, []);
        await fresh.close();
      } finally {
        if (server) server.close();
      }
    });
  }

  test('starts in a browser without Uint8Array.fromBase64, through a data: URL', async () => {
    const page = await openPage(browser, pageUrl, { init: () => { delete Uint8Array.fromBase64; } });
    assert.equal(await page.evaluate(() => typeof Uint8Array.fromBase64), 'undefined');
    assert.equal(await page.textContent('#status'), 'Ready.');
    await page.fill('#code', '3C6D-7DDD');
    await page.click('#decode');
    assert.equal(await page.inputValue('#address'), '8200');
    assert.deepEqual(page.errors, []);
    await page.context().close();
  });

  test('says it cannot start in a browser without DecompressionStream', async () => {
    const context = await browser.newContext();
    await context.addInitScript(() => { delete window.DecompressionStream; });
    const page = await context.newPage();
    await page.goto(pageUrl);
    await page.waitForFunction(
      () => /could not start/.test(document.getElementById('status').textContent), null,
      { timeout: 20000 });
    assert.match(await page.textContent('#status'),
      /^Codeforge could not start in this browser: .*DecompressionStream/);
    assert.equal(await page.isEnabled('#decode'), false);
    await context.close();
  });

  test('says how it is doing before and after it is ready', async () => {
    const page = await openPage(browser);
    assert.equal(await page.textContent('#status'), 'Ready.');
    for (const id of ['decode', 'encode-address', 'encode-patch', 'reset-all', 'codes-convert', 'cheat-file']) {
      assert.equal(await page.isEnabled('#' + id), true, id);
    }
    await page.context().close();
  });

  test('offers every mapping once in each mapping list', async () => {
    const page = await openPage(browser);
    const lists = await page.$$eval('select[id$="-mapping"]', (selects) =>
      selects.map((select) => [select.id, [...select.options].map((option) => option.value)]));
    assert.deepEqual(lists.map(([id]) => id), ['codes-mapping', 'cheats-mapping', 'rom-mapping']);
    for (const [id, values] of lists) {
      assert.deepEqual(values.slice(1),
        ['lorom', 'hirom', 'exlorom', 'exhirom', 'sa1', 'superfx', 'sdd1', 'spc7110'], id);
    }
    await page.context().close();
  });

  test('leaves a screenshot of itself in use', async () => {
    const page = await openPage(browser, pageUrl, { viewport: { width: 1100, height: 900 } });
    await page.locator('#code').pressSequentially('3c6d-7ddd');
    await page.click('#decode');
    await paste(page, '#codes-input', '7E0DBE09+3C6D-7DDD\n009B4B=AD?EA\n7E1090?? Pick a level\n');
    await page.click('#codes-convert');
    const folder = temporaryFolder();
    const cheats = join(folder, 'Super Game (USA).cht');
    writeFileSync(cheats, 'cheats = 2\n\ncheat0_desc = "Infinite lives"\ncheat0_code = "3C6D-7DDD"\n' +
      'cheat0_enable = true\n\ncheat1_desc = "Max health"\ncheat1_code = "7E0DBE09+7E0DBF09"\n' +
      'cheat1_enable = false\n');
    await page.setInputFiles('#cheat-file', cheats);
    await page.waitForSelector('#cheats-loaded:not([hidden])');
    const rom = join(folder, 'Super Game (USA).sfc');
    writeFileSync(rom, makeImage({ title: 'SUPER GAME' }));
    await page.setInputFiles('#rom-file', rom);
    await page.waitForSelector('#rom-loaded:not([hidden])');
    await page.waitForSelector('#codes-table th:has-text("Original")');
    await page.screenshot({ path: screenshotPath, fullPage: true });
    const png = readFileSync(screenshotPath);
    assert.deepEqual([...png.subarray(1, 4)], [0x50, 0x4e, 0x47]);
    assert.ok(png.length > 20000, 'a picture with something in it');
    figure('screenshot', screenshotPath);
    await page.context().close();
  });
});
