// ENTER tapped twice at once on a phone's keypad answers one question, not the next one too,
// while ENTER pressed twice on a physical keyboard still answers two.
import assert from 'node:assert/strict';
import { describe, it } from 'node:test';

import { openProgram, sharedBrowser } from './browser.mjs';
import { choose, TO_MENU } from './menu.mjs';
import { assertScreenIs, readPage, rowText, typeKeys } from './page-screen.mjs';
import { asPhone, tapKeys } from './phone.mjs';
import { readExpectedScreens } from './screen-file.mjs';

const expected = await readExpectedScreens();

describe('ENTER twice', () => {
  const shared = sharedBrowser();

  it('tapped twice at once on the keypad answers one question, and the second tap shows it was seen', async () => {
    const page = await openProgram(shared.browser, asPhone());
    // The first question, answered 2.
    await tapKeys(page, `${TO_MENU}${choose('consciousness')}2`);
    // Both taps in one task, so that however slow the machine, the second comes within the
    // window (its width is the filter's own test, in screen-mirror.test.mjs).
    const flashed = await page.evaluate(() => {
      const enter = [...document.querySelectorAll('#panel .keypad button')].find((key) => key.textContent === 'Ввод');
      enter.click();
      enter.click();
      return enter.classList.contains('seen');
    });
    await assertScreenIs(page, expected.get('consciousness_q2'));
    assert.ok(flashed, 'the second tap flashes');
    // The next tap after a digit counts.
    await tapKeys(page, '2\r');
    await assertScreenIs(page, expected.get('consciousness_q3'));
    await page.close();
  });

  it('pressed on a physical keyboard answers two: typing ahead stays as it is', async () => {
    const page = await openProgram(shared.browser);
    await typeKeys(page, `${TO_MENU}${choose('consciousness')}2\r\r`);
    // The second question answered with a bare ENTER, which counts as 1.
    const heading = rowText(await readPage(page), 7).trim();
    assert.equal(heading, expected.get('consciousness_q3').cells[6].map((cell) => cell.ch).join('').trim());
    await page.close();
  });
});
