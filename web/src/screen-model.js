// What the program last showed, as the core handed it over: the cells, the cursor, the border,
// and whether the program has ended. The page draws from it and the tests read it.

export const ROWS = 25;
export const COLUMNS = 80;
export const WORDS_PER_CELL = 2;

// A cell's second word: foreground | background << 8 | blink << 16.
export const foregroundOf = (attributes) => attributes & 0xf;
export const backgroundOf = (attributes) => (attributes >> 8) & 0x7;
export const blinksOf = (attributes) => ((attributes >> 16) & 1) === 1;

// Control characters and what is no character show as a blank; the console never holds one.
export function shownCharacter(codePoint) {
  return codePoint < 0x20 || (codePoint >= 0x7f && codePoint < 0xa0) || codePoint > 0x10ffff
    ? ' '
    : String.fromCodePoint(codePoint);
}

export class ScreenModel {
  cells = new Uint32Array(ROWS * COLUMNS * WORDS_PER_CELL);
  // 1-based, as the core gives it.
  cursor = { row: 1, column: 1, visible: false };
  border = 0;
  ended = false;

  // A blank black screen with no cursor, as before the program's first present.
  reset() {
    this.cells.fill(0);
    for (let word = 0; word < this.cells.length; word += WORDS_PER_CELL) this.cells[word] = 0x20;
    this.cursor = { row: 1, column: 1, visible: false };
    this.border = 0;
    this.ended = false;
  }

  constructor() {
    this.reset();
  }

  // The arguments of the core's present; `cells` is a view of the program's memory, so it is
  // copied.
  take(cells, cursorRow, cursorColumn, cursorVisible, border) {
    this.cells.set(cells);
    this.cursor = { row: cursorRow, column: cursorColumn, visible: cursorVisible };
    this.border = border;
  }

  // The cursor as the page shows it: none once the program has ended.
  get cursorShown() {
    return this.cursor.visible && !this.ended;
  }

  // The tests' read-only view: rows of [character, foreground, background, blink], the cursor
  // as [row, column, visible], PC colours, 1-based positions.
  snapshot() {
    const rows = [];
    for (let row = 0; row < ROWS; row++) {
      const cellsOfRow = [];
      for (let column = 0; column < COLUMNS; column++) {
        const word = (row * COLUMNS + column) * WORDS_PER_CELL;
        const attributes = this.cells[word + 1];
        cellsOfRow.push([
          shownCharacter(this.cells[word]),
          foregroundOf(attributes),
          backgroundOf(attributes),
          blinksOf(attributes),
        ]);
      }
      rows.push(cellsOfRow);
    }
    const { row, column } = this.cursor;
    return { rows, cursor: [row, column, this.cursorShown], border: this.border, ended: this.ended };
  }
}
