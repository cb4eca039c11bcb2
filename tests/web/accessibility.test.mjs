// The page without sight and without a mouse: what the live region says after each screen and
// each typed key, and the page's buttons reached with Tab and pressed with Enter or Space while
// the program sees none of those keys.
import assert from 'node:assert/strict';
import { describe, it } from 'node:test';

import { openProgram, sharedBrowser } from './browser.mjs';
import { choose, menuChoice, TO_MENU } from './menu.mjs';
import { assertScreenIs, typeKeys } from './page-screen.mjs';
import { readScreenFiles, SCREEN_FOLDER } from './screen-file.mjs';
import { firstMissing, linesCutMidWord, wordBlocks } from './screen-words.mjs';

const screens = await readScreenFiles(SCREEN_FOLDER);
const expected = new Map(screens.map((screen) => [screen.name, screen]));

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

const ENDED = 'Программа завершена';

// Waits until the live region has said `screen`: a verdict first, then every other word the grid
// shows, in order (its title and subtitle only `withHeader`), no line cut in the middle of a word.
async function assertHeard(page, screen, { withHeader }) {
  const [verdict, ...others] = wordBlocks(screen);
  const headerRows = { cells: screen.cells.map((cells, row) => (row < 3 ? cells : cells.map(() => ({ ch: ' ' })))) };
  const header = new Set(wordBlocks(headerRows).flatMap((block) => block.words));
  const around = others.at(-1) ?? verdict;
  const want = [verdict, ...others].map((block) => ({
    ...block,
    words: block === around && !withHeader ? block.words.filter((word) => !header.has(word)) : block.words,
  }));
  const heard = async () => (await liveRegion(page)) ?? [];
  const faults = async () => {
    const lines = await heard();
    const text = lines.join('\n');
    const found = [];
    for (const block of want) {
      const missing = firstMissing(text, block.words);
      if (missing) found.push(`"${missing.word}" missing after "${missing.after}"`);
    }
    const framed = want.find((block) => block.framed);
    if (/verdict/.test(screen.name) && framed && !lines[0]?.startsWith(framed.words[0])) found.push('the verdict is not said first');
    const cut = linesCutMidWord(lines, screen);
    if (cut.length) found.push(`cut mid-word: ${JSON.stringify(cut)}`);
    return found;
  };
  // The region is filled once the screen has settled: it is ready when it holds the words.
  await page
    .waitForFunction(
      (blocks) => {
        const region = document.querySelector('[aria-live="polite"]');
        const text = region ? [...region.children].map((line) => line.textContent).join('\n') : '';
        return blocks.every((words) => {
          let from = 0;
          return words.every((word) => {
            const at = text.indexOf(word, from);
            from = at + word.length;
            return at >= 0;
          });
        });
      },
      { timeout: 10000 },
      want.map((block) => block.words),
    )
    .catch(() => {});
  assert.deepEqual(await faults(), [], `${screen.name}: ${JSON.stringify(await heard())}`);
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

  it("says each of the consciousness scale's screens whole, its verdict first, and the end once", async () => {
    const page = await openProgram(shared.browser);
    assert.deepEqual(await liveRegion(page), null, 'quiet until the reader mode is on');
    const first = await page.evaluate(() => document.body.firstElementChild.textContent);
    assert.match(first, /«Чтение с экрана»/, 'the first thing a reader reaches says how to switch it on');
    await (await switchNamed(page, 'Чтение с экрана')).click();
    await assertHeard(page, expected.get('start'), { withHeader: true });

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
      const step = screen.keys.slice(typed.length);
      await typeKeys(page, step);
      await assertScreenIs(page, screen);
      // A consultation's first screen says its title; the screens after it do not repeat it.
      const fromMenu = typed === TO_MENU && step.split('\r').length === 2;
      await assertHeard(page, screen, { withHeader: fromMenu });
      typed = screen.keys;
    }

    // The menu, then the end: said once, and the menu not again with what was typed on it.
    await typeKeys(page, '\r');
    await assertHeard(page, expected.get('menu'), { withHeader: true });
    await page.evaluate(() => {
      window.said = [];
      const region = document.getElementById('screen-news');
      new MutationObserver(() => window.said.push([...region.children].map((line) => line.textContent))).observe(region, {
        childList: true,
      });
    });
    const exit = String(menuChoice('exit'));
    await typeKeys(page, exit);
    await assertSaid(page, [exit], 'the choice typed');
    await typeKeys(page, '\r');
    await page.waitForFunction(() => !window.veldoran.state.running, { timeout: 10000 });
    await assertSaid(page, [ENDED], 'at the end');
    const said = await page.evaluate(() => window.said.filter((lines) => lines.length > 0));
    assert.deepEqual(said.slice(-1), [[ENDED]]);
    assert.equal(said.flat().filter((line) => line === ENDED).length, 1, JSON.stringify(said));
    assert.deepEqual(said, [[exit], [ENDED]], 'the menu is not said again');
    await page.close();
  });

  it('says each character typed or erased on the answer line as it happens', async () => {
    const page = await openProgram(shared.browser);
    await (await switchNamed(page, 'Чтение с экрана')).click();
    await typeKeys(page, TO_MENU + choose('consciousness'));
    await assertHeard(page, expected.get('consciousness_q1'), { withHeader: true });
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
    // Pressed, a button gives the focus back to the grid.
    assert.equal(await focused(page), 'grid');
    await tabTo(page, 'Клавиатура');
    await page.keyboard.press(' ');
    assert.equal(await pressed(page, 'Клавиатура'), 'false');
    await tabTo(page, 'Чтение с экрана');
    await page.keyboard.press('Enter');
    assert.equal(await pressed(page, 'Чтение с экрана'), 'true');
    await assertScreenIs(page, expected.get('consciousness_q1'));

    // Back on the grid the keys are the program's again.
    assert.equal(await focused(page), 'grid');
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

    assert.equal(await focused(page), 'grid');
    await typeKeys(page, `\r${choose('exit')}`);
    await page.waitForFunction(() => !window.veldoran.state.running, { timeout: 10000 });
    await tabTo(page, 'Начать заново');
    await page.keyboard.press('Enter');
    await page.waitForFunction(() => window.veldoran.state.runs === 2 && window.veldoran.state.running);
    await assertScreenIs(page, expected.get('start'));
    assert.equal(await focused(page), 'grid', 'the restart button is gone; keys go to the new run');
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
