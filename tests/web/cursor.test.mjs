// The underline cursor on the painted grid: it blinks at the cell where typing goes, stays
// steady when the system asks for reduced motion, and is gone once the program has ended.

import { test } from 'node:test';
import assert from 'node:assert/strict';

import { openProgram, sharedBrowser } from './browser.mjs';
import { choose, TO_MENU } from './menu.mjs';
import { typeKeys } from './page-screen.mjs';

const shared = sharedBrowser();

async function open(reducedMotion) {
  const page = await openProgram(shared.browser, (fresh) =>
    fresh.emulateMediaFeatures([{ name: 'prefers-reduced-motion', value: reducedMotion ? 'reduce' : 'no-preference' }]),
  );
  // The bottom pixel row of the cursor's cell, where the underline is, as painted.
  await page.evaluate(() => {
    window.cursorRow = () => {
      const canvas = document.querySelector('#grid canvas');
      const [row, column] = window.veldoran.screen().cursor;
      const width = canvas.width / 80;
      const height = canvas.height / 25;
      const pixels = canvas.getContext('2d').getImageData((column - 1) * width, row * height - 1, width, 1).data;
      return Array.from(pixels).join();
    };
  });
  return page;
}

// Frames counted, each compared with the first: about two blink periods at 60 frames a second.
const FRAMES = 72;

test('the cursor blinks where typing goes', async () => {
  const page = await open(false);
  const first = await page.evaluate(() => window.cursorRow());
  await page.waitForFunction((seen) => window.cursorRow() !== seen, { polling: 'raf', timeout: 10000 }, first);
  await page.close();
});

test('with reduced motion the cursor stays, and after the end it is gone', async () => {
  const page = await open(true);
  const changes = await page.evaluate(
    (frames) =>
      new Promise((resolve) => {
        const first = window.cursorRow();
        let left = frames;
        let changed = 0;
        const look = () => {
          if (window.cursorRow() !== first) changed++;
          if (--left === 0) resolve({ changed, first });
          else requestAnimationFrame(look);
        };
        requestAnimationFrame(look);
      }),
    FRAMES,
  );
  assert.equal(changes.changed, 0, 'steady for two blink periods');
  const [r, g, b] = changes.first.split(',').map(Number);
  assert.ok(r > 0 || g > 0 || b > 0, 'the underline is there');
  await typeKeys(page, TO_MENU + choose('exit'));
  await page.waitForFunction(() => !window.veldoran.state.running);
  const gone = await page.evaluate(() => {
    const [row, column] = window.veldoran.screen().cursor;
    const background = window.veldoran.screen().rows[row - 1][column - 1][2];
    return { row: window.cursorRow(), background };
  });
  const values = gone.row.split(',').map(Number);
  // The cell's bottom row is all its background (black here: the menu's prompt line).
  assert.equal(gone.background, 0);
  assert.ok(values.every((value, i) => i % 4 === 3 || value === 0), `the underline is gone: ${gone.row.slice(0, 40)}`);
  await page.close();
});
