// The screen as plain text for screen readers, while the reader switch is on: the 25 rows with
// the line and block characters left out, replaced whole at each change, never appended to.

import { isDrawnAsGeometry } from './box-drawing.js';
import { COLUMNS, ROWS, WORDS_PER_CELL, shownCharacter } from './screen-model.js';

// The rows' text, without the frames and blanks at the ends.
export function screenRows(model) {
  const rows = [];
  for (let row = 0; row < ROWS; row++) {
    let text = '';
    for (let column = 0; column < COLUMNS; column++) {
      const ch = shownCharacter(model.cells[(row * COLUMNS + column) * WORDS_PER_CELL]);
      text += isDrawnAsGeometry(ch) ? ' ' : ch;
    }
    rows.push(text.trim());
  }
  return rows;
}

export function createScreenText(document, model) {
  const element = document.createElement('pre');
  element.className = 'screen-text';
  element.lang = 'ru';
  element.hidden = true;
  let speaking = false;
  const update = () => {
    if (speaking) element.textContent = screenRows(model).filter((row) => row !== '').join('\n');
  };
  return {
    element,
    speak(on) {
      speaking = on;
      element.hidden = !on;
      update();
    },
    update,
  };
}
