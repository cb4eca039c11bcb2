// "Копировать протокол" on a phone: after a verdict the consultation's protocol block goes to the
// clipboard, or, where the page may not write there, shows selected for copying by hand.
import assert from 'node:assert/strict';
import { after, before, describe, it } from 'node:test';

import { launchBrowser, pageUrl, waitUntilSettled } from './browser.mjs';
import { readPage, rowText } from './page-screen.mjs';
import { PHONE_LANDSCAPE, tapKeys } from './phone.mjs';

// The consciousness scale answered 2, 2, 1: total 13, stunning.
const TO_VERDICT = '1\r2\r2\r2\r1\r';

// The page with its clipboard watched: each text written is recorded; `refuse` makes the
// clipboard reject, as on pages where it is not allowed.
async function openWatched(browser, { refuse }) {
  const page = await browser.newPage();
  await page.emulate({ viewport: PHONE_LANDSCAPE, userAgent: 'Mozilla/5.0 (Linux; Android 14) Mobile' });
  await page.evaluateOnNewDocument((refused) => {
    window.clipboardWrites = [];
    const write = navigator.clipboard.writeText.bind(navigator.clipboard);
    navigator.clipboard.writeText = (text) => {
      window.clipboardWrites.push(text);
      return refused ? Promise.reject(new DOMException('not allowed', 'NotAllowedError')) : write(text);
    };
  }, refuse);
  await page.goto(pageUrl());
  await waitUntilSettled(page);
  return page;
}

const copyButton = async (page) => (await page.$$('xpath/.//button[text()="Копировать протокол"]'))[0];

function assertIsTheBlock(block) {
  const lines = block.split('\n');
  assert.match(lines[0], /^Дата и время: \d\d\.\d\d\.\d{4} \d\d:\d\d:\d\d$/);
  assert.match(lines[1], /^Программа: veldoran \d+\.\d+\.\d+$/);
  assert.match(lines[2], /^Консультация: /);
  assert.equal(lines.filter((line) => /^[123]\. .*: введено «[0-9]»/.test(line)).length, 3, block);
  assert.ok(lines.includes('Заключение: ЭТО ОГЛУШЕНИЕ'), block);
  assert.ok(block.endsWith('\n\n'));
}

describe('the protocol on a phone', () => {
  let browser;

  before(async () => {
    browser = await launchBrowser();
  });

  after(async () => {
    await browser?.close();
  });

  it('offers the block after the verdict and copies it to the clipboard', async () => {
    const page = await openWatched(browser, { refuse: false });
    assert.equal(await (await copyButton(page)).isVisible(), false, 'no button before a verdict');
    await tapKeys(page, TO_VERDICT);
    const button = await copyButton(page);
    assert.ok(await button.isVisible());
    await button.tap();
    await page.waitForFunction(() => document.querySelector('.protocol-copy').textContent === 'Протокол скопирован');
    const writes = await page.evaluate(() => window.clipboardWrites);
    assert.equal(writes.length, 1);
    assertIsTheBlock(writes[0]);
    assert.equal(await page.$eval('dialog.protocol', (dialog) => dialog.open), false);
    await page.close();
  });

  it('shows the block selected where the clipboard is refused, and keys stay with it', async () => {
    const page = await openWatched(browser, { refuse: true });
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
    assert.match(rowText(menu, 2), /НЕОТЛОЖНЫЕ СОСТОЯНИЯ/);
    await page.close();
  });
});
