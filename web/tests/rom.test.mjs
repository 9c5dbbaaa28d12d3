// ROM images opened in the page against the command line for the same file:
// the header report (`rom`), the byte each pasted code replaces
// (`convert --rom`), and the patched copy, IPS and BPS patch with the
// summary of what became of each code (`apply`).
import assert from 'node:assert/strict';
import { readFileSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';
import { after, before, describe, test } from 'node:test';
import { cli, convertRecords, download, figure, launch, makeImage, openPage, pageUrl, paste, temporaryFolder } from './harness.mjs';

const folder = temporaryFolder();

const images = {
  'Lo Game (USA).sfc': makeImage(),
  'Hi Game (Japan).smc': makeImage({ mapping: 'hirom', copier: true, fast: true, title: 'HI GAME' }),
  'Bad Checksum.sfc': makeImage({ badChecksum: true, size: 0x40000 }),
  'No Header.sfc': (() => {
    const bytes = new Uint8Array(0x10000);
    for (let i = 0; i < bytes.length; ++i) bytes[i] = (i * 13) & 0x3f;
    return bytes;
  })(),
};
for (const [name, bytes] of Object.entries(images)) writeFileSync(join(folder, name), bytes);
const cheatFile = join(folder, 'Lo Game.cht');
writeFileSync(cheatFile, 'cheats = 3\n\ncheat0_desc = "On"\ncheat0_code = "008000:EA+7E0DBE09"\n' +
  'cheat0_enable = true\n\ncheat1_desc = "Off"\ncheat1_code = "008001:EA"\ncheat1_enable = false\n\n' +
  'cheat2_desc = "Bad"\ncheat2_code = "7E1090??+00FFFF=12?34"\ncheat2_enable = true\n');

/// The header fields as the page lists them: those the command line gives.
function reportShown(json) {
  const shown = {};
  for (const [key, value] of Object.entries(json)) {
    if (value !== null) shown[key] = Array.isArray(value) ? value.join(', ') : String(value);
  }
  return shown;
}

describe('ROM images', () => {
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

  async function openRom(name) {
    await page.setInputFiles('#rom-file', join(folder, name));
    // The image's code is traced once its facts are on the screen.
    await page.waitForFunction((n) => {
      const message = document.getElementById('rom-message').textContent;
      return message.startsWith(n) &&
        !document.getElementById('rom-trace-status').textContent.startsWith('Tracing');
    }, name);
  }

  for (const name of Object.keys(images)) {
    test(`the header report of ${name}`, async () => {
      await openRom(name);
      const run = cli(['rom', join(folder, name), '--format', 'json']);
      const expected = reportShown(JSON.parse(run.stdout.toString()));
      const shown = await page.$$eval('#rom-report dd', (dds) =>
        Object.fromEntries(dds.map((dd) => [dd.dataset.key, dd.textContent])));
      assert.deepEqual(shown, expected);
      // The image's warnings, as the command line gives them.
      const warnings = run.stderr.split('\n').filter(Boolean)
        .map((line) => 'Warning: ' + line.replace(/^codeforge-cli: warning: "[^"]*": /, ''));
      assert.deepEqual(await page.$$eval('#rom-warnings li', (li) => li.map((x) => x.textContent)), warnings);
    });
  }

  const tableRows = () => page.$$eval('#codes-table tbody tr:not(.note)', (rows) => rows.map((row) =>
    Object.fromEntries([...row.cells].map((cell) => [cell.dataset.field, cell.textContent]))));
  const codes = '3C6D-7DDD 008000:EA 7E0DBE09\n008000=78?EA 008000=12?EA 3FFFFF:00\nN/A';

  for (const [name, mapping, flags] of [
    ['Lo Game (USA).sfc', '', []],
    ['Hi Game (Japan).smc', '', []],
    ['Hi Game (Japan).smc', 'lorom', ['--lorom']],
  ]) {
    test(`pasted codes show the byte they replace in ${name}${mapping ? ' read as ' + mapping : ''}`, async () => {
      await openRom(name);
      await paste(page, '#codes-input', codes);
      await page.selectOption('#codes-mapping', mapping);
      await page.selectOption('#codes-speed', '');
      await page.click('#codes-convert');
      const records = convertRecords(codes, ['--rom', join(folder, name), ...flags]);
      const rows = await tableRows();
      assert.equal(rows.length, records.length);
      records.forEach((record, i) => {
        const row = rows[i];
        if (record.error !== null) {
          assert.deepEqual(Object.keys(row), ['line', 'input', 'error']);
          return;
        }
        assert.equal(row.mapping, record.mapping ?? '', 'the mapping comes from the header or the page');
        assert.equal(row.rom_address, record.rom_address ?? '');
        assert.equal(row.file_offset, record.file_offset ?? '', `file offset of ${record.input}`);
        assert.equal(row.original, record.original ?? '', `original byte of ${record.input}`);
        assert.equal(row.changes, record.changes === null ? '' : record.changes ? 'yes' : 'no');
        assert.equal(row.rom_note, record.rom_note ?? '');
      });
      // The instruction each ROM code changes, and the listing around it.
      const contexts = await page.$$eval('#codes-table tr.context', (rows) => rows.map((row) => ({
        context: row.querySelector('summary').textContent,
        listing: row.querySelector('pre').textContent,
      })));
      assert.deepEqual(contexts, records.filter((r) => r.context !== null)
        .map((r) => ({ context: r.context, listing: r.listing.join('\n') })));
      assert.ok(contexts.length > 0, 'some code changes an instruction');
      const original = await page.getAttribute('#codes-table td[data-field="original"]:not(:empty)', 'title');
      assert.equal(original, records.find((r) => r.original !== null).original_details.replace(/\r\n/g, '\n'));
    });
  }

  test('a picture of the image shows where the codes patch and lists a place', async () => {
    await openRom('Lo Game (USA).sfc');
    await paste(page, '#codes-input', '008000:EA 00FFFF:01\n7E0DBE09');
    await page.selectOption('#codes-mapping', '');
    await page.click('#codes-convert');
    await page.waitForSelector('#rom-picture:not([hidden])');
    // 512 KiB in cells of 128 bytes; the work RAM code patches nothing.
    assert.equal(await page.textContent('#rom-trace-status'),
      '4,096 cells of 128 bytes; 2 codes of the box marked.');
    assert.equal(await page.getAttribute('#rom-picture', 'data-chosen'), '0');
    assert.match(await page.textContent('#rom-place'), new RegExp('^00:8000-00:807F, file offset ' +
      '000000-00007F: \\d+ bytes of code, \\d+ of data, [\\d,]+ not reached; the code 008000:EA at 000000$'));
    const listing = (await page.textContent('#rom-place-listing')).split('\n');
    assert.match(listing[0], /^ {2}008000 {2}78 +SEI$/);
    assert.ok(listing.length > 5, listing.join('\n'));

    // A click lists another place, the arrow keys move, hovering tells.
    await page.click('#rom-picture', { position: { x: 12, y: 4 } });
    assert.equal(await page.getAttribute('#rom-picture', 'data-chosen'), '1');
    assert.match(await page.textContent('#rom-place'), /^00:8080-00:80FF, /);
    await page.keyboard.press('ArrowDown');
    assert.equal(await page.getAttribute('#rom-picture', 'data-chosen'), '65');
    await page.hover('#rom-picture', { position: { x: 4, y: 12 } });
    assert.match(await page.getAttribute('#rom-picture', 'title'), /^00:A000-00:A07F, /);
    // The header's cell, with the code that patches it.
    await page.click('#rom-picture', { position: { x: 63 * 8 + 4, y: 3 * 8 + 4 } });
    assert.match(await page.textContent('#rom-place'),
      /; the internal header at file offset 007FC0; the code 00FFFF:01 at 007FFF$/);
  });

  test('a work RAM code finds the instructions behind it, as find does, and adds their codes', async () => {
    const bytes = makeImage();
    bytes.set([0xe2, 0x30, 0xa9, 0x03, 0x8d, 0xbe, 0x0d, 0x80, 0xfe], 0);
    writeFileSync(join(folder, 'Lives.sfc'), bytes);
    await openRom('Lives.sfc');
    await paste(page, '#codes-input', '7E0DBE09 Lives');
    await page.selectOption('#codes-mapping', '');
    await page.click('#codes-convert');
    await page.click('#codes-table tr.find summary');
    await page.waitForSelector('#codes-table .instruction');
    const shown = await page.$$eval('#codes-table .instruction', (blocks) => blocks.map((block) => ({
      line: block.querySelector('code').textContent,
      codes: [...block.querySelectorAll('li > span')].map((span) => span.textContent.trim()),
    })));
    const found = cli(['find', join(folder, 'Lives.sfc'), '--writes', '7E0DBE09', '--format', 'json'])
      .stdout.toString().trim().split('\n').map((line) => JSON.parse(line));
    assert.deepEqual(shown.map((one) => one.codes), found.map((one) => one.codes));
    assert.match(shown[0].line, /^008004 {2}8D BE 0D +STA \$0DBE$/);
    // Where the window tries the codes in a core, one line says the page cannot.
    for (const where of ['#codes-table .no-core', '#rom-no-core']) {
      assert.match(await page.textContent(where), /: this build cannot load a native SNES core \(only the Linux command line can\): try and search need one\.$/);
    }
    // Add the code that starts with 9 lives: a new line in the box, read.
    await page.click('#codes-table .instruction li:nth-child(3) button');
    const added = found[0].codes[2].split(': ')[0];
    assert.equal(await page.inputValue('#codes-input'),
      '7E0DBE09 Lives\n' + added + ' Lives (store $09: LDA #$09 in place of LDA #$03)\n');
    assert.equal((await tableRows()).length, 2);
  });

  test('the instructions that read it, or through a direct page, as find --reads and --dp', async () => {
    // SEP #$30, LDA #$03, STA $0DBE, LDA $0DBE, STA $BE, BRA to itself.
    const bytes = makeImage();
    bytes.set([0xe2, 0x30, 0xa9, 0x03, 0x8d, 0xbe, 0x0d, 0xad, 0xbe, 0x0d, 0x85, 0xbe, 0x80, 0xfe], 0);
    const file = join(folder, 'Direct Page.sfc');
    writeFileSync(file, bytes);
    await openRom('Direct Page.sfc');
    await paste(page, '#codes-input', '7E0DBE09 Lives\n7E0DBF09 Other');
    await page.selectOption('#codes-mapping', '');
    await page.click('#codes-convert');
    const [lives, other] = await page.$$('#codes-table tr.find');
    await (await lives.$('summary')).click();
    await lives.waitForSelector('.instruction');
    const shown = () => lives.$$eval('.instruction', (blocks) => blocks.map((block) => ({
      line: block.querySelector('code').textContent.split(/ {2,}/),
      codes: [...block.querySelectorAll('li > span')].map((span) => span.textContent.trim()),
    })));
    const cases = [
      { access: 'reads', dp: '', flags: ['--reads', '7E0DBE09'] },
      { access: 'writes', dp: '0d00', flags: ['--writes', '7E0DBE09', '--dp', '0d00'] },
      { access: 'reads', dp: '0D00', flags: ['--reads', '7E0DBE09', '--dp', '0D00'] },
      { access: 'writes', dp: '', flags: ['--writes', '7E0DBE09'] },
    ];
    for (const c of cases) {
      await (await lives.$('.find-access')).selectOption(c.access);
      await (await lives.$('.find-dp')).fill(c.dp);
      const found = cli(['find', file, ...c.flags, '--format', 'json'])
        .stdout.toString().trim().split('\n').map((line) => JSON.parse(line));
      assert.deepEqual(await shown(), found.map((one) => ({
        line: [one.address, one.bytes, one.instruction], codes: one.codes,
      })), c.flags.join(' '));
    }
    assert.equal((await shown()).length, 1, 'STA $BE is found only through direct page 0D00');

    // A direct page that is no number is refused in find's words.
    await (await lives.$('.find-dp')).fill('0G');
    const refused = cli(['find', file, '--writes', '7E0DBE09', '--dp', '0G']);
    assert.equal(refused.status, 2);
    assert.equal(await lives.$eval('.found', (found) => found.textContent),
      'direct page "0G": give one to four hex digits');
    assert.ok(refused.stderr.endsWith(': give one to four hex digits\n'), refused.stderr);

    // An address nothing reads.
    await (await other.$('summary')).click();
    await (await other.$('.find-access')).selectOption('reads');
    assert.equal(cli(['find', file, '--reads', '7E0DBF09']).status, 1);
    assert.equal(await other.$eval('.found', (found) => found.textContent),
      'No instruction the trace can tell reads this address.');
  });

  test('a 4 MiB image shows its facts first and its picture once traced', async () => {
    writeFileSync(join(folder, 'Large.sfc'), makeImage({ mapping: 'hirom', size: 0x400000 }));
    await openRom('Large.sfc');
    await page.waitForSelector('#rom-picture:not([hidden])');
    assert.equal(await page.getAttribute('#rom-picture', 'height'), String(64 * 8));
    figure('4 MiB image, trace and picture (ms)', await page.getAttribute('#rom-picture', 'data-milliseconds'));
  });

  test('an image without a plausible header needs a mapping to convert', async () => {
    await openRom('No Header.sfc');
    await paste(page, '#codes-input', '008000:EA');
    await page.selectOption('#codes-mapping', '');
    await page.click('#codes-convert');
    assert.equal(await page.textContent('#codes-summary'),
      'Nothing converted: no plausible SNES header: name its mapping (HiRom, LoRom, ExHiRom or ExLoRom).');
    await page.selectOption('#codes-mapping', 'lorom');
    await page.click('#codes-convert');
    const [row] = await tableRows();
    assert.equal(row.original, convertRecords('008000:EA', ['--rom', join(folder, 'No Header.sfc'), '--lorom'])[0].original);
  });

  // One row per patched file: the image, the codes (from the box or the
  // cheat file), the output, and the options.
  const applyCases = [
    ['a patched copy of a LoRom image', 'Lo Game (USA).sfc', 'codes', 'copy', '', false],
    ['an IPS patch of a HiRom image with a copier header', 'Hi Game (Japan).smc', 'codes', 'ips', '', false],
    ['a BPS patch', 'Hi Game (Japan).smc', 'codes', 'bps', '', false],
    ['a patched copy with the checksum fixed', 'Lo Game (USA).sfc', 'codes', 'copy', '', true],
    ['the cheats that are on in a cheat file, as IPS', 'Lo Game (USA).sfc', 'cheats', 'ips', '', false],
    ['a mapping picked over the header\'s', 'Hi Game (Japan).smc', 'codes', 'bps', 'lorom', false],
  ];
  const applyCodes = '3C6D-7DDD+008000:EA\n008001=12?34 7E0DBE09\n00FFFF:01 00FFFF:02 junk';

  for (const [name, image, source, output, mapping, fix] of applyCases) {
    test(`apply: ${name}`, async () => {
      await openRom(image);
      if (source === 'cheats') {
        await page.setInputFiles('#cheat-file', cheatFile);
        await page.waitForFunction(() => /^Lo Game\.cht: /.test(document.getElementById('cheats-message').textContent));
        await page.check('#rom-from-cheats');
      } else {
        await paste(page, '#codes-input', applyCodes);
        await page.check('#rom-from-codes');
      }
      await page.selectOption('#rom-mapping', mapping);
      await page.setChecked('#rom-fix-checksum', fix);
      const { name: offered, bytes } = await download(page, `#rom-write-${output}`);

      const target = join(folder, `out-${output}`);
      const args = ['apply', join(folder, image)];
      if (source === 'cheats') args.push('--cheats', cheatFile);
      else args.push(...applyCodes.split('\n'));
      args.push({ copy: '-o', ips: '--ips', bps: '--bps' }[output], target, '--format', 'json');
      if (mapping) args.push('--' + mapping);
      if (fix) args.push('--fix-checksum');
      const run = cli(args);
      assert.ok(bytes.equals(readFileSync(target)), `${output} differs from the command line's`);
      const stem = image.replace(/\.[^.]*$/, '');
      assert.equal(offered,
        output === 'copy' ? `${stem} (patched)${image.slice(stem.length)}` : `${stem}.${output}`);

      const summary = run.stdout.toString().trim().split('\n').map((line) => {
        const r = JSON.parse(line);
        return [r.code, r.address, r.file_offset, r.old, r.new, r.outcome, r.reason].map((v) => v ?? '');
      });
      const shown = await page.$$eval('#rom-summary tbody tr', (trs) => trs.map((tr) =>
        [...tr.cells].map((td) => td.textContent)));
      assert.deepEqual(shown, summary);
      // What could not be read: the same lines, without the command line's prefix.
      const refused = run.stderr.split('\n')
        .filter((line) => / skipped: /.test(line) || (source === 'cheats' && line.startsWith(cheatFile)))
        .map((line) => line.replace(/^codeforge-cli: /, '').replace(folder + '/', ''));
      assert.deepEqual(await page.$$eval('#rom-refused li', (li) => li.map((x) => x.textContent)), refused);
      if (fix) assert.match(await page.textContent('#rom-result'), /checksum [0-9A-F]{4} written/);
    });
  }

  test('a ROM image dropped anywhere on the page opens by its name', async () => {
    await page.evaluate((bytes) => {
      const transfer = new DataTransfer();
      transfer.items.add(new File([new Uint8Array(bytes)], 'Dropped.sfc'));
      document.querySelector('footer').dispatchEvent(
        new DragEvent('drop', { dataTransfer: transfer, bubbles: true, cancelable: true }));
    }, [...images['Lo Game (USA).sfc']]);
    await page.waitForFunction(() => document.getElementById('rom-message').textContent.startsWith('Dropped.sfc'));
    assert.equal(await page.textContent('#rom-message'), 'Dropped.sfc: \u201cCODEFORGE TEST\u201d, lorom, SlowRom.');
  });

  const bad = [
    ['an empty file', 'empty.sfc', 0],
    ['a file too small for a header', 'small.sfc', 1000],
    ['a file over 16 MiB', 'huge.sfc', 17 * 1024 * 1024],
  ];
  for (const [what, name, size] of bad) {
    test(`${what} gives a clear message`, async () => {
      writeFileSync(join(folder, name), new Uint8Array(size));
      await openRom(name);
      const message = await page.textContent('#rom-message');
      if (size > 16 * 1024 * 1024) {
        assert.equal(message, `${name} is 17.0 MiB: too large for a SNES ROM image (at most 16 MiB).`);
      } else {
        const error = cli(['rom', join(folder, name)]).stderr.trim()
          .replace(/^codeforge-cli: /, '').replace(`"${join(folder, name)}": `, '');
        assert.equal(message, `${name} is no ROM image Codeforge can use: ${error}.`);
      }
      assert.equal(await page.isHidden('#rom-loaded'), true);
      // Still working.
      await openRom('Lo Game (USA).sfc');
      assert.equal(await page.isVisible('#rom-loaded'), true);
    });
  }
});
