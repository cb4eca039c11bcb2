// Answering by touch, still in two steps, with the real taps of an emulated phone (Chromium): a
// tap on an option, in the reading layout upright or on its row of the grid in landscape, puts
// its number in the answer field in place of what was typed and changes nothing else on the
// screen; only ENTER or "Ответить" answers.

import assert from 'node:assert/strict';
import { describe, it } from 'node:test';

import { openProgram, sharedBrowser, waitUntilSettled } from './browser.mjs';
import { differences, readPage, typeKeys } from './page-screen.mjs';
import { PHONE_LANDSCAPE, PHONE_UPRIGHT, tapKeys } from './phone.mjs';
import { readExpectedScreens } from './screen-file.mjs';

const expected = await readExpectedScreens();
const QUESTION = expected.get('consciousness_q1');
// The question after it, reached by answering 2.
const NEXT = expected.get('consciousness_q2');
assert.equal(NEXT.keys, `${QUESTION.keys}2\r`);

const openOn = (browser, viewport) =>
  openProgram(browser, (page) =>
    page.emulate({ viewport: { ...viewport, isMobile: true, hasTouch: true }, userAgent: 'Mozilla/5.0 (Linux; Android 14; Phone) Mobile' }),
  );

// The question as it shows with `typed` in its answer field and the cursor after it.
function questionWith(typed) {
  const { row, column } = QUESTION.cursor;
  const cells = QUESTION.cells.map((cells) => cells.map((cell) => ({ ...cell })));
  [...typed].forEach((ch, i) => (cells[row - 1][column - 1 + i].ch = ch));
  return { ...QUESTION, cells, cursor: { ...QUESTION.cursor, column: column + typed.length } };
}

async function assertShows(page, screen, what) {
  await waitUntilSettled(page);
  const found = differences(await readPage(page), screen);
  assert.deepEqual(found, [], `${what}:\n${found.join('\n')}`);
}

const typedNow = (page) => page.evaluate(() => window.veldoran.outline().typed);

describe('choosing an option by touch', () => {
  const shared = sharedBrowser();

  it('upright: a tap on its row types its number in place of the answer, and shows it chosen', async () => {
    const page = await openOn(shared.browser, PHONE_UPRIGHT);
    await typeKeys(page, QUESTION.keys);
    const row = async (option) => page.$(`#screen-text .option[data-option="${option}"]`);
    const pressed = () => page.$$eval('#screen-text .option', (rows) => rows.map((r) => r.getAttribute('aria-pressed')));
    await tapKeys(page, '3');
    for (const [option, typed] of [[1, '1'], [4, '4'], [4, '4']]) {
      await (await row(option)).tap();
      await page.waitForFunction((want) => window.veldoran.outline().typed === want, { timeout: 10000 }, typed);
      await assertShows(page, questionWith(typed), `after tapping option ${option}`);
      assert.deepEqual(await pressed(), ['1', '2', '3', '4'].map((n) => String(n === typed)));
    }
    await (await row(2)).tap();
    await page.waitForFunction(() => window.veldoran.outline().typed === '2', { timeout: 10000 });
    await (await page.$('#screen-text .answer')).tap();
    await assertShows(page, NEXT, 'after "Ответить"');
    assert.equal(await page.$eval('#screen-text .answer', (button) => button.hidden), true, 'nothing typed: no "Ответить"');
    await page.close();
  });

  it('landscape: a tap on an option\'s row of the grid chooses it; elsewhere it does nothing', async () => {
    const page = await openOn(shared.browser, PHONE_LANDSCAPE);
    await typeKeys(page, QUESTION.keys);
    assert.equal(await page.evaluate(() => document.documentElement.dataset.view), 'grid');
    const grid = await (await page.$('#grid canvas')).boundingBox();
    const tapRow = (row) => page.touchscreen.tap(grid.x + grid.width / 2, grid.y + ((row - 0.5) * grid.height) / 25);
    // The heading's row, a blank row between options, and the prompt's row.
    for (const row of [7, 10, 22]) {
      await tapRow(row);
      await waitUntilSettled(page);
      assert.equal(await typedNow(page), '', `row ${row}`);
    }
    await assertShows(page, QUESTION, 'after taps beside the options');
    await tapRow(11);
    await page.waitForFunction(() => window.veldoran.outline().typed === '2', { timeout: 10000 });
    await assertShows(page, questionWith('2'), 'after tapping row 11, option 2');
    await tapKeys(page, '\r');
    await assertShows(page, NEXT, 'after ENTER');
    await page.close();
  });
});
