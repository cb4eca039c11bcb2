// Leaving the page (a reload, a back swipe) asks first while a consultation is under way, and
// nowhere else; the tab's title says what the page is.
import assert from 'node:assert/strict';
import { describe, it } from 'node:test';

import { openProgram, sharedBrowser } from './browser.mjs';
import { choose, TO_MENU } from './menu.mjs';
import { readPage, typeKeys } from './page-screen.mjs';

// Reloads the page as a user would; 'asked' when the page asked first (the question is then
// answered "stay"), 'left' when it simply reloaded.
async function reload(page) {
  const asked = new Promise((resolve) =>
    page.once('dialog', async (dialog) => {
      resolve(dialog.type() === 'beforeunload' ? 'asked' : `a ${dialog.type()} dialog`);
      await dialog.dismiss();
    }),
  );
  const left = page.waitForNavigation({ waitUntil: 'load' }).then(
    () => 'left',
    () => 'neither',
  );
  await page.evaluate(() => setTimeout(() => location.reload(), 0));
  return Promise.race([asked, left]);
}

describe('leaving the page', () => {
  const shared = sharedBrowser();

  const cases = [
    { at: 'the start screen', keys: '9\b', asks: false },
    { at: 'the menu', keys: TO_MENU, asks: false },
    { at: 'an introduction screen', keys: TO_MENU + choose('profile'), asks: true },
    { at: 'a question, half answered', keys: `${TO_MENU}${choose('consciousness')}2\r3`, asks: true },
    // The consultation is complete and its protocol block ready to copy.
    { at: 'a verdict', keys: `${TO_MENU}${choose('consciousness')}2\r2\r1\r`, asks: false },
    { at: 'the menu, a consultation left half way', keys: `${TO_MENU}${choose('stroke')}\r3\r`, asks: false },
    { at: 'the end', keys: TO_MENU + choose('exit'), asks: false },
  ];
  for (const { at, keys, asks } of cases) {
    it(`${asks ? 'asks' : 'does not ask'} at ${at}`, async () => {
      const page = await openProgram(shared.browser);
      // Keys, as a user's, also let the page ask at all.
      await typeKeys(page, keys);
      const before = await readPage(page);
      assert.equal(await reload(page), asks ? 'asked' : 'left');
      if (asks) {
        assert.deepEqual(await readPage(page), before, 'staying keeps the consultation as it was');
        assert.equal(await page.evaluate(() => window.veldoran.state.runs), 1);
      }
      await page.close();
    });
  }

  it('names the page in Russian in its tab', async () => {
    const page = await openProgram(shared.browser);
    assert.match(await page.title(), /^VELDORAN — [а-яё ]*неотложн[а-яё ]+$/);
    await page.close();
  });
});
