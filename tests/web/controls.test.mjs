// Every control of the page in view, or reached by scrolling, on phones, 16:10 laptops and a
// zoomed laptop, at each screen of a consultation to its verdict and on to the end; the focus
// back on the program after each page button; Russian names that match the labels; a switched-on
// switch that shows it. In the engine VELDORAN_ENGINE names (Chromium when unset).

import assert from 'node:assert/strict';
import { after, before, describe, it } from 'node:test';

import { openProgram, sharedBrowser, waitUntilSettled } from './browser.mjs';
import { launchEngine, openProgramIn } from './engines.mjs';
import { choose, TO_MENU } from './menu.mjs';
import { readPage, typeKeys } from './page-screen.mjs';
import { asPhone, PHONE_LANDSCAPE } from './phone.mjs';
import { readExpectedScreens } from './screen-file.mjs';

// Windows in CSS pixels at their device scale; `keypad`: a touch screen's, shown.
const WINDOWS = [
  // WebKitGTK's window is never that narrow.
  { name: 'small upright phone', width: 320, height: 480, keypad: true, notIn: 'webkit' },
  { name: 'upright phone', width: 412, height: 915, keypad: true },
  { name: 'phone on its side', width: 915, height: 412, keypad: true },
  { name: 'short landscape', width: 740, height: 280, keypad: true },
  { name: '16:10 laptop 1280×800', width: 1280, height: 800, everythingShows: true },
  { name: '16:10 laptop 1440×900', width: 1440, height: 900, everythingShows: true },
  { name: '16:10 laptop 1920×1200 at 150 %', width: 1280, height: 800, deviceScaleFactor: 1.5, everythingShows: true },
  { name: '4K monitor', width: 3840, height: 2160, everythingShows: true },
  // Browser zoom: a higher device pixel ratio and fewer CSS pixels (as zoom.test.mjs has it).
  ...[1, 2, 4].map((zoom) => ({
    name: `1366×768 at zoom ${zoom * 100} %`,
    width: Math.round(1366 / zoom),
    height: Math.round(768 / zoom),
    deviceScaleFactor: zoom,
  })),
];

// Each screen on the way to a verdict of the consciousness scale (its expected screens), then
// the menu again and the program's end; each step's keys from the start.
const expected = await readExpectedScreens();
const VERDICT = expected.get('consciousness_verdict_stunning');
const SCREENS = [
  ...[...expected.values()]
    .filter((screen) => VERDICT.keys.startsWith(screen.keys))
    .sort((a, b) => a.keys.length - b.keys.length)
    .map(({ name, keys }) => ({ name, keys })),
  { name: 'the menu again', keys: `${VERDICT.keys}\r` },
  { name: 'the end', keys: `${VERDICT.keys}\r${choose('exit')}` },
];

// Where each control is, in the page as it stands and once scrolled to; run in the page.
function controlsInView() {
  const view = { right: document.documentElement.clientWidth, bottom: document.documentElement.clientHeight };
  const inView = (element) => {
    const { left, top, right, bottom } = element.getBoundingClientRect();
    return left >= -0.5 && top >= -0.5 && right <= view.right + 0.5 && bottom <= view.bottom + 0.5;
  };
  const nameOf = (element) => element.getAttribute('aria-label') || element.textContent.trim() || element.id;
  const controls = [...document.querySelectorAll('button, [tabindex], .keypad')].filter(
    (element) => element.getClientRects().length > 0,
  );
  const canvas = document.querySelector('#grid canvas').getBoundingClientRect();
  const overGrid = (element) => {
    const box = element.getBoundingClientRect();
    return box.left < canvas.right && canvas.left < box.right && box.top < canvas.bottom && canvas.top < box.bottom;
  };
  const ratio = devicePixelRatio;
  const note = document.getElementById('ended-note');
  const restart = document.getElementById('restart');
  const found = {
    controls: controls.map(nameOf),
    outOfView: controls.filter((element) => !inView(element)).map(nameOf),
    overGrid: controls.filter((element) => element.id !== 'grid' && overGrid(element)).map(nameOf),
    // A label on two lines has two boxes; one wider than its button is cut off.
    wrapped: controls
      .filter((element) => element.matches('button'))
      .filter((element) => {
        const range = document.createRange();
        range.selectNodeContents(element);
        const lines = new Set([...range.getClientRects()].map((box) => Math.round(box.top)));
        return lines.size > 1 || range.getBoundingClientRect().width > element.clientWidth;
      })
      .map(nameOf),
    gridMargin: Math.min(canvas.left, canvas.top, view.right - canvas.right, view.bottom - canvas.bottom) * ratio,
    endShows: note.getClientRects().length > 0 ? inView(note) && inView(restart) : null,
    focusOnRestart: document.activeElement === restart,
  };
  // Scrolled to as a user scrolls: only boxes that scroll by a finger, a wheel or the keys
  // count (a script scrolls a box of hidden overflow too).
  const scrolledBy = (element) => {
    const scrolled = [];
    for (let box = element.parentElement; box; box = box.parentElement) {
      if (box.scrollTop > 0 || box.scrollLeft > 0) scrolled.push(box);
    }
    return scrolled;
  };
  const userScrolls = (box) => {
    const { overflowX, overflowY } = getComputedStyle(box);
    return /auto|scroll/.test(box.scrollTop > 0 ? overflowY : overflowX);
  };
  found.unreachable = controls
    .filter((element) => {
      element.scrollIntoView({ block: 'nearest', inline: 'nearest' });
      return !inView(element) || !scrolledBy(element).every(userScrolls);
    })
    .map(nameOf);
  const enter = [...document.querySelectorAll('#panel .keypad button')].find((key) => key.textContent === 'Ввод');
  if (enter && enter.getClientRects().length > 0) {
    enter.scrollIntoView({ block: 'nearest', inline: 'nearest' });
    const { left, top, width, height } = enter.getBoundingClientRect();
    found.enterTapped = document.elementFromPoint(left + width / 2, top + height / 2) === enter;
  }
  return found;
}

async function openAt(engine, window) {
  const { width, height, deviceScaleFactor = 1 } = window;
  // Chromium can be a touch screen; elsewhere the keypad is switched on as a user would.
  if (window.keypad && engine.name === 'chromium') {
    return openProgram(engine, asPhone({ ...PHONE_LANDSCAPE, width, height, isLandscape: width > height }));
  }
  const page = await openProgramIn(engine, { width, height, deviceScaleFactor });
  if (window.keypad) await pressButton(page, 'Клавиатура');
  return page;
}

// Clicks the page's button that says `label`, in the page.
const pressButton = (page, label) =>
  page.evaluate((text) => [...document.querySelectorAll('button')].find((button) => button.textContent === text).click(), label);

// One engine for the whole file.
const shared = sharedBrowser(launchEngine);

describe('every control in view', () => {
  for (const window of WINDOWS) {
    it(`${window.name}: at each screen every control shows or is reached by scrolling`, async (t) => {
      const { name } = shared.browser;
      if (!shared.browser.takesScale(window.deviceScaleFactor ?? 1) || window.notIn === name) {
        t.skip(`${name} cannot show this window`);
        return;
      }
      const page = await openAt(shared.browser, window);
      let typed = '';
      for (const screen of SCREENS) {
        await typeKeys(page, screen.keys.slice(typed.length));
        typed = screen.keys;
        const at = `${window.name}, ${screen.name}`;
        const found = await page.evaluate(controlsInView);
        assert.deepEqual(found.unreachable, [], `${at}: not reached by scrolling`);
        assert.deepEqual(found.overGrid, [], `${at}: over the grid`);
        assert.deepEqual(found.wrapped, [], `${at}: a label on two lines or cut off`);
        if (window.everythingShows) {
          assert.deepEqual(found.outOfView, [], `${at}: out of view`);
          assert.ok(found.gridMargin >= 4, `${at}: the grid ${found.gridMargin} device px from the window's edge`);
        }
        if (window.keypad) assert.equal(found.enterTapped, true, `${at}: Ввод is not where it is tapped`);
        if (screen.name === 'the end') {
          assert.equal(found.endShows, true, `${at}: "Программа завершена" and "Начать заново" out of view`);
          assert.ok(found.focusOnRestart, `${at}: the focus on "Начать заново"`);
        }
        if (screen.name === VERDICT.name) assert.ok(found.controls.includes('Копировать протокол'), `${at}: ${found.controls}`);
      }
      await page.close();
    });
  }
});

// The character left of the cursor: what was typed last on the answer line.
const beforeCursor = async (page) => {
  const shown = await readPage(page);
  const [row, column] = shown.cursor;
  return shown.rows[row - 1][column - 2][0];
};

// A digit typed reaches the program's answer field, and is erased again.
async function assertDigitReachesProgram(page, after) {
  await typeKeys(page, '7');
  assert.equal(await beforeCursor(page), '7', `after ${after} the digit did not reach the program`);
  await typeKeys(page, '\b');
}

// The page's control that `selector` finds, pressed with the keyboard: focused, then Enter.
async function pressWithEnter(page, selector) {
  await page.evaluate((found) => document.querySelector(found).focus(), selector);
  await page.keyboard.press('Enter');
}

const SWITCH = (label) => `#panel .switches button:nth-child(${label === 'Клавиатура' ? 1 : 2})`;

describe('the focus back on the program', () => {

  it('after each page button has done its work, the next digit is an answer', async () => {
    const page = await openProgramIn(shared.browser, { width: 1366, height: 768 });
    await typeKeys(page, TO_MENU + choose('consciousness'));
    for (const label of ['Клавиатура', 'Клавиатура', 'Чтение с экрана', 'Чтение с экрана']) {
      await pressWithEnter(page, SWITCH(label));
      await assertDigitReachesProgram(page, `"${label}"`);
    }
    // To the verdict and back to the menu, with the block to copy. The clipboard takes it, then
    // refuses it: the block shows in its window, closed by its button, then by Esc.
    await typeKeys(page, `${VERDICT.keys.slice(TO_MENU.length + choose('consciousness').length)}\r`);
    await page.evaluate(() => {
      window.clipboardRefuses = false;
      const writeText = () =>
        window.clipboardRefuses ? Promise.reject(new DOMException('refused', 'NotAllowedError')) : Promise.resolve();
      Object.defineProperty(navigator, 'clipboard', { value: { writeText }, configurable: true });
    });
    await pressWithEnter(page, '.protocol-copy');
    await page.waitForFunction(() => document.querySelector('.protocol-copy').textContent === 'Протокол скопирован');
    await assertDigitReachesProgram(page, 'the protocol copied');
    await page.evaluate(() => (window.clipboardRefuses = true));
    for (const close of ['Закрыть', 'Esc']) {
      await pressWithEnter(page, '.protocol-copy');
      await page.waitForFunction(() => document.querySelector('dialog.protocol').open);
      if (close === 'Esc') await page.keyboard.press('Escape');
      else await pressWithEnter(page, 'dialog.protocol button');
      await page.waitForFunction(() => !document.querySelector('dialog.protocol').open);
      await assertDigitReachesProgram(page, `the protocol's window closed with ${close}`);
    }
    await typeKeys(page, choose('exit'));
    await page.waitForFunction(() => !window.veldoran.state.running);
    // The end gives the focus to "Начать заново".
    await page.keyboard.press('Enter');
    await page.waitForFunction(() => window.veldoran.state.runs === 2 && window.veldoran.state.running);
    await waitUntilSettled(page);
    await assertDigitReachesProgram(page, '"Начать заново"');
    await page.close();
  });
});

// Each control's name as a screen reader gets it from the page, beside the words it shows.
function namesAndLabels() {
  const text = (element) => element.textContent.trim();
  const nameOf = (element) => {
    const labelledBy = element.getAttribute('aria-labelledby');
    if (labelledBy) return labelledBy.split(' ').map((id) => text(document.getElementById(id))).join(' ');
    return element.getAttribute('aria-label') ?? (element.matches('button') ? text(element) : '');
  };
  return [...document.querySelectorAll('button, textarea, dialog, [role="application"], [role="group"], [tabindex]')].map((element) => ({
    control: element.outerHTML.slice(0, 60),
    name: nameOf(element),
    label: element.matches('button') ? text(element) : '',
  }));
}

// Contrast of the page's colours (WCAG's formula), run in the page.
function switchColours() {
  const rgb = (colour) => colour.match(/\d+(\.\d+)?/g).slice(0, 3).map(Number);
  const luminance = (colour) => {
    const [r, g, b] = rgb(colour).map((value) => {
      const c = value / 255;
      return c <= 0.04045 ? c / 12.92 : ((c + 0.055) / 1.055) ** 2.4;
    });
    return 0.2126 * r + 0.7152 * g + 0.0722 * b;
  };
  const contrast = (a, b) => {
    const [light, dark] = [luminance(a), luminance(b)].sort((x, y) => y - x);
    return (light + 0.05) / (dark + 0.05);
  };
  const [on, off] = [...document.querySelectorAll('#panel .switches button')]
    .sort((a, b) => (a.getAttribute('aria-pressed') === 'true' ? -1 : 1) - (b.getAttribute('aria-pressed') === 'true' ? -1 : 1))
    .map((button) => getComputedStyle(button).backgroundColor);
  const page = getComputedStyle(document.documentElement).backgroundColor;
  return { onAgainstPage: contrast(on, page), onAgainstOff: contrast(on, off), on, off, page };
}

describe('names, states and zoom', () => {
  let page;

  before(async () => {
    page = await openProgramIn(shared.browser, { width: 1366, height: 768 });
  });

  it('names every control in Russian, with the words its label shows', async () => {
    const controls = await page.evaluate(namesAndLabels);
    assert.ok(controls.length > 20, JSON.stringify(controls));
    for (const { control, name, label } of controls) {
      assert.match(name, /\S/, `${control} has no name`);
      assert.doesNotMatch(name, /[A-Za-z]/, `${control}: "${name}"`);
      // A label of words is said as it is read; a sign's key has a name of its own.
      if (/\p{L}/u.test(label)) assert.ok(name.toLowerCase().includes(label.toLowerCase()), `${control}: "${name}" for "${label}"`);
    }
    const textBox = controls.find(({ control }) => control.startsWith('<textarea'));
    assert.ok(textBox, "the protocol window's text box");
  });

  it('shows a switched-on switch in a colour apart from the page and from a switch that is off', async () => {
    await page.evaluate(() => document.querySelector('#panel .switches button').click());
    const colours = await page.evaluate(switchColours);
    assert.ok(colours.onAgainstPage >= 3, JSON.stringify(colours));
    assert.ok(colours.onAgainstOff >= 2, JSON.stringify(colours));
  });

  it('lets the page be pinched larger, and a double tap on the keypad does not zoom', async () => {
    const found = await page.evaluate(() => ({
      viewport: document.querySelector('meta[name="viewport"]').content,
      keys: [...document.querySelectorAll('#panel .keypad button')].map((key) => getComputedStyle(key).touchAction),
    }));
    assert.doesNotMatch(found.viewport, /user-scalable\s*=\s*(no|0)|maximum-scale/);
    assert.equal(found.keys.length, 15);
    for (const touchAction of found.keys) assert.equal(touchAction, 'manipulation');
  });
});
