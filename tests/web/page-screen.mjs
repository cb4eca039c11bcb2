// What the page shows, read through its test hook, compared with a screen file, and the keys
// of a screen file typed as a user would.

import assert from 'node:assert/strict';

import { waitUntilSettled } from './browser.mjs';

// `window.veldoran.screen()`: rows of [character, foreground, background, blink] in PC colours,
// the cursor as [row, column, visible], the border's PC colour, and whether the program ended.
export async function readPage(page) {
  return page.evaluate(() => window.veldoran.screen());
}

// The differences between the page and a screen file, one line each; none when they agree.
export function differences(shown, expected, limit = 12) {
  const found = [];
  for (let row = 0; row < expected.cells.length; row++) {
    for (let column = 0; column < expected.cells[row].length; column++) {
      const { ch, fg, bg, blink } = expected.cells[row][column];
      const have = shown.rows[row][column];
      const want = [ch, fg, bg, blink];
      if (want.some((value, index) => have[index] !== value)) {
        found.push(
          `row ${row + 1} column ${column + 1}: shown ${JSON.stringify(have)}, expected ${JSON.stringify(want)}`,
        );
      }
    }
  }
  const { row, column, visible } = expected.cursor;
  const [shownRow, shownColumn, shownVisible] = shown.cursor;
  if (shownRow !== row || shownColumn !== column || shownVisible !== visible) {
    found.push(`cursor: shown ${JSON.stringify(shown.cursor)}, expected ${JSON.stringify([row, column, visible])}`);
  }
  if (shown.border !== expected.border) {
    found.push(`border: shown ${shown.border}, expected ${expected.border}`);
  }
  if (found.length > limit) found.splice(limit, found.length - limit, `... ${found.length - limit} more`);
  return found;
}

// Waits until the page has settled and fails, naming each difference, unless it shows `screen`.
export async function assertScreenIs(page, screen) {
  await waitUntilSettled(page);
  const found = differences(await readPage(page), screen);
  assert.deepEqual(found, [], `differs from ${screen.name}.screen:\n${found.join('\n')}`);
}

export function rowText(shown, row) {
  return shown.rows[row - 1].map(([ch]) => ch).join('');
}

// The escapes a screen file may use for keys, as puppeteer's key names.
const SPECIAL_KEYS = [
  ['\x1b[D', { key: 'ArrowLeft' }],
  ['\r', { key: 'Enter' }],
  ['\b', { key: 'Backspace' }],
  ['\x7f', { key: 'Backspace' }],
  ['\x1b', { key: 'Escape' }],
  ['\x03', { key: 'c', ctrl: true }],
];

// Types `keys` on the physical keyboard and waits until the screen has settled.
export async function typeKeys(page, keys) {
  for (let rest = keys; rest.length > 0; ) {
    const special = SPECIAL_KEYS.find(([text]) => rest.startsWith(text));
    if (special) {
      const [text, { key, ctrl }] = special;
      if (ctrl) await page.keyboard.down('Control');
      await page.keyboard.press(key);
      if (ctrl) await page.keyboard.up('Control');
      rest = rest.slice(text.length);
    } else {
      await page.keyboard.press(rest[0]);
      rest = rest.slice(1);
    }
  }
  await waitUntilSettled(page);
}
