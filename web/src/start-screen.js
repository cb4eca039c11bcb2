// The program's start screen, recorded by the build from the program itself and carried in the
// page in a compact form: its text, its attributes as runs, the cursor and the border.

import { COLUMNS, ROWS, WORDS_PER_CELL } from './screen-model.js';

const CELLS = ROWS * COLUMNS;

// From the words of the core's present.
export function packScreen(cells, cursor, border) {
  let text = '';
  const runs = [];
  for (let cell = 0; cell < CELLS; cell++) {
    text += String.fromCodePoint(cells[cell * WORDS_PER_CELL]);
    const attributes = cells[cell * WORDS_PER_CELL + 1];
    const last = runs[runs.length - 1];
    if (last && last[1] === attributes) last[0]++;
    else runs.push([1, attributes]);
  }
  return { text, runs, cursor, border };
}

// Into a ScreenModel, as the core's present would put it there.
export function unpackScreen({ text, runs, cursor, border }, model) {
  const cells = new Uint32Array(CELLS * WORDS_PER_CELL);
  let cell = 0;
  for (const character of text) cells[WORDS_PER_CELL * cell++] = character.codePointAt(0);
  cell = 0;
  for (const [count, attributes] of runs) {
    for (let i = 0; i < count; i++) cells[WORDS_PER_CELL * cell++ + 1] = attributes;
  }
  model.take(cells, ...cursor, border);
}

// Settles after the browser has shown what was painted.
export const afterNextFrame = () => new Promise((resolve) => requestAnimationFrame(() => resolve()));

// Once, for whoever measures the page: the first complete screen is out.
export function markFirstScreen() {
  const name = 'veldoran-first-screen';
  if (performance.getEntriesByName(name).length === 0) performance.mark(name);
}
