// Browser zoom on a 1366 × 768 window, 100 % to 400 %: the whole grid stays in view, its cells
// are whole device pixels and never get smaller as the zoom grows, and the page's buttons can
// still be reached. Zoom gives the page a higher device pixel ratio and fewer CSS pixels, as a
// Chromium started at that scale factor with the window's CSS size does.

import { test } from 'node:test';
import assert from 'node:assert/strict';

import { launchBrowser, pageUrl, waitUntilSettled } from './browser.mjs';
import { choose, TO_MENU } from './menu.mjs';
import { typeKeys } from './page-screen.mjs';

const WINDOW = { width: 1366, height: 768 };
const ZOOMS = [1, 1.1, 1.25, 1.5, 1.75, 2, 2.5, 3, 4];

async function atZoom(zoom) {
  const browser = await launchBrowser({ scale: zoom });
  try {
    const page = await browser.newPage();
    await page.setViewport({
      width: Math.round(WINDOW.width / zoom),
      height: Math.round(WINDOW.height / zoom),
      deviceScaleFactor: 0,
    });
    await page.goto(pageUrl());
    await waitUntilSettled(page);
    // The end brings the restart button, and with it a wider panel.
    await typeKeys(page, TO_MENU + choose('exit'));
    await page.waitForFunction(() => !window.veldoran.state.running);
    return await page.evaluate(() => {
      // The end scrolls the page to "Начать заново" itself; the grid is whole at the page's top.
      const restart = document.getElementById('restart');
      const reached = restart.getBoundingClientRect();
      document.body.scrollTo(0, 0);
      const canvas = document.querySelector('#grid canvas');
      const { left, top, right, bottom } = canvas.getBoundingClientRect();
      return {
        ratio: devicePixelRatio,
        view: { width: innerWidth, height: innerHeight },
        grid: { left, top, right, bottom },
        backing: { width: canvas.width, height: canvas.height },
        // Scrolled to by whole device pixels: a fraction of a pixel is not out of view.
        restartInView: reached.top >= -0.5 && reached.bottom <= innerHeight + 0.5,
      };
    });
  } finally {
    await browser.close();
  }
}

test('zooming in keeps the whole grid in view and never shrinks its cells', async () => {
  let last = null;
  for (const zoom of ZOOMS) {
    const shown = await atZoom(zoom);
    const at = `at ${zoom * 100} %`;
    const cell = { width: shown.backing.width / 80, height: shown.backing.height / 25 };
    assert.ok(Number.isInteger(cell.width) && Number.isInteger(cell.height), `cells ${JSON.stringify(cell)} ${at}`);
    const { grid, view } = shown;
    assert.ok(grid.left >= 0 && grid.top >= 0 && grid.right <= view.width + 0.01 && grid.bottom <= view.height + 0.01,
      `the grid ${JSON.stringify(grid)} in the view ${JSON.stringify(view)} ${at}`);
    assert.ok(Math.abs((grid.right - grid.left) * shown.ratio - shown.backing.width) < 0.05, `CSS width ${at}`);
    if (last) assert.ok(cell.width >= last.width && cell.height >= last.height, `cells ${JSON.stringify(cell)} ${at}, ${JSON.stringify(last)} before`);
    assert.ok(shown.restartInView, `"Начать заново" in view at the end ${at}`);
    last = cell;
  }
});
