// The converter form in the page against `codeforge-cli session`, which
// keeps one form alive as the window does: the same steps typed and clicked
// in the page must leave every field as the session answers.
import assert from 'node:assert/strict';
import { after, before, describe, test } from 'node:test';
import { launch, openPage, pageUrl, session, whenReady } from './harness.mjs';

// One row per behaviour: the steps a person takes. Each step sets some
// fields (typed key by key), maybe picks a mapping or speed, and presses a
// command (by a click, or by Enter in the field when `enter` is set).
const cases = [
  ['worked example: decode a HiRom code', [{ code: '3C6D-7DDD', press: 'decode' }]],
  ['worked example: decode a LoRom code', [{ code: 'DD62-3B1D', press: 'decode' }]],
  ['worked example: encode 8200:EA as LoRom SlowRom',
    [{ address: '8200', value: 'EA', romType: 1, romSpeed: 1, press: 'encode_address' }]],
  ['worked example: encode 8200:EA as HiRom',
    [{ address: '8200', value: 'EA', romType: 0, press: 'encode_address' }]],
  ['worked example: encode with FastRom',
    [{ address: '8200', value: 'EA', romType: 1, romSpeed: 0, press: 'encode_address' }]],
  ['worked example: patch line to code, HiRom',
    [{ patch: '8000=EA', romType: 0, press: 'encode_patch' }]],
  ['lower-case code typed becomes capitals', [{ code: '3c6d-7ddd', press: 'decode' }]],
  ['lower-case address and value typed', [{ address: '1405d5', value: 'a9', romType: 1, press: 'encode_address' }]],
  ['lower-case patch line typed', [{ patch: '1403d5=ad', press: 'encode_patch' }]],
  ['Enter in the code field decodes', [{ code: 'DD62-3B1D', press: 'decode', enter: true }]],
  ['Enter in the value field encodes', [{ address: '8200', value: '4C', press: 'encode_address', enter: true }]],
  ['Enter in the patch field encodes', [{ patch: '8000=A9', press: 'encode_patch', enter: true }]],
  ['seven code characters: XXXX', [{ code: '3C6D-7DD', press: 'decode' }]],
  ['empty code: Invalid character and 1496', [{ code: '', press: 'decode' }]],
  ['junk code', [{ code: 'zz!?<>&"', press: 'decode' }]],
  ['code with a letter outside the alphabet', [{ code: '3C6D-7DDG', press: 'decode' }]],
  ['code with blanks and more than eight characters', [{ code: ' 3C6D 7DDD 99 ', press: 'decode' }]],
  ['non-ASCII junk in the code', [{ code: 'Ä3C6D-7DDD€', press: 'decode' }]],
  ['address inside the copier header: Can\'t Patch', [{ address: '100', value: 'EA', press: 'encode_address' }]],
  ['empty address', [{ address: '', value: 'EA', press: 'encode_address' }]],
  ['address with a letter that is no hex digit', [{ address: '82G0', value: 'EA', press: 'encode_address' }]],
  ['missing value: Error in Op', [{ address: '8200', value: '', press: 'encode_address' }]],
  ['first value digit bad: ERROR IN MODIFIER 1', [{ address: '8200', value: 'G1', press: 'encode_address' }]],
  ['second value digit bad: ERROR IN MODIFIER 2', [{ address: '8200', value: '1Z', press: 'encode_address' }]],
  ['three-digit value', [{ address: '8200', value: 'EAE', press: 'encode_address' }]],
  ['patch line without =', [{ patch: '8000EA', press: 'encode_patch' }]],
  ['patch line with junk around', [{ patch: ' 80:00 = e-a ', press: 'encode_patch' }]],
  ['empty patch line', [{ patch: '', press: 'encode_patch' }]],
  ['decode sets LoRom, then an encode uses it',
    [{ code: 'DD62-3B1D', press: 'decode' }, { value: 'EA', press: 'encode_address' }]],
  ['a failed decode keeps the mapping of the last good one',
    [{ code: 'DD62-3B1D', press: 'decode' }, { code: 'junk', press: 'decode' }]],
  ['FastRom then SlowRom from the patch line',
    [{ patch: '8000=EA', romType: 1, romSpeed: 0, press: 'encode_patch' },
      { romSpeed: 1, press: 'encode_patch' }]],
  ['RESET ALL empties the fields and keeps the buttons',
    [{ code: '3C6D-7DDD', press: 'decode' }, { romType: 1, press: 'reset' }]],
];

const buttons = {
  decode: '#decode', encode_address: '#encode-address', encode_patch: '#encode-patch', reset: '#reset-all',
};
const enterField = { decode: '#code', encode_address: '#value', encode_patch: '#patch' };
const upper = (text) => text.replace(/[a-z]/g, (c) => c.toUpperCase());

async function perform(page, step) {
  for (const field of ['code', 'address', 'value', 'patch']) {
    if (step[field] === undefined) continue;
    const input = page.locator('#' + field);
    await input.fill('');
    await input.pressSequentially(step[field]);
  }
  if (step.romType !== undefined) await page.check(step.romType === 0 ? '#hirom' : '#lorom');
  if (step.romSpeed !== undefined) await page.check(step.romSpeed === 0 ? '#fastrom' : '#slowrom');
  if (step.enter) {
    await page.focus(enterField[step.press]);
    await page.keyboard.press('Enter');
  } else {
    await page.click(buttons[step.press]);
  }
}

/// What the page shows, in the session's terms.
async function shown(page) {
  return page.evaluate(() => {
    const $ = (id) => document.getElementById(id);
    const group = (ids) => ids.findIndex((id) => $(id).checked);
    return {
      rom_type: group(['hirom', 'lorom']),
      code: $('code').value,
      address: $('address').value,
      value: $('value').value,
      patch: $('patch').value,
      details: $('details').value,
      decimal: $('decimal').value,
      rom_speed: group(['fastrom', 'slowrom']),
    };
  });
}

/// The session's requests for the same steps: the texts as the page holds
/// them once typed (letters in capitals).
function requests(steps) {
  return steps.map((step) => {
    const request = {};
    for (const field of ['code', 'address', 'value', 'patch']) {
      if (step[field] !== undefined) request[field] = upper(step[field]);
    }
    if (step.romType !== undefined) request.rom_type = step.romType;
    if (step.romSpeed !== undefined) request.rom_speed = step.romSpeed;
    request.cmd = step.press;
    return request;
  });
}

describe('the converter form', () => {
  let browser;
  let page;
  before(async () => {
    browser = await launch();
    page = await openPage(browser);
  });
  after(async () => { await browser.close(); });

  // Each case starts from a page opened afresh: a new form, as in a new window.
  async function fresh() {
    await page.goto(pageUrl);
    await whenReady(page);
    return page;
  }

  for (const [name, steps] of cases) {
    test(name, async () => {
      await fresh();
      const answers = session(requests(steps));
      assert.equal(answers.length, steps.length);
      for (let i = 0; i < steps.length; ++i) {
        await perform(page, steps[i]);
        const expected = answers[i];
        assert.deepEqual(await shown(page), {
          rom_type: expected.rom_type,
          code: expected.code,
          address: expected.address,
          value: expected.value,
          patch: expected.patch,
          details: expected.details.replace(/\r\n/g, '\n'),
          decimal: String(expected.decimal),
          rom_speed: expected.rom_speed,
        }, `after step ${i + 1} of "${name}"`);
      }
      assert.deepEqual(page.errors, []);
    });
  }

  test('the worked examples give the README\'s results', async () => {
    // Not only the same as the command line: the values the README promises.
    await fresh();
    await page.fill('#code', '3C6D-7DDD');
    await page.click('#decode');
    assert.equal(await page.inputValue('#address'), '8200');
    assert.equal(await page.inputValue('#patch'), '8000=EA');
    assert.equal(await page.inputValue('#decimal'), '234');
    assert.match(await page.inputValue('#details'), /^EA\nNOP\nImplied\n1\n/);
    await page.fill('#address', '8200');
    await page.fill('#value', 'EA');
    await page.check('#lorom');
    await page.check('#fastrom');
    await page.click('#encode-address');
    assert.equal(await page.inputValue('#code'), '3C6D-4DD0');
  });

  test('the keyboard alone reaches every control in order and runs the commands', async () => {
    await fresh();
    await page.focus('#code');
    await page.keyboard.type('dd62-3b1d');
    const order = [];
    for (let i = 0; i < 11; ++i) {
      await page.keyboard.press('Tab');
      order.push(await page.evaluate(() => document.activeElement.id));
    }
    assert.deepEqual(order, ['decode', 'address', 'value', 'encode-address', 'patch',
      'encode-patch', 'hirom', 'slowrom', 'reset-all', 'decimal', 'details']);
    // Back to DECODE and press it with Enter; then pick LoRom with the arrow
    // keys, FastRom the same way, and encode the patch line with Space.
    await page.focus('#decode');
    await page.keyboard.press('Enter');
    assert.equal(await page.inputValue('#address'), '1405D5');
    assert.equal(await page.isChecked('#lorom'), true);
    await page.focus('#slowrom');
    await page.keyboard.press('ArrowUp');
    assert.equal(await page.isChecked('#fastrom'), true);
    await page.focus('#encode-patch');
    await page.keyboard.press('Space');
    const [, expected] = session([{ code: 'DD62-3B1D', cmd: 'decode' },
      { rom_speed: 0, cmd: 'encode_patch' }]);
    assert.equal(await page.inputValue('#code'), expected.code);
  });
});
