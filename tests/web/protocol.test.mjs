// "Копировать протокол" on a phone: after a verdict the consultation's protocol block goes to the
// clipboard, or, where the page may not write there, shows selected for copying by hand.
import assert from 'node:assert/strict';
import { describe, it } from 'node:test';

import { openProgram, sharedBrowser } from './browser.mjs';
import { choose, MENU_TITLE, TO_MENU } from './menu.mjs';
import { readPage, rowText } from './page-screen.mjs';
import { asPhone, tapKeys } from './phone.mjs';

// The consciousness scale answered 2, 2, 1: total 13, stunning.
const TO_VERDICT = `${TO_MENU}${choose('consciousness')}2\r2\r1\r`;

// The page with its clipboard watched: each text written is recorded; `refuse` makes the
// clipboard reject, as on pages where it is not allowed.
// `clockAt` (ms since the epoch) sets the page's clock going from that moment.
async function openWatched(browser, { refuse, zone, clockAt }) {
  return openProgram(browser, async (page) => {
    if (zone) await page.emulateTimezone(zone);
    if (clockAt !== undefined) {
      await page.evaluateOnNewDocument((at) => {
        const shift = at - Date.now();
        const real = Date.now.bind(Date);
        Date.now = () => real() + shift;
      }, clockAt);
    }
    await asPhone()(page);
    await page.evaluateOnNewDocument((refused) => {
      window.clipboardWrites = [];
      const write = navigator.clipboard.writeText.bind(navigator.clipboard);
      navigator.clipboard.writeText = (text) => {
        window.clipboardWrites.push(text);
        return refused ? Promise.reject(new DOMException('not allowed', 'NotAllowedError')) : write(text);
      };
    }, refuse);
  });
}

// The block's time line as the page's own clock gives it at `ms`, in the page's time zone.
const timeLineAt = (page, ms) =>
  page.evaluate((at) => {
    const date = new Date(at);
    const two = (n) => String(n).padStart(2, '0');
    const offset = -date.getTimezoneOffset();
    const magnitude = Math.abs(offset);
    const zone = `${offset < 0 ? '-' : '+'}${two(Math.floor(magnitude / 60))}:${two(magnitude % 60)}`;
    return (
      `Дата и время: ${two(date.getDate())}.${two(date.getMonth() + 1)}.${date.getFullYear()} ` +
      `${two(date.getHours())}:${two(date.getMinutes())}:${two(date.getSeconds())} ${zone}`
    );
  }, ms);

// The time lines the page's clock gave between two of its readings, a second apart.
async function timeLinesBetween(page, first, last) {
  const lines = [];
  for (let ms = Math.floor(first / 1000) * 1000; ms <= last; ms += 1000) {
    lines.push(await timeLineAt(page, ms));
  }
  return lines;
}

const copyButton = async (page) => (await page.$$('xpath/.//button[text()="Копировать протокол"]'))[0];

function assertIsTheBlock(block) {
  const lines = block.split('\n');
  assert.match(lines[0], /^Дата и время: \d\d\.\d\d\.\d{4} \d\d:\d\d:\d\d [+-]\d\d:\d\d$/);
  assert.match(lines[1], /^Дата и время окончания: \d\d\.\d\d\.\d{4} \d\d:\d\d:\d\d [+-]\d\d:\d\d$/);
  assert.match(lines[2], /^Программа: veldoran \d+\.\d+\.\d+$/);
  assert.match(lines[3], /^Консультация: /);
  assert.equal(lines.filter((line) => /^[123]\. .*: введено «[0-9]»/.test(line)).length, 3, block);
  assert.ok(lines.includes('Заключение: ЭТО ОГЛУШЕНИЕ'), block);
  assert.ok(block.endsWith('\n\n'));
}

describe('the protocol on a phone', () => {
  const shared = sharedBrowser();

  it('offers the block after the verdict and copies it to the clipboard', async () => {
    // A zone with minutes in its offset, so that the offset is seen to come from the zone.
    const page = await openWatched(shared.browser, { refuse: false, zone: 'Asia/Kathmandu' });
    assert.equal(await (await copyButton(page)).isVisible(), false, 'no button before a verdict');
    const before = await page.evaluate(() => Date.now());
    await tapKeys(page, TO_VERDICT);
    const after = await page.evaluate(() => Date.now());
    const button = await copyButton(page);
    assert.ok(await button.isVisible());
    await button.tap();
    await page.waitForFunction(() => document.querySelector('.protocol-copy').textContent === 'Протокол скопирован');
    const writes = await page.evaluate(() => window.clipboardWrites);
    assert.equal(writes.length, 1);
    assertIsTheBlock(writes[0]);
    const expected = await timeLinesBetween(page, before, after);
    assert.ok(expected[0].endsWith(' +05:45'), expected[0]);
    const [started, ended] = writes[0].split('\n');
    assert.ok(expected.includes(started), `${writes[0]} at ${expected.join(', ')}`);
    assert.ok(expected.includes(ended.replace(' окончания', '')), `${writes[0]} at ${expected.join(', ')}`);
    assert.equal(await page.$eval('dialog.protocol', (dialog) => dialog.open), false);
    await page.close();
  });

  it('writes an offset with seconds with them', async () => {
    // Liberia kept its mean time, 0:44:30 behind UTC, until 1972; the browser's own minutes of
    // offset drop the 30 s that its local time keeps.
    const page = await openWatched(shared.browser, {
      refuse: false,
      zone: 'Africa/Monrovia',
      clockAt: Date.UTC(1971, 5, 1, 12, 44, 0),
    });
    await tapKeys(page, TO_VERDICT);
    await (await copyButton(page)).tap();
    await page.waitForFunction(() => window.clipboardWrites.length === 1);
    const [block] = await page.evaluate(() => window.clipboardWrites);
    const [started, ended] = block.split('\n');
    assert.match(started, /^Дата и время: 01\.06\.1971 1[12]:\d\d:\d\d -00:44:30$/, block);
    assert.match(ended, /^Дата и время окончания: 01\.06\.1971 1[12]:\d\d:\d\d -00:44:30$/, block);
    await page.close();
  });

  it('shows the block selected where the clipboard is refused, and keys stay with it', async () => {
    const page = await openWatched(shared.browser, { refuse: true });
    await tapKeys(page, TO_VERDICT);
    const screen = await readPage(page);
    await (await copyButton(page)).tap();
    await page.waitForSelector('dialog.protocol[open]');
    const shown = await page.$eval('dialog.protocol textarea', (text) => ({
      value: text.value,
      selected: text.value.slice(text.selectionStart, text.selectionEnd),
      focused: document.activeElement === text,
    }));
    assertIsTheBlock(shown.value);
    assert.equal(shown.selected, shown.value, 'all of it selected');
    assert.ok(shown.focused);
    // Copying by hand: Ctrl+C must not be the break key while the block shows.
    await page.keyboard.down('Control');
    await page.keyboard.press('c');
    await page.keyboard.up('Control');
    await page.keyboard.press('Enter');
    assert.deepEqual(await readPage(page), screen, 'the program saw none of it');
    assert.equal(await page.evaluate(() => window.veldoran.state.running), true);
    const [close] = await page.$$('xpath/.//dialog//button[text()="Закрыть"]');
    await close.tap();
    assert.equal(await page.$eval('dialog.protocol', (dialog) => dialog.open), false);
    await tapKeys(page, '\r');
    const menu = await readPage(page);
    assert.ok(rowText(menu, 2).includes(MENU_TITLE));
    await page.close();
  });
});
