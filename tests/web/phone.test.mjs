// The page on an emulated phone: the grid fits beside the keypad, the hint shows upright, taps
// bring up no soft keyboard, the screen-reader switch works, and the menu chime that reaches
// Web Audio is the ideal one.
import assert from 'node:assert/strict';
import { describe, it } from 'node:test';

import { openProgram, sharedBrowser, waitUntilSettled } from './browser.mjs';
import { MENU_TITLE, TO_MENU } from './menu.mjs';
import { differences, readPage, rowText } from './page-screen.mjs';
import { asPhone, PHONE_LANDSCAPE, PHONE_PORTRAIT, tapKeys } from './phone.mjs';
import { readScreenFiles, SCREEN_FOLDER } from './screen-file.mjs';
import { heardTones, installAudioRecorder } from './support/audio-record.mjs';

// A consultation to its verdict: the files on its way, each reached by the keys before it.
const VERDICT = 'consciousness_verdict_stunning';

const UNIT = 1 / (18.2 * 32);

async function openOn(browser, viewport, { recordAudio = false } = {}) {
  return openProgram(browser, async (page) => {
    await asPhone(viewport)(page);
    if (recordAudio) await page.evaluateOnNewDocument(installAudioRecorder);
  });
}

const boxes = (page) =>
  page.evaluate(() => {
    const box = (element) => {
      if (!element || element.hidden) return null;
      const { left, top, right, bottom } = element.getBoundingClientRect();
      return { left, top, right, bottom };
    };
    return {
      view: { left: 0, top: 0, right: innerWidth, bottom: innerHeight },
      grid: box(document.querySelector('#grid canvas')),
      keypad: box(document.querySelector('#panel .keypad')),
      hint: box(document.getElementById('turn-hint')),
      keys: [...document.querySelectorAll('#panel .keypad button')].map(box),
      scroll: { width: document.documentElement.scrollWidth, height: document.documentElement.scrollHeight },
    };
  });

const overlap = (a, b) => a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
const inside = (a, b) => a.left >= b.left && a.top >= b.top && a.right <= b.right && a.bottom <= b.bottom;

describe('the page on a phone', () => {
  const shared = sharedBrowser();

  it('answers a consultation to its verdict through the keypad alone, as the expected screens show', async () => {
    const screens = await readScreenFiles(SCREEN_FOLDER);
    const verdict = screens.find((screen) => screen.name === VERDICT);
    assert.ok(verdict, `${VERDICT}.screen in ${SCREEN_FOLDER}`);
    const onTheWay = screens
      .filter((screen) => verdict.keys.startsWith(screen.keys))
      .sort((a, b) => a.keys.length - b.keys.length);
    assert.ok(onTheWay.length >= 5, `screens on the way: ${onTheWay.map((screen) => screen.name)}`);
    const page = await openOn(shared.browser, PHONE_LANDSCAPE);
    let typed = '';
    for (const screen of onTheWay) {
      await tapKeys(page, screen.keys.slice(typed.length));
      typed = screen.keys;
      const found = differences(await readPage(page), screen);
      assert.deepEqual(found, [], `${screen.name}.screen differs:\n${found.join('\n')}`);
    }
    await page.close();
  });

  it('sends with its other keys what the keyboard would: the point, the minus, ⌫ and Сброс', async () => {
    const page = await openOn(shared.browser, PHONE_LANDSCAPE);
    const prompt = async () => rowText(await readPage(page), 23).trimEnd();
    await tapKeys(page, '1.5-');
    await waitUntilSettled(page);
    assert.match(await prompt(), /ENTER\? 1\.5-$/);
    await tapKeys(page, '\b');
    await waitUntilSettled(page);
    assert.match(await prompt(), /ENTER\? 1\.5$/);
    await tapKeys(page, '\x1b');
    await waitUntilSettled(page);
    assert.match(await prompt(), /ENTER\?$/);
    await page.close();
  });

  it('in landscape shows the whole grid beside the keypad, cells at least 10 px high', async () => {
    const page = await openOn(shared.browser, PHONE_LANDSCAPE);
    const { view, grid, keypad, hint, keys, scroll } = await boxes(page);
    assert.ok(keypad, 'the keypad shows on a touch screen');
    assert.equal(hint, null, 'no hint in landscape');
    assert.ok(inside(grid, view) && inside(keypad, view), 'both on the screen');
    assert.ok(!overlap(grid, keypad), `the keypad ${JSON.stringify(keypad)} covers the grid ${JSON.stringify(grid)}`);
    assert.ok(keypad.left >= grid.right, 'the keypad beside the grid');
    const cellHeight = (grid.bottom - grid.top) / 25;
    assert.ok(cellHeight >= 10, `cells ${cellHeight} px high`);
    assert.equal(keys.length, 15);
    for (const key of keys) assert.ok(key.right - key.left >= 44 && key.bottom - key.top >= 44, 'a 44 px target');
    assert.deepEqual(scroll, { width: view.right, height: view.bottom }, 'nothing to scroll');
    await page.close();
  });

  it('upright shows the hint to turn and keeps the keypad below the grid, working', async () => {
    const page = await openOn(shared.browser, PHONE_PORTRAIT);
    const { view, grid, keypad, hint } = await boxes(page);
    assert.ok(hint, 'the hint shows');
    const text = await page.$eval('#turn-hint', (element) => element.textContent);
    assert.equal(text, 'Поверните устройство горизонтально: так экран будет крупнее');
    assert.ok(!overlap(hint, grid) && !overlap(keypad, grid) && inside(keypad, view), 'nothing covers the grid');
    assert.ok(keypad.top >= grid.bottom, 'the keypad below the grid');
    assert.ok((grid.right - grid.left) / 80 < 6, 'columns are too narrow to read well');
    await tapKeys(page, TO_MENU);
    const row = rowText(await readPage(page), 2);
    assert.ok(row.includes(MENU_TITLE), 'the keypad still answers');
    await page.close();
  });

  it('brings up no soft keyboard when the grid is tapped', async () => {
    const page = await openOn(shared.browser, PHONE_LANDSCAPE);
    await page.tap('#grid');
    const focused = await page.evaluate(() => ({
      inputmode: document.activeElement?.getAttribute('inputmode') ?? null,
      editable: document.activeElement?.matches('textarea, input, [contenteditable]') ?? false,
    }));
    assert.ok(!focused.editable || focused.inputmode === 'none', `focus on ${JSON.stringify(focused)}`);
    await page.close();
  });

  it('has a visible switch to the screen-reader text mode', async () => {
    const page = await openOn(shared.browser, PHONE_LANDSCAPE);
    const [button] = await page.$$('xpath/.//button[text()="Чтение с экрана"]');
    assert.ok(await button.isVisible(), 'the switch shows');
    assert.equal(await page.$('[aria-live="polite"]'), null, 'off at first');
    await button.tap();
    // Switched on, it says the screen it is at.
    await page.waitForFunction(() => /VELDORAN/.test(document.querySelector('[aria-live="polite"]')?.textContent));
    assert.equal(await button.evaluate((element) => element.getAttribute('aria-pressed')), 'true');
    await page.close();
  });

  it('sends the menu chime to Web Audio at the divisor pitches, back to back, after the first tap', async () => {
    const page = await openOn(shared.browser, PHONE_LANDSCAPE, { recordAudio: true });
    assert.equal(await page.evaluate(() => window.veldoranAudioRecord.contexts), 0, 'no audio before a gesture');
    await tapKeys(page, TO_MENU);
    const record = await page.evaluate(() => window.veldoranAudioRecord);
    const tones = heardTones(record);
    const ideal = [
      { pitch: 1193182 / 2153, start: 0, length: 320 },
      { pitch: 1193182 / 1435, start: 320, length: 256 },
    ];
    assert.equal(tones.length, ideal.length, `heard ${JSON.stringify(tones)}`);
    ideal.forEach((tone, i) => {
      const heard = tones[i];
      const what = `tone ${i + 1}`;
      // Float32 on the way through AudioParam.
      assert.ok(Math.abs(heard.pitch - tone.pitch) < 1e-3, `${what}: ${heard.pitch} Hz`);
      assert.ok(Math.abs(heard.start - tones[0].start - tone.start * UNIT) < 1e-9, `${what} starts late`);
      assert.ok(Math.abs(heard.end - heard.start - tone.length * UNIT) < 1e-9, `${what} is ${heard.end - heard.start} s`);
    });
    // The silent stretch: the run lasts on, without sound, to the end of the third tone.
    const [run] = record.oscillators;
    assert.ok(Math.abs(run.stop - tones[0].start - 832 * UNIT - 0.002) < 1e-9, `the run stops at ${run.stop}`);
    await page.close();
  });
});
