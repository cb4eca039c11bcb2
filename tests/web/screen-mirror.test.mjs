// What the screen mirror says, and which keypad taps count, without a browser: the rows of the
// expected screens as a reader hears them, typing and erasing on the answer line, and ENTER
// tapped twice at once.

import assert from 'node:assert/strict';
import { readFile } from 'node:fs/promises';
import path from 'node:path';
import { describe, test } from 'node:test';

import { KEY_BACKSPACE, KEY_ENTER } from '../../web/src/keyboard.js';
import { ENTER_REPEAT_MS, enterRepeatFilter } from '../../web/src/keypad.js';
import { meaningfulRows, readScreen, typingBetween } from '../../web/src/screen-mirror.js';
import { MENU_PROMPT_ROW, MENU_TITLE, menuChoice, menuItem } from './menu.mjs';
import { COLUMNS, parseScreenFile, ROWS, SCREEN_FOLDER } from './screen-file.mjs';

async function screenFile(name) {
  return parseScreenFile(await readFile(path.join(SCREEN_FOLDER, `${name}.screen`), 'utf8'), name);
}

// The cells the program would hand over for `rows` (25 strings of 80 characters).
function cellsOf(rows) {
  const cells = new Uint32Array(ROWS * COLUMNS * 2);
  rows.forEach((text, row) => [...text].forEach((ch, column) => (cells[(row * COLUMNS + column) * 2] = ch.codePointAt(0))));
  return cells;
}

// A screen file's rows with `typed` written on row `row` from `column`, the cursor after it.
function withTyped(file, row, column, typed) {
  const rows = file.cells.map((cells) => cells.map((cell) => cell.ch));
  [...typed].forEach((ch, i) => (rows[row - 1][column - 1 + i] = ch));
  return readScreen(cellsOf(rows.map((cells) => cells.join(''))), row, column + typed.length);
}

describe('the rows a reader hears', () => {
  test('a verdict over a question: frames and rules left out, top to bottom, one blank between words', async () => {
    const file = await screenFile('consciousness_verdict_stunning');
    const screen = readScreen(cellsOf(file.cells.map((cells) => cells.map((cell) => cell.ch).join(''))), 22, 52);
    assert.deepEqual(meaningfulRows(screen.rows), [
      'ОПРЕДЕЛЕНИЕ СТЕПЕНИ УГНЕТЕНИЯ СОЗНАНИЯ',
      'Словесные ответы',
      '1- Сохранность ориентировки;быстрые правильные ответы',
      '2- Спутанная речь',
      'ЭТО ОГЛУШЕНИЕ',
      '3- Отдельные непонятные слов продукция',
      '4- Нечленораздельные звуки',
      '5- Отсутствие речи',
      'Выход в меню - ENTER?',
    ]);
  });

  test('the menu: its frame gone, its prompt kept', async () => {
    const file = await screenFile('menu');
    const screen = withTyped(file, MENU_PROMPT_ROW, 55, '');
    const rows = meaningfulRows(screen.rows);
    assert.equal(rows[0], MENU_TITLE);
    assert.equal(rows[1], menuItem('profile').line);
    assert.equal(rows.at(-1), 'Выбери нужную цифру и введи ENTER?');
    // The title, the items and the prompt.
    assert.equal(rows.length, menuChoice('interpreter') + 2);
  });

  test('every line and block character the console can show is left out', () => {
    const rows = Array.from({ length: ROWS }, () => ' '.repeat(COLUMNS));
    const lines = '░▒▓│┤╡╢╖╕╣║╗╝╜╛┐└┴┬├─┼╞╟╚╔╩╦╠═╬╧╨╤╥╙╘╒╓╫╪┘┌█▄▌▐▀';
    rows[0] = `${lines}Ок${' '.repeat(COLUMNS - lines.length - 2)}`;
    assert.deepEqual(meaningfulRows(readScreen(cellsOf(rows), 1, 1).rows), ['Ок']);
  });

  test('a control character in a cell is read as a blank', () => {
    const rows = Array.from({ length: ROWS }, () => ' '.repeat(COLUMNS));
    rows[0] = `A\x1bB${' '.repeat(COLUMNS - 3)}`;
    assert.deepEqual(meaningfulRows(readScreen(cellsOf(rows), 1, 1).rows), ['A B']);
  });
});

describe('typing and erasing on the answer line', async () => {
  const question = await screenFile('consciousness_q1');
  const menu = await screenFile('menu');
  // The answer goes after " Выбери нужную цифру и введи ENTER? " on row 22.
  const at = (typed) => withTyped(question, 22, 37, typed);
  const otherRowChanged = { ...at('1'), rows: at('1').rows.map((text, row) => (row === 6 ? text.toLowerCase() : text)) };
  const cases = [
    ['a digit typed', at(''), at('2'), '2'],
    ['a second character typed', at('1'), at('1.'), '.'],
    ['several typed ahead at once', at(''), at('1.5'), '1.5'],
    ['a blank typed', at(''), at(' '), 'пробел'],
    ['a character erased', at('1.5'), at('1.'), 'Стёрто: 5'],
    ['the line erased (Esc)', at('1.5'), at(''), 'Стёрто: 1.5'],
    ['a digit typed on the menu, over its frame', withTyped(menu, 19, 55, ''), withTyped(menu, 19, 55, '3'), '3'],
    ['another row changed as well: a new screen', at(''), otherRowChanged, null],
    ['the cursor stayed: nothing typed', at('1'), at('1'), null],
    ['the cursor went to another row', at('1'), withTyped(question, 23, 1, ''), null],
  ];
  for (const [name, before, after, said] of cases) {
    test(name, () => assert.equal(typingBetween(before, after), said));
  }

  test('the answer line changed beyond what was typed: not typing', () => {
    const after = at('2');
    after.rows[21] = `X${after.rows[21].slice(1)}`;
    assert.equal(typingBetween(at(''), after), null);
  });
});

describe('ENTER tapped twice on the keypad', () => {
  const DIGIT = 50;
  const ELSEWHERE = 'a press elsewhere';
  const cases = [
    ['two ENTER taps 120 ms apart count once', [[KEY_ENTER, 0], [KEY_ENTER, 120]], [true, false]],
    ['a third close behind is a repeat too', [[KEY_ENTER, 0], [KEY_ENTER, 200], [KEY_ENTER, 400]], [true, false, false]],
    ['ENTER again after the window counts', [[KEY_ENTER, 0], [KEY_ENTER, ENTER_REPEAT_MS]], [true, true]],
    ['a digit between: both answers count', [[KEY_ENTER, 0], [DIGIT, 60], [KEY_ENTER, 120]], [true, true, true]],
    ['⌫ between counts as a key', [[KEY_ENTER, 0], [KEY_BACKSPACE, 60], [KEY_ENTER, 120]], [true, true, true]],
    ['a key or button pressed elsewhere between', [[KEY_ENTER, 0], [ELSEWHERE, 60], [KEY_ENTER, 120]], [true, true]],
    ['digits are never held back', [[DIGIT, 0], [DIGIT, 10], [DIGIT, 20]], [true, true, true]],
  ];
  for (const [name, presses, counted] of cases) {
    test(name, () => {
      const taps = enterRepeatFilter();
      const results = [];
      for (const [code, time] of presses) {
        if (code === ELSEWHERE) taps.interrupt();
        else results.push(taps.counts(code, time));
      }
      assert.deepEqual(results, counted);
    });
  }
});
