// Cheat files opened in the page (file picker and drag and drop), converted
// and downloaded, against `codeforge-cli cheats` for the same file: the
// downloaded bytes, the problems listed and the codes kept as written.
import assert from 'node:assert/strict';
import { writeFileSync } from 'node:fs';
import { basename, join } from 'node:path';
import { after, before, describe, test } from 'node:test';
import { cli, download, launch, openPage, pageUrl, temporaryFolder } from './harness.mjs';

const folder = temporaryFolder();

const sources = {
  'Plain list.txt': [
    '3C6D-7DDD Infinite lives',
    '7E0DBE09+7E0DBF09 Max health',
    '009B4B=AD?EA Skip the intro',
    '7E1090?? Pick a level',
    'DD62-3B1D',
    '',
  ].join('\n'),
  'RetroArch.cht': [
    'cheats = 3',
    '',
    'cheat0_desc = "Infinite lives"',
    'cheat0_code = "3C6D-7DDD"',
    'cheat0_enable = false',
    '',
    'cheat1_desc = "Max health \u2665"',
    'cheat1_code = "7E0DBE09+7E0DBF09"',
    'cheat1_enable = true',
    '',
    'cheat2_desc = "Level select"',
    'cheat2_code = "C08000:EA;808000?AD:EA"',
    'cheat2_enable = false',
    '',
  ].join('\n'),
  'snes9x.cht': [
    'cheat',
    '  name: Infinite lives',
    '  code: 7E0DBE:09',
    '  enable',
    '',
    'cheat',
    '  name: Moon jump',
    '  code: 3C6D-7DDD+DD62-3B1D',
    '',
  ].join('\n'),
  'cheats.bml': [
    'cheat',
    '  description: Infinite lives',
    '  code: 7e0dbe=09',
    '  enabled',
    'cheat',
    '  description: Skip intro',
    '  code: 009b4b=ad?ea+c08000=ea',
    '',
  ].join('\n'),
};
for (const [name, text] of Object.entries(sources)) writeFileSync(join(folder, name), text);
// A binary snes9x file, written by the command line from the plain list.
const binary = join(folder, 'Old snes9x.cht');
cli(['cheats', join(folder, 'RetroArch.cht'), '--to', 'snes9x-binary', '-o', binary]);

// One row per conversion: the file, the format written, the codes asked,
// the mapping given.
const cases = [
  ['plain list to RetroArch', 'Plain list.txt', 'retroarch', '', ''],
  ['plain list to bsnes, codes as the format keeps them', 'Plain list.txt', 'bsnes', '', ''],
  ['RetroArch to snes9x with Game Genie codes', 'RetroArch.cht', 'snes9x', 'gg', ''],
  ['RetroArch to binary snes9x', 'RetroArch.cht', 'snes9x-binary', '', ''],
  ['RetroArch to a plain list of Action Replay codes', 'RetroArch.cht', 'plain', 'par', ''],
  ['snes9x to RetroArch, raw codes, LoRom', 'snes9x.cht', 'retroarch', 'raw', 'lorom'],
  ['snes9x to bsnes, codes as written', 'snes9x.cht', 'bsnes', 'keep', ''],
  ['bsnes to RetroArch, Game Genie under HiRom', 'cheats.bml', 'retroarch', 'gg', 'hirom'],
  ['binary snes9x to a plain list', 'Old snes9x.cht', 'plain', '', ''],
  ['binary snes9x to snes9x text, ExHiRom', 'Old snes9x.cht', 'snes9x', 'gg', 'exhirom'],
];

const codesFlag = { gg: 'gg', par: 'par', raw: 'raw', keep: 'keep' };

/// What the command line writes for the same file, and what it lists on
/// standard error ("file:line: message"), as the page lists them.
function expected(file, format, codes, mapping) {
  const args = ['cheats', join(folder, file), '--to', format];
  if (codes) args.push('--codes', codesFlag[codes]);
  if (mapping) args.push('--' + mapping);
  const run = cli(args);
  const prefix = join(folder, file);
  const lines = run.stderr.split('\n').filter(Boolean).map((line) => {
    assert.ok(line.startsWith(prefix), line);
    const rest = line.slice(prefix.length);
    const numbered = rest.match(/^:(\d+): (.*)$/);
    return numbered ? `Line ${numbered[1]}: ${numbered[2]}` : rest.replace(/^: /, '');
  });
  return { bytes: run.stdout, diagnostics: lines };
}

describe('cheat files', () => {
  let browser;
  let page;
  before(async () => {
    browser = await launch();
    page = await openPage(browser);
  });
  after(async () => {
    const urls = page.requests.filter((url) => url !== pageUrl && !url.startsWith('blob:'));
    assert.deepEqual(urls, [], 'the page asked for nothing but itself');
    assert.deepEqual(page.errors, []);
    await browser.close();
  });

  async function openFile(file) {
    await page.setInputFiles('#cheat-file', join(folder, file));
    await page.waitForFunction((name) => {
      const message = document.getElementById('cheats-message').textContent;
      return message.startsWith(name) && !message.startsWith('Reading');
    }, basename(file));
  }

  async function writeAndDownload(format, codes, mapping) {
    await page.selectOption('#cheats-format', format);
    await page.selectOption('#cheats-codes', codes);
    await page.selectOption('#cheats-mapping', mapping);
    return download(page, '#cheats-write');
  }

  const listed = (selector) => page.$$eval(`${selector} li`, (items) => items.map((li) => li.textContent));

  for (const [name, file, format, codes, mapping] of cases) {
    test(name, async () => {
      await openFile(file);
      const want = expected(file, format, codes, mapping);
      const { name: saved, bytes } = await writeAndDownload(format, codes, mapping);
      assert.ok(bytes.equals(want.bytes), `downloaded ${saved}:\n${bytes}\nexpected:\n${want.bytes}`);
      // The problems of reading, then the codes kept as written: the
      // command line lists both on standard error, in that order.
      assert.deepEqual([...await listed('#cheats-problems'), ...await listed('#cheats-kept')],
        want.diagnostics);
      const stem = basename(file).replace(/\.[^.]*$/, '');
      const extension = { bsnes: '.bml', plain: '.txt' }[format] || '.cht';
      assert.equal(saved, stem + extension);
    });
  }

  test('the cheats of a file are listed with their lines', async () => {
    await openFile('RetroArch.cht');
    assert.equal(await page.textContent('#cheats-message'),
      'RetroArch.cht: RetroArch (.cht), 3 cheats.');
    const rows = await page.$$eval('#cheats-table tbody tr',
      (trs) => trs.map((tr) => [...tr.cells].map((td) => td.textContent)));
    assert.deepEqual(rows, [
      ['4', 'no', 'Infinite lives', '3C6D-7DDD'],
      ['8', 'yes', 'Max health \u2665', '7E0DBE09+7E0DBF09'],
      ['12', 'no', 'Level select', 'C08000:EA;808000?AD:EA'],
    ]);
  });

  // Drops a file made in the page onto the drop zone, as a person drags one in.
  async function drop(name, makeBytes, size) {
    await page.evaluate(`(() => {
      const bytes = (${makeBytes.toString()})(${size});
      const transfer = new DataTransfer();
      transfer.items.add(new File([bytes], ${JSON.stringify(name)}));
      const zone = document.getElementById('drop-zone');
      zone.dispatchEvent(new DragEvent('dragover', { dataTransfer: transfer, bubbles: true, cancelable: true }));
      zone.dispatchEvent(new DragEvent('drop', { dataTransfer: transfer, bubbles: true, cancelable: true }));
    })()`);
  }

  test('a cheat file dropped on the page opens and converts', async () => {
    const text = sources['snes9x.cht'];
    await drop('dropped.cht', (t) => new TextEncoder().encode(t), JSON.stringify(text));
    await page.waitForFunction(() => /^dropped\.cht: /.test(document.getElementById('cheats-message').textContent));
    const { bytes } = await writeAndDownload('retroarch', '', '');
    assert.ok(bytes.equals(expected('snes9x.cht', 'retroarch', '', '').bytes));
  });

  // Whatever is dropped, the page says what it is and goes on working.
  const png = (n) => {
    const bytes = new Uint8Array(n);
    bytes.set([0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a, 0, 0, 0, 13, 0x49, 0x48, 0x44, 0x52]);
    for (let i = 16; i < n; ++i) bytes[i] = (i * 131) & 255;
    return bytes;
  };
  const junk = (n) => {
    const bytes = new Uint8Array(n);
    let x = 12345;
    for (let i = 0; i < n; ++i) {
      x = (x * 1103515245 + 12345) >>> 0;
      bytes[i] = x >>> 24;
    }
    return bytes;
  };
  const bad = [
    ['a picture', 'holiday.png', png, 5000, /^holiday\.png is not a cheat file Codeforge reads: binary content/],
    ['an empty file', 'empty.cht', (n) => new Uint8Array(n), 0, /^empty\.cht is empty: no cheats\.$/],
    ['20 MB of junk', 'junk.bin', junk, 20 * 1024 * 1024, /^junk\.bin is not a cheat file Codeforge reads: /],
    ['65 MiB, over the limit', 'huge.cht', (n) => new Uint8Array(n), 65 * 1024 * 1024,
      /^huge\.cht is 65\.0 MiB: too large for a cheat file \(at most 64 MiB\)\.$/],
  ];
  for (const [what, name, make, size, message] of bad) {
    test(`dropping ${what} gives a clear message`, async () => {
      await drop(name, make, size);
      await page.waitForFunction((n) => document.getElementById('cheats-message').textContent.startsWith(n), name,
        { timeout: 60000 });
      assert.match(await page.textContent('#cheats-message'), message);
      // Still working: a good file opens and converts afterwards.
      await openFile('Plain list.txt');
      const { bytes } = await writeAndDownload('retroarch', '', '');
      assert.ok(bytes.equals(expected('Plain list.txt', 'retroarch', '', '').bytes));
    });
  }

  test('dropping something that is no file says so', async () => {
    await page.evaluate(() => {
      const transfer = new DataTransfer();
      transfer.setData('text/plain', '3C6D-7DDD');
      document.getElementById('drop-zone').dispatchEvent(
        new DragEvent('drop', { dataTransfer: transfer, bubbles: true, cancelable: true }));
    });
    assert.equal(await page.textContent('#cheats-message'), 'Only files can be dropped here.');
  });
});
