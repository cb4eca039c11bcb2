// The glyph widths the terminal's renderer spaces its rows by, measured together for a screen,
// are the widths xterm.js measures one glyph at a time: at the size the page opens at and after
// the font size changes.

import { after, before, describe, test } from 'node:test';
import assert from 'node:assert/strict';

import { launchBrowser, openProgram, waitUntilSettled } from './browser.mjs';

let browser;
let page;

before(async () => {
  browser = await launchBrowser();
  page = await openProgram(browser);
});
after(async () => {
  await browser?.close();
});

// For each character on the screen, the renderer's width and xterm.js's own measurement where
// they differ; and whether the renderer measures screens together at all.
const compareWidths = () =>
  page.evaluate(() => {
    const { terminal } = window.veldoran;
    const cache = terminal._core._renderService._renderer.value._widthCache;
    const ownMeasure = Object.getPrototypeOf(cache)._measure;
    const buffer = terminal.buffer.active;
    const characters = new Set();
    for (let row = 0; row < buffer.length; row++) {
      for (const character of buffer.getLine(row).translateToString()) characters.add(character);
    }
    const differing = [];
    for (const character of characters) {
      const used = cache.get(character, false, false);
      const own = ownMeasure.call(cache, character, 0);
      if (used !== own) differing.push(`${character}: ${used} instead of ${own}`);
    }
    return { together: cache._measure !== ownMeasure, count: characters.size, differing };
  });

describe('glyph widths', () => {
  test('the start screen is measured together, to the widths xterm.js measures', async () => {
    const { together, count, differing } = await compareWidths();
    assert.ok(together, 'the renderer measures one glyph at a time');
    assert.ok(count > 20, `only ${count} characters on the start screen`);
    assert.deepEqual(differing, []);
  });

  test('after a change of font size the widths are measured again', async () => {
    const before = await compareWidths();
    await page.evaluate(() => {
      const { terminal } = window.veldoran;
      terminal.options.fontSize = terminal.options.fontSize * 2 + 3;
    });
    await waitUntilSettled(page);
    const { differing } = await compareWidths();
    assert.equal(before.differing.length, 0);
    assert.deepEqual(differing, []);
  });
});
