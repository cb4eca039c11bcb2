// The start screen the page paints before the program runs is the program's own: the build
// recorded it from the program, and here it is compared, cell for cell with the cursor and the
// border, with the screen the program shows at its first prompt. In the engine VELDORAN_ENGINE
// names (Chromium when unset).
import assert from 'node:assert/strict';
import { test } from 'node:test';

import { sharedBrowser } from './browser.mjs';
import { launchEngine, openProgramIn } from './engines.mjs';
import { readPage } from './page-screen.mjs';

const shared = sharedBrowser(launchEngine);

test('the start screen carried in the page is the one the program shows first', async () => {
  const page = await openProgramIn(shared.browser);
  const carried = await page.evaluate(() => window.veldoran.startScreen());
  const shown = await readPage(page);
  assert.deepEqual(carried.cursor, shown.cursor, 'the cursor');
  assert.equal(carried.border, shown.border, 'the border');
  for (let row = 0; row < shown.rows.length; row++) {
    assert.deepEqual(carried.rows[row], shown.rows[row], `row ${row + 1}`);
  }
  await page.close();
});
