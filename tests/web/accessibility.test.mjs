// The page without sight and without a mouse: what the live region says after each screen and
// each typed key, and the page's buttons reached with Tab and pressed with Enter or Space while
// the program sees none of those keys.
import assert from 'node:assert/strict';
import { describe, it } from 'node:test';

import { openProgram, sharedBrowser } from './browser.mjs';
import { choose, TO_MENU } from './menu.mjs';
import { assertScreenIs, typeKeys } from './page-screen.mjs';
import { readScreenFiles, SCREEN_FOLDER } from './screen-file.mjs';
import { meaningfulRows } from '../../web/src/screen-mirror.js';

const screens = await readScreenFiles(SCREEN_FOLDER);
const expected = new Map(screens.map((screen) => [screen.name, screen]));
const rowsOf = (screen) => meaningfulRows(screen.cells.map((cells) => cells.map((cell) => cell.ch).join('')));

const liveRegion = (page) =>
  page.evaluate(() => {
    const region = document.querySelector('[aria-live="polite"]');
    return region ? [...region.children].map((line) => line.textContent) : null;
  });

// Waits until the live region says `lines`; if it never does, fails showing what it said.
async function assertSaid(page, lines, what) {
  try {
    await page.waitForFunction(
      (want) => {
        const region = document.querySelector('[aria-live="polite"]');
        const said = region ? [...region.children].map((line) => line.textContent) : [];
        return JSON.stringify(said) === JSON.stringify(want);
      },
      { timeout: 10000 },
      lines,
    );
  } catch {
    assert.deepEqual(await liveRegion(page), lines, what);
  }
}

const switchNamed = async (page, label) => (await page.$$(`xpath/.//button[text()=${JSON.stringify(label)}]`))[0];

// What has the focus: the grid, nothing, or a control by its text.
const focused = (page) =>
  page.evaluate(() => {
    const element = document.activeElement;
    if (!element || element === document.body) return 'nothing';
    return element.closest('#grid') ? 'grid' : element.textContent;
  });

// Presses Tab until `target` has the focus; fails if a whole round of the page never gets there.
async function tabTo(page, target) {
  const seen = [];
  for (let presses = 0; presses < 40; presses++) {
    await page.keyboard.press('Tab');
    const now = await focused(page);
    if (now === target) return;
    seen.push(now);
  }
  assert.fail(`Tab never reached ${target}; it went through ${seen.join(', ')}`);
}

const pressed = async (page, label) => (await switchNamed(page, label)).evaluate((button) => button.getAttribute('aria-pressed'));

describe('the page for a screen reader and the keyboard alone', () => {
  const shared = sharedBrowser();

  it("says each of the consciousness scale's screens, replacing what it said before", async () => {
    const page = await openProgram(shared.browser);
    assert.deepEqual(await liveRegion(page), null, 'quiet until the reader mode is on');
    const rows = await page.$$eval('#screen-text > *', (lines) => lines.map((line) => line.textContent));
    assert.equal(rows.length, 25, 'the rows are there to read all the same');
    assert.deepEqual(rows.filter(Boolean), rowsOf(expected.get('start')));
    await (await switchNamed(page, 'Чтение с экрана')).click();
    await assertSaid(page, rowsOf(expected.get('start')), 'the screen it was switched on at');

    // In the order of their keys each screen follows on from the one before, or from the menu
    // after a verdict.
    const path = screens
      .filter((screen) => screen.name.startsWith('consciousness_'))
      .sort((a, b) => (a.keys < b.keys ? -1 : 1));
    assert.ok(path.length >= 6, path.map((screen) => screen.name).join(', '));
    let typed = '';
    let last = null;
    for (const screen of path) {
      if (!screen.keys.startsWith(typed)) {
        assert.match(last.name, /verdict/, `${screen.name} does not follow on from ${last.name}`);
        // ENTER leads back to the menu, as TO_MENU did from the start screen.
        await typeKeys(page, '\r');
        typed = TO_MENU;
      }
      last = screen;
      await typeKeys(page, screen.keys.slice(typed.length));
      typed = screen.keys;
      await assertScreenIs(page, screen);
      await assertSaid(page, rowsOf(screen), `after ${screen.name}`);
    }
    await page.close();
  });

  it('says each character typed or erased on the answer line as it happens', async () => {
    const page = await openProgram(shared.browser);
    await (await switchNamed(page, 'Чтение с экрана')).click();
    await typeKeys(page, TO_MENU + choose('consciousness'));
    await assertSaid(page, rowsOf(expected.get('consciousness_q1')), 'the question');
    for (const [keys, said] of [
      ['3', ['3']],
      ['.', ['.']],
      ['\b', ['Стёрто: .']],
      ['\x1b', ['Стёрто: 3']],
    ]) {
      await typeKeys(page, keys);
      await assertSaid(page, said, `after ${JSON.stringify(keys)}`);
    }
    // Switched off, it stops; the rows stay.
    await (await switchNamed(page, 'Чтение с экрана')).click();
    await typeKeys(page, '4');
    assert.deepEqual(await liveRegion(page), null);
    assert.match(await page.$eval('#screen-text', (text) => text.textContent), /ENTER\? 4/);
    await page.close();
  });

  it('reaches each button with Tab; Enter and Space press it and the program sees neither', async () => {
    const page = await openProgram(shared.browser);
    // On a question a bare ENTER would answer 1 and a blank would show on the answer line.
    await typeKeys(page, TO_MENU + choose('consciousness'));
    await tabTo(page, 'Клавиатура');
    await page.keyboard.press('Enter');
    assert.equal(await pressed(page, 'Клавиатура'), 'true');
    assert.ok(await page.$eval('#panel .keypad', (keypad) => !keypad.hidden), 'the keypad shows');
    await page.keyboard.press(' ');
    assert.equal(await pressed(page, 'Клавиатура'), 'false');
    await tabTo(page, 'Чтение с экрана');
    await page.keyboard.press('Enter');
    assert.equal(await pressed(page, 'Чтение с экрана'), 'true');
    await assertScreenIs(page, expected.get('consciousness_q1'));

    // Back on the grid the keys are the program's again.
    await tabTo(page, 'grid');
    await typeKeys(page, '2\r2\r1\r');
    await assertScreenIs(page, expected.get('consciousness_verdict_stunning'));
    // The clipboard refuses, so the block shows for copying by hand; Esc closes it.
    await page.evaluate(() => {
      navigator.clipboard.writeText = () => Promise.reject(new DOMException('not allowed', 'NotAllowedError'));
    });
    await tabTo(page, 'Копировать протокол');
    await page.keyboard.press('Enter');
    await page.waitForSelector('dialog.protocol[open]');
    await page.keyboard.press('Escape');
    await page.waitForSelector('dialog.protocol:not([open])');
    await assertScreenIs(page, expected.get('consciousness_verdict_stunning'));

    await tabTo(page, 'grid');
    await typeKeys(page, `\r${choose('exit')}`);
    await page.waitForFunction(() => !window.veldoran.state.running, { timeout: 10000 });
    await tabTo(page, 'Начать заново');
    await page.keyboard.press('Enter');
    await page.waitForFunction(() => window.veldoran.state.runs === 2 && window.veldoran.state.running);
    await assertScreenIs(page, expected.get('start'));
    assert.equal(await focused(page), 'nothing', 'the restart button is gone; keys go to the new run');
    await page.close();
  });

  it('shows a focus ring on every control and labels everything in Russian', async () => {
    const page = await openProgram(shared.browser);
    const found = await page.evaluate(() => ({
      lang: document.documentElement.lang,
      title: document.title,
      labels: [...document.querySelectorAll('[aria-label]')].map((element) => element.getAttribute('aria-label')),
    }));
    assert.equal(found.lang, 'ru');
    assert.match(found.title, /[а-яё]{4}/);
    for (const label of found.labels) assert.match(label, /^[^A-Za-z]*[А-ЯЁа-яё][^A-Za-z]*$/, `label "${label}"`);
    for (const target of ['grid', 'Клавиатура', 'Чтение с экрана']) {
      await tabTo(page, target);
      const outline = await page.evaluate(() => {
        const style = getComputedStyle(document.activeElement);
        return { style: style.outlineStyle, width: parseFloat(style.outlineWidth) };
      });
      assert.ok(outline.style !== 'none' && outline.width >= 2, `${target}: ${JSON.stringify(outline)}`);
    }
    await page.close();
  });
});
