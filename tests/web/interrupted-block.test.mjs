// A break typed with the last answer of a consultation: the page delivers the block cut off,
// line for line as the terminal program writes it for the same keys (tests/e2e/interrupted_block.sh
// reads the same expected block).
import assert from 'node:assert/strict';
import { readFile } from 'node:fs/promises';
import { test } from 'node:test';

import { openProgram, sharedBrowser } from './browser.mjs';
import { choose, TO_MENU } from './menu.mjs';
import { typeKeys } from './page-screen.mjs';

const EXPECTED = new URL('../protocol/interrupted_walk.block', import.meta.url);
// Consciousness scale: 2 and 4, then the break while 1 is typed at question 3.
const WALK = `${TO_MENU}${choose('consciousness')}2\r4\r\x031\r`;

const shared = sharedBrowser();

test('the break at the last answer delivers the interrupted block', async () => {
  const page = await openProgram(shared.browser, (fresh) =>
    fresh.evaluateOnNewDocument(() => {
      window.clipboardWrites = [];
      navigator.clipboard.writeText = async (text) => {
        window.clipboardWrites.push(text);
      };
    }),
  );
  await typeKeys(page, WALK);
  await page.waitForFunction(() => !window.veldoran.state.running, { timeout: 10000 });
  assert.equal((await page.evaluate(() => window.veldoran.state)).status, 0);
  await page.click('.protocol-copy');
  await page.waitForFunction(() => window.clipboardWrites.length === 1);
  const [block] = await page.evaluate(() => window.clipboardWrites);
  // The two time lines and the build's own name stand apart; every line after them is the same.
  const expected = await readFile(EXPECTED, 'utf8');
  const tail = (text) => text.split('\n').slice(3).join('\n');
  assert.equal(tail(block), tail(expected));
  assert.match(block.split('\n')[0], /^Дата и время: /);
  await page.close();
});
