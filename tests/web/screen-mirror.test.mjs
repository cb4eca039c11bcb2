// What the live region says and what a tap types, without a browser: a screen's outline as a
// reader hears it, typing and erasing on the answer line, the option a tap chooses and the keys
// it sends, the paragraphs the text flows in, and ENTER tapped twice at once.

import assert from 'node:assert/strict';
import { describe, test } from 'node:test';

import { KEY_BACKSPACE, KEY_ENTER, KEY_ESC } from '../../web/src/keyboard.js';
import { ENTER_REPEAT_MS, enterRepeatFilter } from '../../web/src/keypad.js';
import { chosenOption, continuesParagraph, keysChoosing, optionOnRow, parseOutline } from '../../web/src/reading-view.js';
import { spokenLines, typingBetween } from '../../web/src/screen-mirror.js';

const part = (kind, text, row, column = 1, option = 0) => ({ kind, text, row, column, option });

// The consciousness scale's coma verdict as the program outlines it: the verdict after the
// title, then the last question standing around its frame, whole.
const COMA = {
  parts: [
    part('title', 'ОПРЕДЕЛЕНИЕ СТЕПЕНИ УГНЕТЕНИЯ СОЗНАНИЯ', 2, 21),
    part('verdict', 'ЭТО КОМА', 12, 36),
    part('text', 'Словесные ответы', 7, 32),
    part('text', '3- Отдельные непонятные слова;неадекватная речевая продукция', 13),
  ],
  prompt: 'Выход в меню - ENTER?',
  typed: '',
};

const QUESTION = {
  parts: [
    part('title', 'ОПРЕДЕЛЕНИЕ СТЕПЕНИ УГНЕТЕНИЯ СОЗНАНИЯ', 2, 21),
    part('heading', 'ОТКРЫВАНИЕ ГЛАЗ', 7, 32),
    part('option', '1- Спонтанное открывание', 9, 1, 1),
    part('option', '2- В ответ на словестную инструкцию', 11, 1, 2),
    part('option', `12- ${'длинный текст '.repeat(7)}`, 13, 1, 12),
  ],
  prompt: 'Выбери нужную цифру и введи ENTER?',
  typed: '',
};
const typed = (text, outline = QUESTION) => ({ ...outline, typed: text });

describe('a screen as a reader hears it', () => {
  test('a verdict first, then what stands, each line whole, the prompt last', () => {
    assert.deepEqual(spokenLines(COMA, { withTitle: false }), [
      'ЭТО КОМА',
      'Словесные ответы',
      '3- Отдельные непонятные слова;неадекватная речевая продукция',
      'Выход в меню - ENTER?',
    ]);
  });

  test('a question: its title where it is new, heading, options, the prompt with what is typed', () => {
    const lines = spokenLines(typed('2'));
    assert.deepEqual(lines.slice(0, 3), ['ОПРЕДЕЛЕНИЕ СТЕПЕНИ УГНЕТЕНИЯ СОЗНАНИЯ', 'ОТКРЫВАНИЕ ГЛАЗ', '1- Спонтанное открывание']);
    assert.equal(lines.at(-1), 'Выбери нужную цифру и введи ENTER? 2');
  });

  test('the outline as the program hands it over, and none at all', () => {
    assert.deepEqual(parseOutline(JSON.stringify(COMA)), COMA);
    assert.deepEqual(parseOutline('{}'), { parts: [], prompt: '', typed: '' });
    assert.deepEqual(spokenLines(parseOutline('')), []);
  });
});

describe('typing, erasing and tapping on the answer line', () => {
  const cases = [
    ['a digit typed', typed(''), typed('2'), '2'],
    ['several typed ahead at once', typed(''), typed('1.5'), '1.5'],
    ['a blank typed', typed(''), typed(' '), 'пробел'],
    ['a character erased', typed('1.5'), typed('1.'), 'Стёрто: 5'],
    ['the line erased (Esc)', typed('1.5'), typed(''), 'Стёрто: 1.5'],
    ['an option tapped in place of another', typed('1'), typed('2'), '2- В ответ на словестную инструкцию'],
    ['something else in place of what was typed', typed('1'), typed('7'), '7'],
    ['nothing changed', typed('1'), typed('1'), null],
    ['another screen', typed(''), typed('2', COMA), null],
  ];
  for (const [name, before, after, said] of cases) {
    test(name, () => assert.equal(typingBetween(before, after), said));
  }
});

describe('what a tap chooses', () => {
  test('the option the typed answer names, if it is one', () => {
    for (const [text, option] of [['2', 2], [' 12 ', 12], ['3', 0], ['1.0', 0], ['', 0], ['x', 0]]) {
      assert.equal(chosenOption(typed(text)), option, JSON.stringify(text));
    }
  });

  test('Esc first, then the digits: the answer field holds the number alone', () => {
    assert.deepEqual(keysChoosing(12), [KEY_ESC, 49, 50]);
  });

  test("the grid's rows: an option's own, the rows its long text runs on to, none elsewhere", () => {
    const cases = [[9, 1], [11, 2], [13, 12], [14, 12], [10, null], [7, null], [15, null]];
    for (const [row, option] of cases) assert.equal(optionOnRow(QUESTION, row)?.option ?? null, option, `row ${row}`);
    assert.equal(optionOnRow({ ...QUESTION, prompt: '' }, 9), null, 'no line is asked for');
  });
});

describe('free text in paragraphs', () => {
  const text = (line, row, column = 1) => part('text', line, row, column);
  const cases = [
    ['the next row at the left edge goes on', text('оценки', 5), text('состояния больных', 6), true],
    ['an indented line starts a paragraph', text('помощь', 9), text('     Для работы', 10), false],
    ['a numbered line starts one', text('знать:', 10), text('1- Время', 11), false],
    ['a row left blank between', text('а', 5), text('б', 7), false],
    ['a line not at the left edge', text('а', 5), text('б', 6, 2), false],
    ['a heading is not free text', part('heading', 'а', 5), text('б', 6), false],
  ];
  for (const [name, before, after, goesOn] of cases) test(name, () => assert.equal(continuesParagraph(before, after), goesOn));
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
