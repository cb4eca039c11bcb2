// The on-screen keypad: every answer the program asks for is a number and ENTER, so these keys
// are all a phone needs, and they spare it the soft keyboard (which can double a typed digit).

import { KEY_BACKSPACE, KEY_ENTER, KEY_ESC } from './keyboard.js';

const digit = (label) => ({ label, code: label.charCodeAt(0) });

// Four columns, as on a numeric keypad: 7 8 9 ⌫ / 4 5 6 Сброс / 1 2 3 - / 0 . Ввод. Each key
// sends the code a physical keyboard's key sends (Сброс is Esc, Ввод is ENTER). A key labelled
// with a word is named by it; a sign's key has a name of its own.
export const KEYPAD_KEYS = [
  digit('7'),
  digit('8'),
  digit('9'),
  { label: '⌫', code: KEY_BACKSPACE, name: 'Стереть знак' },
  digit('4'),
  digit('5'),
  digit('6'),
  { label: 'Сброс', code: KEY_ESC, className: 'word' },
  digit('1'),
  digit('2'),
  digit('3'),
  { ...digit('-'), name: 'Минус' },
  digit('0'),
  { ...digit('.'), name: 'Точка' },
  { label: 'Ввод', code: KEY_ENTER, className: 'wide' },
];

// A second ENTER this soon after the last, with no other key between, is a finger's double tap,
// not a second answer: it would answer the next question before the doctor has seen it.
export const ENTER_REPEAT_MS = 350;
const SEEN_FLASH_MS = 150;

// A filter of taps: `counts(code, time)` is false for an ENTER that repeats the one before
// within ENTER_REPEAT_MS; `interrupt()` says something else was pressed in between.
export function enterRepeatFilter() {
  let lastEnter = -Infinity;
  const interrupt = () => {
    lastEnter = -Infinity;
  };
  const counts = (code, time) => {
    if (code !== KEY_ENTER) {
      interrupt();
      return true;
    }
    const repeat = time - lastEnter < ENTER_REPEAT_MS;
    lastEnter = time;
    return !repeat;
  };
  return { counts, interrupt };
}

// Builds the keypad; `send(code, time)` gets one code for each press that counts.
export function createKeypad(document, send) {
  const keypad = document.createElement('div');
  keypad.className = 'keypad';
  keypad.setAttribute('role', 'group');
  keypad.setAttribute('aria-label', 'Клавиатура для ответов');
  const taps = enterRepeatFilter();
  let enter = null;
  for (const key of KEYPAD_KEYS) {
    const button = document.createElement('button');
    button.type = 'button';
    button.textContent = key.label;
    if (key.name) button.setAttribute('aria-label', key.name);
    if (key.className) button.className = key.className;
    if (key.code === KEY_ENTER) enter = button;
    // The focus stays where it was: a focused key would be pressed again by a physical Enter
    // or space.
    button.addEventListener('pointerdown', (event) => event.preventDefault());
    button.addEventListener('click', (event) => {
      if (taps.counts(key.code, event.timeStamp)) {
        send(key.code, event.timeStamp);
        return;
      }
      // Seen, but not sent: a short flash says so.
      button.classList.add('seen');
      setTimeout(() => button.classList.remove('seen'), SEEN_FLASH_MS);
    });
    keypad.append(button);
  }
  // A key of the keyboard, or a press anywhere but on ENTER, comes between two taps.
  document.addEventListener('keydown', taps.interrupt, true);
  document.addEventListener('pointerdown', (event) => event.target !== enter && taps.interrupt(), true);
  return keypad;
}
