// The page's own modules without a browser: the keyboard's key codes, the key queue, the
// tones' timeline and what the terminal port writes.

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
import { ScreenModel } from '../../web/src/screen-model.js';
import { COLUMNS, ROWS, TerminalPort } from '../../web/src/terminal-port.js';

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

// The fields of xterm.js the port uses, recording what is written.
class FakeTerminal {
  written = [];
  reset() {
    this.written = [];
  }
  write(data, done) {
    this.written.push(data);
    done();
  }
}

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

describe('TerminalPort', () => {
  test('the first screen is drawn whole; after that only the changed cells go out', async () => {
    const terminal = new FakeTerminal();
    const borders = [];
    const port = new TerminalPort(terminal, { onBorder: (pc) => borders.push(pc) });
    const blank = grid(() => [32, GREY_ON_BLUE]);
    await port.present(blank, 1, 2, false, 0);
    const first = terminal.written.at(-1);
    assert.equal((first.match(/ /g) ?? []).length, ROWS * COLUMNS);
    // One move per row (column 80 leaves the cursor there) and one pen: grey (37) on blue (44).
    assert.equal((first.match(/\x1b\[\d+;1H/g) ?? []).length, ROWS);
    assert.equal((first.match(/\x1b\[0;37;44m/g) ?? []).length, 1);

    const changed = grid((row, column) =>
      row === 12 && column >= 33 && column <= 35 ? [0x42d, 15 | (1 << 8) | (1 << 16)] : [32, GREY_ON_BLUE],
    );
    await port.present(changed, 22, 30, true, 1);
    // Bright white blinking on blue; the cursor placed and shown.
    assert.equal(terminal.written.at(-1), '\x1b[12;33H\x1b[0;97;44;5mЭЭЭ\x1b[22;30H\x1b[?25h');
    assert.deepEqual(borders, [0, 1]);
  });

  test('PC colours map to the terminal colours the terminal program uses', async () => {
    const terminal = new FakeTerminal();
    const port = new TerminalPort(terminal);
    // Row 1: PC foreground 0..15 on PC background column % 8.
    await port.present(grid((row, column) => [65, row === 1 && column <= 16 ? (column - 1) | (((column - 1) % 8) << 8) : 7]), 1, 1, true, 0);
    const pens = [...terminal.written.at(-1).matchAll(/\x1b\[0;(\d+);(\d+)m/g)].slice(0, 16);
    assert.deepEqual(
      pens.map(([, fg, bg]) => [Number(fg), Number(bg)]),
      [[30, 40], [34, 44], [32, 42], [36, 46], [31, 41], [35, 45], [33, 43], [37, 47],
       [90, 40], [94, 44], [92, 42], [96, 46], [91, 41], [95, 45], [93, 43], [97, 47]],
    );
  });

  test('a control character in a cell shows as a blank, never acts on the terminal', async () => {
    const terminal = new FakeTerminal();
    const port = new TerminalPort(terminal);
    await port.present(grid((row, column) => [row === 1 && column === 1 ? 0x1b : 65, 7]), 1, 1, true, 0);
    assert.ok(terminal.written.at(-1).startsWith('\x1b[1;1H\x1b[0;37;40m AAA'));
    assert.ok(!/\x1b(?![[])/.test(terminal.written.at(-1)));
  });
});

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
