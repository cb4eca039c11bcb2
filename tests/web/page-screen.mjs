// What the page shows, read from xterm.js's buffer and the page, in the terms of a screen file,
// and the keys of a screen file typed as a user would.

import { cssColourOf, terminalColourOf } from './colours.mjs';
import { waitUntilSettled } from './browser.mjs';

// Each cell's character, terminal colours and blink; the cursor; the border's CSS colour.
export async function readPage(page) {
  // The DOM renderer draws on the next frame; the cursor is read from what it drew.
  await page.evaluate(() => new Promise((resolve) => requestAnimationFrame(() => resolve())));
  return page.evaluate(() => {
    const { terminal } = window.veldoran;
    const buffer = terminal.buffer.active;
    const cells = [];
    for (let row = 0; row < terminal.rows; row++) {
      const line = buffer.getLine(row);
      const cellsOfRow = [];
      for (let column = 0; column < terminal.cols; column++) {
        const cell = line.getCell(column);
        cellsOfRow.push({
          ch: cell.getChars() || ' ',
          fg: cell.isFgPalette() ? cell.getFgColor() : -1,
          bg: cell.isBgPalette() ? cell.getBgColor() : -1,
          blink: cell.isBlink() !== 0,
        });
      }
      cells.push(cellsOfRow);
    }
    return {
      cells,
      cursor: {
        row: buffer.cursorY + 1,
        column: buffer.cursorX + 1,
        visible: document.querySelector('.xterm-rows .xterm-cursor') !== null,
      },
      border: getComputedStyle(document.getElementById('screen-area')).backgroundColor,
    };
  });
}

// The differences between the page and a screen file, one line each; none when they agree.
export function differences(shown, expected, limit = 12) {
  const found = [];
  for (let row = 0; row < expected.cells.length; row++) {
    for (let column = 0; column < expected.cells[row].length; column++) {
      const want = expected.cells[row][column];
      const have = shown.cells[row][column];
      const wantFg = terminalColourOf(want.fg);
      const wantBg = terminalColourOf(want.bg);
      if (have.ch !== want.ch || have.fg !== wantFg || have.bg !== wantBg || have.blink !== want.blink) {
        found.push(
          `row ${row + 1} column ${column + 1}: shown ${JSON.stringify(have)}, ` +
            `expected ${JSON.stringify({ ch: want.ch, fg: wantFg, bg: wantBg, blink: want.blink })}`,
        );
      }
    }
  }
  const { row, column, visible } = expected.cursor;
  if (shown.cursor.row !== row || shown.cursor.column !== column || shown.cursor.visible !== visible) {
    found.push(`cursor: shown ${JSON.stringify(shown.cursor)}, expected ${JSON.stringify(expected.cursor)}`);
  }
  if (shown.border !== cssColourOf(expected.border)) {
    found.push(`border: shown ${shown.border}, expected ${cssColourOf(expected.border)} (PC ${expected.border})`);
  }
  if (found.length > limit) found.splice(limit, found.length - limit, `... ${found.length - limit} more`);
  return found;
}

export function rowText(shown, row) {
  return shown.cells[row - 1].map((cell) => cell.ch).join('');
}

// The escapes a screen file may use for keys, as puppeteer's key names.
const SPECIAL_KEYS = [
  ['\x1b[D', { key: 'ArrowLeft' }],
  ['\r', { key: 'Enter' }],
  ['\b', { key: 'Backspace' }],
  ['\x7f', { key: 'Backspace' }],
  ['\x1b', { key: 'Escape' }],
  ['\x03', { key: 'c', ctrl: true }],
];

// Types `keys` on the physical keyboard and waits until the screen has settled.
export async function typeKeys(page, keys) {
  for (let rest = keys; rest.length > 0; ) {
    const special = SPECIAL_KEYS.find(([text]) => rest.startsWith(text));
    if (special) {
      const [text, { key, ctrl }] = special;
      if (ctrl) await page.keyboard.down('Control');
      await page.keyboard.press(key);
      if (ctrl) await page.keyboard.up('Control');
      rest = rest.slice(text.length);
    } else {
      await page.keyboard.press(rest[0]);
      rest = rest.slice(1);
    }
  }
  await waitUntilSettled(page);
}
