// Codes pasted in any form against `codeforge-cli convert - --format json`
// for the same text: one table row per record, every field the same.
import assert from 'node:assert/strict';
import { after, before, describe, test } from 'node:test';
import { convertRecords, figure, launch, openPage, pageUrl, paste } from './harness.mjs';

// One row per behaviour: the text pasted, the mapping and speed picked, and
// the eight-digit codes the page reads as Action Replay beyond doubt,
// weighed by the list's other codes, where the command line, reading each
// code alone, marks them ambiguous.
const cases = [
  ['one Game Genie code', '3C6D-7DDD', '', ''],
  ['the command line example: two codes joined by +', '7E0DBE09+3C6D-7DDD', '', ''],
  ['every joiner: + , ; and blanks', '7E0DBE09 + 7E0DBF09, 3C6D-7DDD;DD62-3B1D  009B4B:EA', '', ''],
  ['a compare byte in each raw form', '009B4B=AD?EA\n009B4B?AD:EA\n009B4B/AD/EA', '', ''],
  ['raw forms with blanks beside their separators', '7E0DBE : 09\n7E0DBE= 09\nC08000 / EA', '', ''],
  ['lower case', '3c6d-7ddd 7e0dbe09 c08000:ea', '', ''],
  ['work RAM, SRAM and registers', '7E0DBE09 7F0000:01 700000:01 002100:80 004200:00', '', '',
    ['7E0DBE09']],
  ['placeholders, the letter O, N/A, wrong lengths',
    '7E1090??\nXX68-C34D\nB882BB:XX\n7EO0BE09\nN/A\n7E0DBE0\n7E0DBE0911\n3C6D-7DD', '', ''],
  ['junk between good codes', '7E0DBE09+!!+3C6D-7DDD\n<script>alert(1)</script>\n\u00e4\u00f6\u00fc+3C6D-7DDD', '', ''],
  ['blank lines and lines of joiners are passed over', '\n\n7E0DBE09\n   \n+;,\n\n3C6D-7DDD\n', '', ''],
  ['Windows line ends', '7E0DBE09\r\n3C6D-7DDD\r\n', '', ''],
  ['LoRom given', '008000EA 018000:EA C08000:EA', 'lorom', '', ['008000EA']],
  ['HiRom given, FastRom: notes the mirror', '008000EA 408000:EA C08000:EA 3C6D-7DDD', 'hirom', 'fastrom',
    ['008000EA']],
  ['ExLoRom and SlowRom', '008000EA 808000:EA 3C6D-DDD0', 'exlorom', 'slowrom'],
  ['ExHiRom', '408000:EA C08000:EA 7E0DBE09', 'exhirom', '', ['7E0DBE09']],
  ['FastRom without a mapping', '008000EA 3C6D-DDD0', '', 'fastrom'],
];

const mappingFlag = { lorom: '--lorom', hirom: '--hirom', exlorom: '--exlorom', exhirom: '--exhirom' };
const speedFlag = { slowrom: '--slowrom', fastrom: '--fastrom' };
const columns = ['line', 'input', 'form', 'address', 'value', 'compare', 'region', 'mapping',
  'rom_offset', 'rom_address', 'snesadvance', 'mirror', 'game_genie', 'mirror_game_genie',
  'action_replay', 'raw'];

/// The row a record should give, as the page shows it; `byList` holds the
/// inputs the list reads as Action Replay.
function expectedRow(record, byList = []) {
  const text = (value) => (value === null || value === undefined ? '' : String(value));
  if (record.error !== null) {
    return {
      kind: 'error',
      cells: { line: text(record.line), input: record.input, error: 'Error: ' + record.error },
    };
  }
  const cells = {};
  for (const column of columns) cells[column] = text(record[column]);
  const ambiguous = record.ambiguous && !byList.includes(record.input);
  if (ambiguous) cells.form += ' (ambiguous)';
  if (record.mapping !== null && record.mapping_guessed) cells.mapping += ' (guessed)';
  if (record.note !== null) cells.note = record.note;
  return { kind: ambiguous ? 'ambiguous' : '', cells };
}

/// The rows of the table, a code's note (the row under it) with its code.
async function tableRows(page) {
  return page.$$eval('#codes-table tbody tr', (rows) => {
    const codes = [];
    for (const row of rows) {
      if (row.classList.contains('note')) {
        codes[codes.length - 1].cells.note = row.querySelector('[data-field="note"]').textContent;
        continue;
      }
      const cells = {};
      for (const cell of row.cells) cells[cell.dataset.field] = cell.textContent;
      const kind = ['error', 'ambiguous'].find((k) => row.classList.contains(k)) || '';
      codes.push({ kind, cells });
    }
    return codes;
  });
}

async function convert(page, text, mapping = '', speed = '') {
  await paste(page, '#codes-input', text);
  await page.selectOption('#codes-mapping', mapping);
  await page.selectOption('#codes-speed', speed);
  await page.click('#codes-convert');
}

describe('codes in any form', () => {
  let browser;
  let page;
  before(async () => {
    browser = await launch();
    page = await openPage(browser);
  });
  after(async () => {
    const urls = page.requests.filter((url) => url !== pageUrl);
    assert.deepEqual(urls, [], 'the page asked for nothing but itself');
    assert.deepEqual(page.errors, []);
    await browser.close();
  });

  for (const [name, text, mapping, speed, byList = []] of cases) {
    test(name, async () => {
      const flags = [mappingFlag[mapping], speedFlag[speed]].filter(Boolean);
      const records = convertRecords(text, flags);
      assert.ok(records.length > 0);
      await convert(page, text, mapping, speed);
      assert.deepEqual(await tableRows(page), records.map((r) => expectedRow(r, byList)));
      const errors = records.filter((r) => r.error !== null).length;
      const summary = await page.textContent('#codes-summary');
      assert.match(summary, new RegExp(`^${records.length} codes? on \\d+ lines?: ${records.length - errors} read`));
      if (errors) assert.match(summary, new RegExp(`, ${errors} errors?`));
    });
  }

  // Lines as cheat sites and files write them: the page reads the codes
  // and shows the rest as their description; the codes are those the
  // command line reads from the same lines without it.
  test('codes first, the rest of the line their description', async () => {
    const lines = [
      ['7E1090?? Pick a level', '7E1090??', 'Pick a level'],
      ['7E0DBE09 + 7E0DBF09 Infinite lives', '7E0DBE09 + 7E0DBF09', 'Infinite lives'],
      ['Infinite lives: 7E0DBE09', '', null],
      ['C2C1-4A9C', 'C2C1-4A9C', null],
      ['  7E0DBE : 09   Raw, blanks beside the colon  ', '7E0DBE : 09', 'Raw, blanks beside the colon'],
      ['# 7E0DBE09 Turned off in a plain list', '7E0DBE09', 'Turned off in a plain list'],
      ['# a comment', '', null],
      ['N/A', 'N/A', null],
      ['Also text before codes', '', null],
    ];
    await convert(page, lines.map(([line]) => line).join('\n'));
    const records = convertRecords(lines.map(([, codes]) => codes).join('\n'));
    // Most of the list's codes are Action Replay or raw: its eight digits
    // are read as Action Replay beyond doubt.
    const described = records.map((record) => {
      const row = expectedRow(record, ['7E0DBE09', '7E0DBF09']);
      row.cells.description = lines[record.line - 1][2] ?? '';
      return row;
    });
    assert.deepEqual(await tableRows(page), described);
    assert.equal(await page.textContent('#codes-table thead th:nth-child(3)'), 'Description');
    assert.equal(await page.textContent('#codes-summary'),
      '7 codes on 9 lines: 5 read, 2 errors. Lines 3, 9 start with no code and were passed over as text.');

    await convert(page, 'Infinite lives: 7E0DBE09');
    assert.equal(await page.textContent('#codes-summary'),
      'No code found: no line starts with a code. Line 1 starts with no code and was passed over as text.');
    // Without descriptions, no column for them.
    await convert(page, '3C6D-7DDD');
    assert.deepEqual(await tableRows(page), convertRecords('3C6D-7DDD').map((r) => expectedRow(r)));
  });

  test('the chip cartridges that would read a guessed address otherwise, when asked', async () => {
    const text = '808000:EA C00000:EA 3C6D-7DDD';
    await convert(page, text);
    assert.deepEqual(await tableRows(page), convertRecords(text).map((r) => expectedRow(r)));
    // Ticking the box converts the list again, as convert --chip-guess reads it.
    await page.check('#codes-chip-guess');
    const noted = convertRecords(text, ['--chip-guess']);
    assert.ok(noted.some((r) => r.note !== null && r.note.includes('SA-1')));
    assert.deepEqual(await tableRows(page), noted.map((r) => expectedRow(r)));
    await page.uncheck('#codes-chip-guess');
    assert.deepEqual(await tableRows(page), convertRecords(text).map((r) => expectedRow(r)));
  });

  test('lines typed key by key, converted with Ctrl+Enter', async () => {
    await page.fill('#codes-input', '');
    await page.selectOption('#codes-mapping', '');
    await page.selectOption('#codes-speed', '');
    await page.locator('#codes-input').pressSequentially('7e0dbe09+3c6d-7ddd');
    await page.keyboard.press('Enter');
    await page.keyboard.type('7E1090??');
    await page.keyboard.press('Control+Enter');
    const records = convertRecords('7e0dbe09+3c6d-7ddd\n7E1090??\n');
    assert.deepEqual(await tableRows(page), records.map((r) => expectedRow(r)));
  });

  test('many codes come in pages of 50, and the filter shows only problems', async () => {
    const lines = [];
    // As many Game Genie codes as Action Replay ones: the eight digits stay
    // ambiguous.
    for (let i = 0; i < 250; ++i) {
      const code = i % 2 ? '3C6D-7DDD' : '7E0DBE09';
      lines.push(i % 25 === 7 ? 'N/A' : code);
    }
    const text = lines.join('\n');
    const records = convertRecords(text);
    await convert(page, text);
    assert.equal(await page.textContent('#codes-rows'), 'Codes 1\u201350 of 250');
    assert.deepEqual(await tableRows(page), records.slice(0, 50).map((r) => expectedRow(r)));
    for (let i = 0; i < 4; ++i) await page.click('#codes-next');
    assert.equal(await page.textContent('#codes-rows'), 'Codes 201\u2013250 of 250');
    assert.deepEqual(await tableRows(page), records.slice(200).map((r) => expectedRow(r)));
    assert.equal(await page.isDisabled('#codes-next'), true);
    await page.click('#codes-prev');
    assert.deepEqual(await tableRows(page), records.slice(150, 200).map((r) => expectedRow(r)));
    await page.check('#codes-problems');
    const problems = records.filter((r) => r.error !== null || r.ambiguous);
    assert.ok(problems.length > 50);
    assert.equal(await page.textContent('#codes-rows'), `Codes 1\u201350 of ${problems.length}`);
    assert.deepEqual(await tableRows(page), problems.slice(0, 50).map((r) => expectedRow(r)));
    await page.click('#codes-next');
    assert.deepEqual(await tableRows(page), problems.slice(50, 100).map((r) => expectedRow(r)));
    await page.uncheck('#codes-problems');
    // One page or none: no pager to show.
    await convert(page, '3C6D-7DDD');
    assert.equal(await page.isVisible('#codes-pager'), false);
  });

  test('10,000 pasted codes convert quickly', async () => {
    const lines = [];
    for (let i = 0; i < 10000; ++i) {
      const address = (0x7E0000 + i).toString(16).toUpperCase();
      lines.push([`${address}09`, '3C6D-7DDD', `${address}:EA`, 'DD62-3B1D'][i % 4]);
    }
    await paste(page, '#codes-input', lines.join('\n'));
    // From the click until the browser has drawn the table.
    const measure = () => page.evaluate(() => new Promise((done) => {
      const started = performance.now();
      document.getElementById('codes-convert').click();
      requestAnimationFrame(() => setTimeout(() => done(performance.now() - started)));
    }));
    const times = [];
    for (let i = 0; i < 5; ++i) times.push(await measure());
    assert.match(await page.textContent('#codes-summary'), /^10,000 codes on 10,000 lines: 10,000 read/);
    const sorted = [...times].sort((a, b) => a - b);
    figure('10,000 codes, first conversion (ms)', times[0].toFixed(0));
    figure('10,000 codes, median of 5 (ms)', sorted[2].toFixed(0));
    // The target is 200 ms; a loaded CI machine gets a wide margin.
    assert.ok(sorted[2] < 2000, `10,000 codes took ${sorted[2]} ms`);
  });

  // Bad input: each gives a message or a table, and the page goes on working.
  const junk = [
    ['100,000 lines', () => Array.from({ length: 100000 }, (_, i) => (i % 2 ? 'junk' : '7E0DBE09')).join('\n'),
      /^100,000 codes on 100,000 lines: 50,000 read, 50,000 errors/],
    ['binary junk with NUL bytes', () => {
      let text = '';
      for (let i = 0; i < 200000; ++i) text += String.fromCharCode((i * 7919) % 256);
      return text;
    }, /codes? on [\d,]+ lines?: [\d,]+ read, [\d,]+ errors?/],
    ['a line of two million characters', () => 'A'.repeat(2000000), /^1 code on 1 line: 0 read, 1 error\./],
    ['only blanks and joiners', () => '  + ; ,\n\t\n', /^No code found/],
    ['nothing at all', () => '', /^Paste or type some codes first\./],
  ];
  for (const [name, make, message] of junk) {
    test(`bad input: ${name}`, async () => {
      await page.evaluate(`(() => {
        const e = document.getElementById('codes-input');
        e.value = (${make.toString()})();
        e.dispatchEvent(new Event('input', { bubbles: true }));
      })()`);
      await page.click('#codes-convert');
      assert.match(await page.textContent('#codes-summary'), message);
      // Still working: the form decodes and the box converts.
      await page.fill('#code', '3C6D-7DDD');
      await page.click('#decode');
      assert.equal(await page.inputValue('#address'), '8200');
      await convert(page, '3C6D-7DDD');
      assert.deepEqual(await tableRows(page), convertRecords('3C6D-7DDD').map((r) => expectedRow(r)));
    });
  }

  test('bad input: a paste of over 32 million characters is refused', async () => {
    await convert(page, '3C6D-7DDD');
    await page.evaluate(() => {
      const transfer = new DataTransfer();
      transfer.setData('text/plain', '7E0DBE09\n'.repeat(4 * 1024 * 1024));
      document.getElementById('codes-input').dispatchEvent(
        new ClipboardEvent('paste', { clipboardData: transfer, bubbles: true, cancelable: true }));
    });
    assert.equal(await page.textContent('#codes-summary'),
      'That is 37.7 million characters; paste at most 32 million at once.');
    assert.equal(await page.inputValue('#codes-input'), '3C6D-7DDD');
    await page.click('#codes-convert');
    assert.deepEqual(await tableRows(page), convertRecords('3C6D-7DDD').map((r) => expectedRow(r)));
  });

  test('a long junk line is cut in the table', async () => {
    await convert(page, 'Z'.repeat(5000));
    const [row] = await tableRows(page);
    assert.equal(row.cells.input, 'Z'.repeat(120) + '...');
    assert.equal(row.cells.error, 'Error: ' + convertRecords('Z'.repeat(5000))[0].error);
  });
});
