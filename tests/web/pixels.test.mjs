// Screenshots of the grid at the device scale factors of common laptops and phones: no seam in a
// blue area, no strip of another colour at the grid's edges, and the frames' lines unbroken from
// end to end. In the engine VELDORAN_ENGINE names (Chromium when unset).

import { describe, test } from 'node:test';
import assert from 'node:assert/strict';

import { sharedBrowser } from './browser.mjs';
import { launchEngine, openProgramIn } from './engines.mjs';
import { choose, TO_MENU } from './menu.mjs';
import { readPage, typeKeys } from './page-screen.mjs';
import { decodePng } from './support/png.mjs';

// The PC colours the checks need, written out on their own so that a wrong palette shows.
const BLUE = [0x00, 0x00, 0xaa];
const COLOURS = {
  0: [0, 0, 0],
  1: BLUE,
  7: [0xaa, 0xaa, 0xaa],
  14: [0xff, 0xff, 0x55],
  15: [0xff, 0xff, 0xff],
};
// Screenshots taken of one screen before a fault counts.
const SHOTS = 4;
// A pixel this close to a colour, channel by channel, is that colour.
const TOLERANCE = 6;

const SCALES = [1, 1.25, 1.5, 2, 2.625, 3];
const VIEWS = [
  ...SCALES.flatMap((deviceScaleFactor) => [
    { name: 'desktop', width: 1366, height: 768, deviceScaleFactor },
    { name: 'phone', width: 844, height: 390, deviceScaleFactor },
  ]),
  { name: 'tablet', width: 1024, height: 768, deviceScaleFactor: 2 },
  { name: 'desktop', width: 1600, height: 900, deviceScaleFactor: 1 },
];
// The screens shot, each reached from the one before: the menu drawn again (blue all over, a
// double frame), a question (single rules), a verdict (a double frame inside).
const SCREENS = [
  { name: 'the menu', keys: TO_MENU + choose('again') },
  { name: 'a question', keys: '2\r' },
  { name: 'a verdict', keys: '2\r2\r1\r' },
];

const near = (pixel, colour) => pixel.every((value, i) => Math.abs(value - colour[i]) <= TOLERANCE);
const closer = (pixel, a, b) => {
  const distance = (colour) => pixel.reduce((sum, value, i) => sum + (value - colour[i]) ** 2, 0);
  return distance(a) < distance(b);
};

// The grid's place in the screenshot, in the screenshot's pixels, and its cell size.
async function gridIn(page, image) {
  const box = await page.evaluate(() => {
    const canvas = document.querySelector('#grid canvas');
    const { left, top, width, height } = canvas.getBoundingClientRect();
    return { left, top, width, height, backing: [canvas.width, canvas.height], ratio: devicePixelRatio, view: innerWidth };
  });
  // A window of a fractional width in device pixels gives a screenshot one pixel wider.
  const inDevicePixels = Math.abs(image.width - box.view * box.ratio) < 1;
  const at = (css) => Math.round(css * box.ratio);
  return { ...box, x: at(box.left), y: at(box.top), cellWidth: box.backing[0] / 80, cellHeight: box.backing[1] / 25, inDevicePixels };
}

// Every fault found in one screenshot, one line each.
function faults(image, grid, shown) {
  const found = [];
  const { x, y, cellWidth: w, cellHeight: h } = grid;
  const [cursorRow, cursorColumn] = shown.cursor;

  // Blank blue cells are the blue in every pixel: a seam between rows or columns would show.
  for (let row = 0; row < 25; row++) {
    for (let column = 0; column < 80; column++) {
      const [ch, , bg] = shown.rows[row][column];
      if (ch !== ' ' || bg !== 1 || (row + 1 === cursorRow && column + 1 === cursorColumn)) continue;
      for (let py = 0; py < h; py++) {
        for (let px = 0; px < w; px++) {
          const pixel = image.pixel(x + column * w + px, y + row * h + py);
          if (!near(pixel, BLUE)) {
            found.push(`row ${row + 1} column ${column + 1}, pixel ${px},${py}: ${pixel} in the blue`);
            px = w;
            py = h;
          }
        }
      }
    }
  }

  // The border colour meets the grid on every side: no strip of another colour.
  const border = COLOURS[shown.border];
  const ring = [];
  for (let px = x; px < x + 80 * w; px++) ring.push([px, y - 1], [px, y + 25 * h]);
  for (let py = y; py < y + 25 * h; py++) ring.push([x - 1, py], [x + 80 * w, py]);
  const strip = ring.filter(
    ([px, py]) => px >= 0 && py >= 0 && px < image.width && py < image.height && !near(image.pixel(px, py), border),
  );
  if (strip.length > 0) found.push(`${strip.length} pixels around the grid not the border colour, first at ${strip[0]}`);

  // Runs of line characters: a double line has two pixel lines, a single one, running through
  // every pixel of the run.
  const runs = [];
  for (const [chars, vertical] of [['║│', true], ['═─', false]]) {
    const [outer, inner] = vertical ? [80, 25] : [25, 80];
    for (let a = 0; a < outer; a++) {
      let start = null;
      for (let b = 0; b <= inner; b++) {
        const [row, column] = vertical ? [b, a] : [a, b];
        const ch = b < inner ? shown.rows[row][column][0] : '';
        const same = start !== null && ch === shown.rows[vertical ? start : a][vertical ? a : start][0];
        if (same) continue;
        if (start !== null && b - start >= 2) runs.push({ vertical, a, start, end: b });
        start = chars.includes(ch) ? b : null;
      }
    }
  }
  for (const { vertical, a, start, end } of runs) {
    const [row, column] = vertical ? [start, a] : [a, start];
    const [ch, fg, bg] = shown.rows[row][column];
    const [across, along] = vertical ? [w, h] : [h, w];
    let lines = 0;
    for (let t = 0; t < across; t++) {
      let whole = true;
      for (let s = start * along; s < end * along && whole; s++) {
        const pixel = vertical
          ? image.pixel(x + a * w + t, y + s)
          : image.pixel(x + s, y + a * h + t);
        whole = closer(pixel, COLOURS[fg], COLOURS[bg]);
      }
      if (whole) lines++;
    }
    const needed = '║═'.includes(ch) ? 2 : 1;
    if (lines < needed) {
      found.push(`${ch} from row ${row + 1} column ${column + 1}, ${end - start} cells ${vertical ? 'down' : 'across'}: broken`);
    }
  }
  if (runs.length === 0) found.push('no lines found to check');
  return found;
}

describe('the grid in whole device pixels', () => {
  const shared = sharedBrowser(launchEngine);

  for (const view of VIEWS) {
    const label = `${view.name} ${view.width}×${view.height} at ${view.deviceScaleFactor}×`;
    test(label, async (t) => {
      if (!shared.browser.takesScale(view.deviceScaleFactor)) {
        t.skip(`${shared.browser.name} takes no device scale factor ${view.deviceScaleFactor}`);
        return;
      }
      const page = await openProgramIn(shared.browser, view);
      for (const screen of SCREENS) {
        await typeKeys(page, screen.keys);
        const shown = await readPage(page);
        // The grid is painted as the program shows it, the window shows it at one of the next
        // frames: a screenshot may still catch the last screen. A fault in the painting stays.
        let found = [];
        for (let attempt = 0; attempt < SHOTS; attempt++) {
          await page.evaluate(() => new Promise((resolve) => requestAnimationFrame(() => requestAnimationFrame(() => resolve(true)))));
          const image = decodePng(await page.screenshot());
          const grid = await gridIn(page, image);
          assert.ok(grid.inDevicePixels, `a screenshot ${image.width} pixels wide at ${grid.ratio}`);
          assert.ok(Number.isInteger(grid.cellWidth) && Number.isInteger(grid.cellHeight), `cells ${grid.cellWidth}×${grid.cellHeight}`);
          assert.ok(Math.abs(grid.width * grid.ratio - grid.backing[0]) < 0.05, `${grid.width} CSS px wide for ${grid.backing[0]}`);
          assert.ok(Math.abs(grid.height * grid.ratio - grid.backing[1]) < 0.05, `${grid.height} CSS px high for ${grid.backing[1]}`);
          found = faults(image, grid, shown);
          if (found.length === 0) break;
        }
        assert.deepEqual(found.slice(0, 8), [], `${screen.name}, ${label}:\n${found.slice(0, 8).join('\n')}`);
      }
      await page.close();
    });
  }
});
