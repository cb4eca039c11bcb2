// The ways the program ends in the page, the restart, the keys it ignores, and a page that
// asks nothing of the network, opened from disk and from a web server.

import { describe, test } from 'node:test';
import assert from 'node:assert/strict';
import path from 'node:path';
import { fileURLToPath } from 'node:url';

import { openProgram, pageUrl, sharedBrowser, waitUntilSettled } from './browser.mjs';
import { choose, MENU_PROMPT_ROW, menuChoice, menuItem, TO_MENU } from './menu.mjs';
import { differences, readPage, rowText, typeKeys } from './page-screen.mjs';
import { readExpectedScreens } from './screen-file.mjs';
import { serveFolder } from './support/static-server.mjs';

const expected = await readExpectedScreens();

const shared = sharedBrowser();

const programState = (page) => page.evaluate(() => ({ ...window.veldoran.state }));
const restartShown = (page) =>
  page.evaluate(() => {
    const button = document.getElementById('restart');
    return !button.hidden && button.getClientRects().length > 0 ? button.textContent : null;
  });

const endedNoteShown = (page) =>
  page.evaluate(() => {
    const note = document.getElementById('ended-note');
    return !note.hidden && note.getClientRects().length > 0 ? note.textContent : null;
  });

// The program has ended (after the queued tones) and the page offers the restart.
async function waitForEnd(page) {
  await page.waitForFunction(() => !window.veldoran.state.running, { timeout: 10000 });
  await waitUntilSettled(page);
}

// Compares with a screen file when there is one; the texts below hold either way.
function assertLike(shown, name) {
  const screen = expected.get(name);
  if (!screen) return;
  const found = differences(shown, screen);
  assert.deepEqual(found, [], `differs from ${name}.screen:\n${found.join('\n')}`);
}

describe('the ways out', () => {
  const unlisted = menuChoice('again') + 1;
  const cases = [
    { name: 'the exit choice', keys: TO_MENU + choose('exit'), row: MENU_PROMPT_ROW, text: `ENTER? ${menuChoice('exit')}` },
    { name: 'an unlisted menu choice', keys: `${TO_MENU}${unlisted}\r`, row: MENU_PROMPT_ROW, text: `ENTER? ${unlisted}` },
    { name: 'an empty line at the menu', keys: `${TO_MENU}\r`, row: MENU_PROMPT_ROW, text: 'ENTER? ' },
    // No command interpreter in a browser: it is as if it had been left at once.
    { name: 'start-screen choice 2', keys: '2\r', row: 23, text: "MS DOS-'2'и введи ENTER? 2" },
    { name: 'the interpreter item', keys: TO_MENU + choose('interpreter'), row: MENU_PROMPT_ROW, text: `ENTER? ${menuChoice('interpreter')}` },
    // The break takes effect at the next screen write, after the line is finished: the next
    // screen has been cleared, and nothing more is written.
    { name: 'the break key at the start screen', keys: '\x03' + '1\r', row: null },
    { name: 'the break key at the menu', keys: TO_MENU + '\x03' + choose('compression'), row: null },
  ];
  for (const { name, keys, row, text } of cases) {
    test(name, async () => {
      const page = await openProgram(shared.browser);
      await typeKeys(page, keys);
      await waitForEnd(page);
      const shown = await readPage(page);
      const everything = shown.rows.map((_, r) => rowText(shown, r + 1)).join('\n');
      if (row === null) {
        assert.equal(everything.trim(), '', 'the blank screen of the break');
      } else {
        assert.ok(rowText(shown, row).includes(text), `row ${row}: "${rowText(shown, row)}"`);
        assert.ok(!everything.includes('Error'), 'no error report');
      }
      assert.deepEqual([shown.ended, shown.cursor[2]], [true, false], 'ended, and no cursor');
      const { running, runs, status, failure } = await programState(page);
      assert.deepEqual({ running, runs, status, failure }, { running: false, runs: 1, status: 0, failure: '' });
      assert.equal(await restartShown(page), 'Начать заново');
      assert.equal(await endedNoteShown(page), 'Программа завершена');
      await page.close();
    });
  }

  test('"Начать заново" starts a fresh run, and it runs like the first', async () => {
    const page = await openProgram(shared.browser);
    await typeKeys(page, TO_MENU + choose('exit'));
    await waitForEnd(page);
    await page.click('#restart');
    await waitUntilSettled(page);
    assert.equal(await restartShown(page), null);
    assert.equal(await endedNoteShown(page), null);
    const start = await readPage(page);
    assert.ok(rowText(start, 2).includes('VELDORAN'));
    assert.equal(start.ended, false);
    assertLike(start, 'start');
    await typeKeys(page, TO_MENU);
    const menu = await readPage(page);
    assert.ok(rowText(menu, menuItem('interpreter').row).includes(menuItem('interpreter').line));
    assertLike(menu, 'menu_first');
    assert.equal((await programState(page)).runs, 2);
    await page.close();
  });

  test('keys while the restart is offered do not reach a program', async () => {
    const page = await openProgram(shared.browser);
    await typeKeys(page, TO_MENU + choose('exit'));
    await waitForEnd(page);
    const before = await readPage(page);
    await page.evaluate(() => document.activeElement.blur());
    await page.keyboard.type('12');
    await page.keyboard.press('Enter');
    await waitUntilSettled(page);
    assert.deepEqual(await readPage(page), before);
    assert.equal((await programState(page)).runs, 1);
    await page.close();
  });
});

describe('line input from the keyboard', () => {
  test('Backspace, Esc and the Left arrow erase; other keys are ignored', async () => {
    const page = await openProgram(shared.browser);
    const cdp = await page.createCDPSession();
    // A Cyrillic letter from a Russian layout, as the browser reports it.
    const cyrillic = { key: 'ф', code: 'KeyA', text: 'ф', windowsVirtualKeyCode: 65 };
    await cdp.send('Input.dispatchKeyEvent', { type: 'keyDown', ...cyrillic });
    await cdp.send('Input.dispatchKeyEvent', { type: 'keyUp', ...cyrillic });
    for (const key of ['Tab', 'F1', 'ArrowUp', 'ArrowRight', 'Home', 'Delete', 'PageDown']) {
      await page.keyboard.press(key);
    }
    await typeKeys(page, '12\b');
    assert.ok(rowText(await readPage(page), 23).endsWith('ENTER? 1       '));
    await typeKeys(page, '345\x1b');
    await typeKeys(page, '7\x1b[D');
    const shown = await readPage(page);
    assert.ok(rowText(shown, 23).endsWith('ENTER?         '));
    assert.deepEqual(shown.cursor, [23, 73, true]);
    assertLike(shown, 'start');
    await typeKeys(page, TO_MENU);
    assert.ok(rowText(await readPage(page), menuItem('interpreter').row).includes(menuItem('interpreter').line));
    await page.close();
  });
});

describe('a page on its own', () => {
  // Everything the page loads: only the page itself may be asked for.
  async function requestsWhileUsed(url) {
    const page = await shared.browser.newPage();
    await page.setCacheEnabled(false);
    const requests = [];
    const problems = [];
    page.on('request', (request) => requests.push(request.url()));
    page.on('console', (message) => {
      if (message.type() === 'error') problems.push(message.text());
    });
    page.on('pageerror', (error) => problems.push(String(error)));
    await page.goto(url);
    await waitUntilSettled(page);
    await typeKeys(page, `${TO_MENU}${choose('consciousness')}2\r2\r1\r`);
    const verdict = await readPage(page);
    await typeKeys(page, `\r${choose('exit')}`);
    await waitForEnd(page);
    await page.close();
    return { requests: requests.filter((address) => !address.startsWith('data:')), problems, verdict };
  }

  test('opened from disk it asks for nothing but itself', async () => {
    const { requests, problems, verdict } = await requestsWhileUsed(pageUrl());
    assert.deepEqual(requests, [pageUrl()]);
    assert.deepEqual(problems, []);
    assert.ok(rowText(verdict, 12).includes('ЭТО ОГЛУШЕНИЕ'));
  });

  test('served by a static web server it works the same, asking only for its own files', async () => {
    const server = await serveFolder(path.dirname(fileURLToPath(pageUrl())));
    const url = `${server.base}/${path.basename(fileURLToPath(pageUrl()))}`;
    try {
      const { requests, problems, verdict } = await requestsWhileUsed(url);
      // Beside the page: the manifest and icons that make it installable.
      const own = /^\/veldoran(\.webmanifest|-[a-z0-9-]+\.png)$/;
      assert.equal(requests[0], url);
      for (const request of requests.slice(1)) {
        assert.ok(request.startsWith(`${server.base}/`) && own.test(new URL(request).pathname), request);
      }
      assert.deepEqual(problems, []);
      assert.ok(rowText(verdict, 12).includes('ЭТО ОГЛУШЕНИЕ'));
    } finally {
      await server.close();
    }
  });
});
