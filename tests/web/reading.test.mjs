// The reading layout on an upright phone (412 × 915): every expected screen shown as page text
// that holds every word the grid shows, in reading order, at 16 CSS px or more and nothing
// wider than the window; the consciousness scale answered to its verdict by choosing options and
// "Ответить" alone; and "Экран как на ПК" bringing the grid back. In the engine VELDORAN_ENGINE
// names (Chromium when unset).

import { after, describe, test } from 'node:test';
import assert from 'node:assert/strict';

import { sharedBrowser, waitUntilSettled } from './browser.mjs';
import { launchEngine, openProgramIn } from './engines.mjs';
import { choose, TO_MENU } from './menu.mjs';
import { assertScreenIs, typeKeys } from './page-screen.mjs';
import { PHONE_UPRIGHT } from './phone.mjs';
import { readExpectedScreens } from './screen-file.mjs';
import { firstMissing, wordBlocks } from './screen-words.mjs';

const expected = await readExpectedScreens();
// Sorted by their keys, a file whose keys extend the previous file's goes on in the same page.
const screens = [...expected.values()].sort((a, b) => (a.keys < b.keys ? -1 : 1));

// The text as it shows, and what could make it hard to read: the smallest font of any text in
// it, and anything reaching past the window's edges.
const readingShown = (page) =>
  page.evaluate(() => {
    const text = document.getElementById('screen-text');
    const shown = [...text.querySelectorAll('*')].filter((element) => element.getClientRects().length > 0);
    const withText = shown.filter((element) => [...element.childNodes].some((node) => node.nodeType === 3 && node.textContent.trim()));
    const rects = [text, ...shown].map((element) => element.getBoundingClientRect());
    return {
      view: document.documentElement.dataset.view,
      gridShown: document.querySelector('#grid canvas').getClientRects().length > 0,
      text: text.innerText,
      smallestFont: Math.min(...withText.map((element) => parseFloat(getComputedStyle(element).fontSize))),
      left: Math.min(...rects.map((rect) => rect.left)),
      right: Math.max(...rects.map((rect) => rect.right)),
      scrolls: text.scrollWidth > text.clientWidth || document.documentElement.scrollWidth > innerWidth,
      width: innerWidth,
    };
  });

// Fails unless the reading layout shows `screen` whole and readable.
async function assertReadable(page, screen) {
  await waitUntilSettled(page);
  const shown = await readingShown(page);
  assert.equal(shown.view, 'reading', 'the reading layout shows upright');
  assert.ok(!shown.gridShown, 'the grid gives way to it');
  for (const block of wordBlocks(screen)) {
    const missing = firstMissing(shown.text, block.words);
    assert.equal(missing, null, `${screen.name}: "${missing?.word}" is not there after "${missing?.after}"\n${shown.text}`);
  }
  assert.ok(shown.smallestFont >= 16, `${screen.name}: text at ${shown.smallestFont} px`);
  assert.ok(shown.left >= 0 && shown.right <= shown.width && !shown.scrolls, `${screen.name}: ${JSON.stringify(shown)}`);
}

// Chooses option `number` as a tap does (a click on its row), then waits for the answer field.
async function tapOption(page, number) {
  await page.evaluate((option) => document.querySelector(`#screen-text .option[data-option="${option}"]`).click(), number);
  await page.waitForFunction((option) => window.veldoran.outline().typed === String(option), { timeout: 10000 }, number);
  await waitUntilSettled(page);
}

const answerShown = (page) =>
  page.evaluate(() => {
    const button = document.querySelector('#screen-text .answer');
    return button !== null && button.getClientRects().length > 0;
  });

const shared = sharedBrowser(launchEngine);

describe('the reading layout on an upright phone', () => {
  let page = null;
  let typed = '';

  after(async () => {
    await page?.close();
  });

  for (const screen of screens) {
    test(`${screen.name}: every word, in order, readable`, async () => {
      if (page === null || !screen.keys.startsWith(typed)) {
        await page?.close();
        page = await openProgramIn(shared.browser, PHONE_UPRIGHT);
        typed = '';
      }
      await typeKeys(page, screen.keys.slice(typed.length));
      typed = screen.keys;
      await assertReadable(page, screen);
    });
  }
});

test('the consciousness scale answered to its verdict by choosing options and "Ответить" alone', async () => {
  const verdict = expected.get('consciousness_verdict_coma');
  const page = await openProgramIn(shared.browser, PHONE_UPRIGHT);
  // The start screen lists no options: its answer is typed.
  await typeKeys(page, TO_MENU);
  // The menu's item, then the answers the verdict's keys give.
  const answers = verdict.keys.slice(TO_MENU.length).split('\r').filter(Boolean).map(Number);
  assert.equal(`${answers[0]}\r`, choose('consciousness'));
  for (const answer of answers) {
    assert.ok(!(await answerShown(page)), '"Ответить" waits for an answer');
    await tapOption(page, answer);
    assert.ok(await answerShown(page), '"Ответить" offered once an answer is typed');
    await page.evaluate(() => document.querySelector('#screen-text .answer').click());
    await waitUntilSettled(page);
  }
  await assertScreenIs(page, verdict);
  await assertReadable(page, verdict);
  await page.close();
});

test('"Экран как на ПК" shows the grid upright, and switched off the text again', async () => {
  const page = await openProgramIn(shared.browser, PHONE_UPRIGHT);
  const pcScreen = (action) =>
    page.evaluate((what) => {
      const button = [...document.querySelectorAll('#panel button')].find((b) => b.textContent === 'Экран как на ПК');
      if (what === 'press') button.click();
      return { pressed: button.getAttribute('aria-pressed'), view: document.documentElement.dataset.view, shown: button.getClientRects().length > 0 };
    }, action);
  assert.deepEqual(await pcScreen('look'), { pressed: 'false', view: 'reading', shown: true });
  assert.deepEqual(await pcScreen('press'), { pressed: 'true', view: 'grid', shown: true });
  await typeKeys(page, TO_MENU);
  await assertScreenIs(page, expected.get('menu_first'));
  assert.deepEqual(await pcScreen('press'), { pressed: 'false', view: 'reading', shown: true });
  await assertReadable(page, expected.get('menu_first'));
  await page.close();
});
