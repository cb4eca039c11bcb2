// The page's own modules without a browser: the keyboard's key codes, the key queue, the screen
// the page keeps, the line characters' geometry and the grid's fit.

import { describe, test } from 'node:test';
import assert from 'node:assert/strict';

import { KeyQueue } from '../../web/src/key-queue.js';
import {
  KEY_BACKSPACE,
  KEY_BREAK,
  KEY_ENTER,
  KEY_ESC,
  KEY_LEFT,
  keyCodeOf,
} from '../../web/src/keyboard.js';
import { geometryOf, lineGeometry } from '../../web/src/box-drawing.js';
import { arrangementFor, cellFor } from '../../web/src/layout.js';
import { COLUMNS, ROWS, ScreenModel } from '../../web/src/screen-model.js';

describe('keyCodeOf', () => {
  const key = (key, modifiers = {}) => ({ key, code: '', isComposing: false, ctrlKey: false, altKey: false, metaKey: false, ...modifiers });
  const cases = [
    ['a digit', key('7'), 55],
    ['a blank', key(' '), 32],
    ['a tilde', key('~'), 126],
    ['Enter', key('Enter'), KEY_ENTER],
    ['Backspace', key('Backspace'), KEY_BACKSPACE],
    ['Esc', key('Escape'), KEY_ESC],
    ['the Left arrow', key('ArrowLeft'), KEY_LEFT],
    ['Ctrl+C', key('c', { code: 'KeyC', ctrlKey: true }), KEY_BREAK],
    ['Ctrl+C on a Russian layout', key('с', { code: 'KeyC', ctrlKey: true }), KEY_BREAK],
    ['Ctrl+Break', key('Cancel', { code: 'Pause', ctrlKey: true }), KEY_BREAK],
    ['an AltGr character', key('@', { ctrlKey: true, altKey: true }), 64],
    ['a Cyrillic letter', key('ж'), null],
    ['a Latin-1 letter', key('é'), null],
    ['Tab', key('Tab'), null],
    ['F5', key('F5'), null],
    ['the Right arrow', key('ArrowRight'), null],
    ['Delete', key('Delete'), null],
    ['Ctrl+R', key('r', { code: 'KeyR', ctrlKey: true }), null],
    ['Alt+1', key('1', { altKey: true }), null],
    ['Cmd+C', key('c', { code: 'KeyC', metaKey: true }), null],
    ['a key during composition', key('1', { isComposing: true }), null],
  ];
  for (const [name, event, code] of cases) {
    test(name, () => assert.equal(keyCodeOf(event), code));
  }
});

describe('KeyQueue', () => {
  test('keys typed ahead come in order; a waiting program gets the next key at once', async () => {
    const queue = new KeyQueue();
    queue.push(49);
    queue.push(KEY_ENTER);
    assert.equal(queue.next(), 49);
    assert.equal(queue.next(), KEY_ENTER);
    const waiting = queue.next();
    assert.equal(queue.programWaiting, true);
    queue.push(50);
    assert.equal(await waiting, 50);
    assert.equal(queue.programWaiting, false);
  });

  test('discard drops the keys typed ahead; a flood is bounded', async () => {
    const queue = new KeyQueue();
    for (let i = 0; i < 100000; i++) queue.push(49);
    let taken = 0;
    while (typeof queue.next() === 'number') taken++;
    assert.ok(taken > 0 && taken < 100000, `${taken} keys kept`);
    queue.push(51);
    queue.push(52);
    queue.discard();
    assert.ok(queue.next() instanceof Promise);
  });
});

function grid(fill) {
  const cells = new Uint32Array(ROWS * COLUMNS * 2);
  for (let cell = 0; cell < ROWS * COLUMNS; cell++) {
    const [ch, attributes] = fill(Math.floor(cell / COLUMNS) + 1, (cell % COLUMNS) + 1);
    cells[cell * 2] = ch;
    cells[cell * 2 + 1] = attributes;
  }
  return cells;
}

const GREY_ON_BLUE = 7 | (1 << 8);

describe('ScreenModel', () => {
  test('the snapshot has the cells the core handed over, in PC colours, 1-based', () => {
    const model = new ScreenModel();
    const cells = grid((row, column) =>
      row === 12 && column === 33 ? [0x42d, 15 | (1 << 8) | (1 << 16)] : row === 25 && column === 80 ? [0x2551, 14 | (6 << 8)] : [32, GREY_ON_BLUE],
    );
    model.take(cells, 22, 30, true, 1);
    // A view of the program's memory: the model keeps its own copy.
    cells.fill(0);
    const { rows, cursor, border, ended } = model.snapshot();
    assert.equal(rows.length, ROWS);
    assert.ok(rows.every((row) => row.length === COLUMNS));
    assert.deepEqual(rows[11][32], ['Э', 15, 1, true]);
    assert.deepEqual(rows[24][79], ['║', 14, 6, false]);
    assert.deepEqual(rows[0][0], [' ', 7, 1, false]);
    assert.deepEqual({ cursor, border, ended }, { cursor: [22, 30, true], border: 1, ended: false });
  });

  test('once the program has ended the cursor is gone; a reset starts blank', () => {
    const model = new ScreenModel();
    model.take(grid(() => [65, GREY_ON_BLUE]), 5, 6, true, 1);
    model.ended = true;
    assert.deepEqual([model.snapshot().cursor, model.snapshot().ended], [[5, 6, false], true]);
    model.reset();
    const { rows, cursor, border, ended } = model.snapshot();
    assert.ok(rows.flat().every((cell) => cell.join() === ' ,0,0,false'));
    assert.deepEqual({ cursor, border, ended }, { cursor: [1, 1, false], border: 0, ended: false });
  });

  test('a control character or what is no character shows as a blank', () => {
    const model = new ScreenModel();
    const odd = [0x1b, 0x7f, 0x9b, 0x110000];
    model.take(grid((row, column) => [row === 1 && column <= odd.length ? odd[column - 1] : 65, 7]), 1, 1, true, 0);
    assert.equal(model.snapshot().rows[0].slice(0, 5).map(([ch]) => ch).join(''), '    A');
  });
});

// Which device pixels of a cell a character covers.
function covered(ch, width, height) {
  const pixels = new Set();
  for (const [x, y, w, h] of geometryOf(ch, width, height).rects) {
    for (let row = y; row < y + h; row++) for (let column = x; column < x + w; column++) pixels.add(`${column},${row}`);
  }
  return pixels;
}

// The pixels a character covers on one edge of its cell: 'top', 'bottom', 'left' or 'right'.
function edge(ch, side, width, height) {
  const pixels = covered(ch, width, height);
  const along = side === 'top' || side === 'bottom' ? width : height;
  const at = { top: 0, bottom: height - 1, left: 0, right: width - 1 }[side];
  const result = [];
  for (let i = 0; i < along; i++) {
    const key = side === 'top' || side === 'bottom' ? `${i},${at}` : `${at},${i}`;
    if (pixels.has(key)) result.push(i);
  }
  return result;
}

describe('line characters as geometry', () => {
  // Cell sizes from a small phone to a large monitor (below 5 pixels a double line has no room
  // beside it).
  const sizes = [[5, 10], [8, 15], [9, 18], [13, 25], [16, 31], [24, 46]];
  const UP = '│┤╡╢╖╕╣║╗╝╜╛┐└┴┬├─┼╞╟╚╔╩╦╠═╬╧╨╤╥╙╘╒╓╫╪┘┌';

  test('every line meets its neighbour at the same pixels, single with single, double with double', () => {
    for (const [width, height] of sizes) {
      const single = { vertical: edge('│', 'top', width, height), horizontal: edge('─', 'left', width, height) };
      const double = { vertical: edge('║', 'top', width, height), horizontal: edge('═', 'left', width, height) };
      for (const ch of UP) {
        for (const [side, kind] of [['top', 'vertical'], ['bottom', 'vertical'], ['left', 'horizontal'], ['right', 'horizontal']]) {
          const shown = edge(ch, side, width, height);
          const allowed = [[], single[kind], double[kind]].map(String);
          assert.ok(allowed.includes(String(shown)), `${ch} at ${width}×${height}, ${side} edge: ${shown}`);
        }
      }
      // A double line is two lines with a gap, and runs through its cell without a break.
      assert.equal(double.vertical.length, 2 * lineGeometry(width, height).thickness);
      assert.ok(double.vertical.at(-1) - double.vertical[0] >= double.vertical.length, `║ at ${width}×${height}`);
      for (let row = 0; row < height; row++) {
        const line = [...covered('║', width, height)].filter((pixel) => pixel.endsWith(`,${row}`));
        assert.equal(line.length, double.vertical.length, `║ row ${row} at ${width}×${height}`);
      }
    }
  });

  test('corners close: ╔ joins its two lines at the outer and the inner corner, and ╬ leaves its middle open', () => {
    const [width, height] = [9, 18];
    const { thickness: t, x, y, spread } = lineGeometry(width, height);
    const pixels = covered('╔', width, height);
    // The outer corner where the left line and the top line meet, the inner where the others do.
    assert.ok(pixels.has(`${x - spread},${y - spread}`) && pixels.has(`${x + spread},${y + spread}`));
    assert.ok(!pixels.has(`${x},${y}`), 'nothing between the lines');
    const cross = covered('╬', width, height);
    assert.ok(!cross.has(`${x},${y}`) && !cross.has(`${x + t},${y}`), 'the middle of ╬ is open');
  });

  test('blocks fill their part of the cell; halves meet without a gap or an overlap', () => {
    for (const [width, height] of sizes) {
      assert.equal(covered('█', width, height).size, width * height);
      assert.equal(covered('▀', width, height).size + covered('▄', width, height).size, width * height);
      assert.equal(covered('▌', width, height).size + covered('▐', width, height).size, width * height);
    }
    assert.equal(geometryOf('▒', 8, 16).share, 0.5);
  });
});

describe('the grid\'s fit', () => {
  test('the cell is the largest of whole pixels that fits, in the font\'s proportions', () => {
    const cases = [
      [[1366, 768], { width: 16, height: 30 }],
      [[800, 600], { width: 10, height: 19 }],
      [[844, 390], { width: 8, height: 15 }],
      [[390, 844], { width: 4, height: 8 }],
      [[100, 30], { width: 1, height: 2 }],
    ];
    for (const [[width, height], cell] of cases) {
      const found = cellFor(width, height);
      assert.deepEqual(found, cell, `${width}×${height}`);
      assert.ok(found.width * COLUMNS <= Math.max(width, COLUMNS) && found.height * ROWS <= Math.max(height, 2 * ROWS));
    }
  });

  test('the panel goes where it costs the grid least, and zooming in never makes the cells smaller', () => {
    // A 1366 × 768 window at browser zoom 100 % to 400 %: the panel's CSS size stays, the room in
    // CSS pixels shrinks.
    let last = null;
    for (const zoom of [1, 1.1, 1.25, 1.5, 1.75, 2, 2.5, 3, 4]) {
      const { cell } = arrangementFor({ width: 1366 / zoom, height: 768 / zoom, ratio: zoom, besideWidth: 96, belowHeight: 48, keypad: false });
      assert.ok(cell.width * COLUMNS <= 1366 && cell.height * ROWS <= 768, `the grid fits at ${zoom}`);
      if (last) assert.ok(cell.width >= last.width && cell.height >= last.height, `${JSON.stringify(cell)} at ${zoom}`);
      last = cell;
    }
    const phone = { width: 844, height: 390, ratio: 1, besideWidth: 196, belowHeight: 200, keypad: true };
    assert.equal(arrangementFor(phone).arrangement, 'beside');
    assert.equal(arrangementFor({ ...phone, width: 390, height: 844 }).arrangement, 'below');
    // A panel that would leave the grid less than half its height goes below the whole grid.
    const crowded = { ...phone, width: 320, height: 406, belowHeight: 380 };
    assert.deepEqual(arrangementFor(crowded), { arrangement: 'below', cell: cellFor(320 - 8, 406 - 8) });
    // Without the keypad a panel that would cost the grid goes below.
    assert.equal(arrangementFor({ ...phone, width: 1366, height: 768, besideWidth: 196, keypad: false }).arrangement, 'below');
    assert.equal(arrangementFor({ ...phone, width: 1366, height: 768, besideWidth: 72, keypad: false }).arrangement, 'beside');
  });
});
