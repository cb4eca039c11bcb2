// The screen as text, for assistive technology: the 25 rows without the frames' lines and
// blocks, and one polite live region. When a new screen settles it holds that screen's
// meaningful rows in reading order (never the last screen's as well); a character typed or
// erased on the answer line is said as it happens. Built from the cells the program hands
// over, whatever draws them.

import { isDrawnAsGeometry } from './box-drawing.js';
import { KEY_BREAK, KEY_ENTER } from './keyboard.js';
import { COLUMNS, ROWS, WORDS_PER_CELL, shownCharacter } from './screen-model.js';

const BLANK_SAID = 'пробел';
const ERASED = 'Стёрто';

// A row as it is read: the frames' lines and blocks (nothing to listen to) left out, one blank
// between words.
function spokenRow(text) {
  let spoken = '';
  for (const ch of text) spoken += isDrawnAsGeometry(ch) ? ' ' : ch;
  return spoken.replace(/\s+/g, ' ').trim();
}

// The rows worth hearing, top to bottom: title, heading, options, prompt.
export function meaningfulRows(rows) {
  return rows.map(spokenRow).filter((row) => row !== '');
}

// `cells` as the program hands them over (two words a cell), with the 1-based cursor.
export function readScreen(cells, cursorRow, cursorColumn) {
  const rows = [];
  for (let row = 0; row < ROWS; row++) {
    let text = '';
    for (let column = 0; column < COLUMNS; column++) {
      text += shownCharacter(cells[(row * COLUMNS + column) * WORDS_PER_CELL]);
    }
    rows.push(text);
  }
  return { rows, cursorRow, cursorColumn };
}

const said = (text) => (text.trim() === '' ? BLANK_SAID : text);

// What was typed or erased between two screens, when only the answer line changed there and
// the cursor moved along it; otherwise null.
export function typingBetween(before, after) {
  if (before.cursorRow !== after.cursorRow || before.cursorColumn === after.cursorColumn) return null;
  const line = after.cursorRow - 1;
  if (after.rows.some((text, row) => row !== line && text !== before.rows[row])) return null;
  const from = Math.min(before.cursorColumn, after.cursorColumn) - 1;
  const to = Math.max(before.cursorColumn, after.cursorColumn) - 1;
  const outside = (text) => text.slice(0, from) + text.slice(to);
  if (outside(before.rows[line]) !== outside(after.rows[line])) return null;
  return after.cursorColumn > before.cursorColumn
    ? said(after.rows[line].slice(from, to))
    : `${ERASED}: ${said(before.rows[line].slice(from, to))}`;
}

export class ScreenMirror {
  #document;
  #rows;
  #news;
  #speaking = false;
  #latest = null;
  #announced = null;
  #newScreenDue = true;
  #timer = null;

  // `rowsElement` gets the 25 rows; `newsElement` becomes the live region.
  constructor(document, rowsElement, newsElement) {
    this.#document = document;
    this.#rows = Array.from({ length: ROWS }, () => document.createElement('div'));
    rowsElement.replaceChildren(...this.#rows);
    this.#news = newsElement;
    this.#news.setAttribute('aria-live', 'off');
  }

  // Quiet while off: the rows stay there to be read, nothing is announced.
  set speaking(on) {
    this.#speaking = on;
    this.#news.setAttribute('aria-live', on ? 'polite' : 'off');
    this.#news.replaceChildren();
    // Switched on, it says where the user is.
    this.#newScreenDue = true;
    if (on && this.#latest) this.#announce();
  }

  // Every key the program is sent: after ENTER (or a break) whatever shows is a new screen,
  // even where it looks like the last one.
  keyed(code) {
    if (code === KEY_ENTER || code === KEY_BREAK) this.#newScreenDue = true;
  }

  present(cells, cursorRow, cursorColumn) {
    this.#latest = readScreen(cells, cursorRow, cursorColumn);
    this.#latest.rows.forEach((text, row) => {
      const spoken = spokenRow(text);
      if (this.#rows[row].textContent !== spoken) this.#rows[row].textContent = spoken;
    });
    // Keys typed ahead bring several screens at once: only the one that stays is announced.
    clearTimeout(this.#timer);
    this.#timer = setTimeout(() => this.#announce(), 0);
  }

  // A new run: nothing shown yet.
  reset() {
    clearTimeout(this.#timer);
    this.#latest = null;
    this.#announced = null;
    this.#newScreenDue = true;
    this.#news.replaceChildren();
    for (const row of this.#rows) row.textContent = '';
  }

  // Fresh nodes each time: a reader says them even when the same text comes again.
  #announce() {
    const before = this.#newScreenDue ? null : this.#announced;
    const screen = this.#latest;
    this.#announced = screen;
    this.#newScreenDue = false;
    if (!this.#speaking) return;
    if (before && screen.rows.every((text, row) => text === before.rows[row])) return;
    const typing = before && typingBetween(before, screen);
    const lines = typing ? [typing] : meaningfulRows(screen.rows);
    this.#news.replaceChildren(
      ...lines.map((line) => {
        const element = this.#document.createElement('p');
        element.textContent = line;
        return element;
      }),
    );
  }
}
