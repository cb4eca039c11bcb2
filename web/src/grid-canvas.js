// The program's 80 × 25 cells painted on a canvas of whole device pixels: backgrounds as
// rectangles, line and block characters as geometry, every other character from the bundled
// font on one baseline; the underline cursor and blinking text at about the PC's rate.

import { geometryOf, isDrawnAsGeometry } from './box-drawing.js';
import { PC_COLOURS } from './palette.js';
import {
  COLUMNS,
  ROWS,
  WORDS_PER_CELL,
  backgroundOf,
  blinksOf,
  foregroundOf,
  shownCharacter,
} from './screen-model.js';

// The bundled font's own metrics, per em, so that every engine sets a glyph at the same place.
const FONT = { advance: 1233 / 2048, ascent: 1901 / 2048, descent: 483 / 2048 };
export const CELL_ASPECT = FONT.advance / (FONT.ascent + FONT.descent);

// Half the PC's blink period.
const BLINK_HALF_PERIOD_MS = 267;
const NOT_DRAWN = 0xffffffff;
// Folded into a cell's drawn attributes: its text shows (blinking text is out half the time),
// the cursor shows on it.
const TEXT_SHOWS = 1 << 24;
const CURSOR_SHOWS = 1 << 25;

function mix(foreground, background, share) {
  const channel = (hex, at) => parseInt(hex.slice(at, at + 2), 16);
  const mixed = [1, 3, 5].map((at) =>
    Math.round(channel(foreground, at) * share + channel(background, at) * (1 - share)),
  );
  return `rgb(${mixed.join(',')})`;
}

export class GridCanvas {
  #canvas;
  #context;
  #model;
  #fontFamily;
  #cell = { width: 0, height: 0 };
  #glyph = { left: 0, baseline: 0 };
  // The character and attributes each cell was last drawn with, with the blink phase and the
  // cursor folded into the attributes.
  #drawn = new Uint32Array(ROWS * COLUMNS * WORDS_PER_CELL);
  #changed = new Int32Array(ROWS * COLUMNS);
  #visible = true; // the blink phase: blinking text and the cursor show
  #steady = false;
  #blinkTimer = 0;
  #fontLoaded = false;

  #size = null; // the cell asked for, applied once the font is there
  #painted;

  // `steadyQuery` is a MediaQueryList: while it matches, nothing blinks. The canvas gets its
  // size and its first paint only once `fontLoaded` settles, together: no blank grid is ever
  // shown, nor glyphs from another font (unless the bundled one fails to load). `painted`
  // settles at that first paint.
  constructor(canvas, model, { fontFamily, fontLoaded, steadyQuery }) {
    this.painted = new Promise((resolve) => {
      this.#painted = resolve;
    });
    fontLoaded
      .catch(() => {})
      .then(() => {
        this.#fontLoaded = true;
        this.#applySize();
      });
    this.#canvas = canvas;
    this.#context = canvas.getContext('2d', { alpha: false });
    this.#model = model;
    this.#fontFamily = fontFamily;
    this.#steady = steadyQuery.matches;
    steadyQuery.addEventListener('change', () => {
      this.#steady = steadyQuery.matches;
      this.#visible = true;
      this.update();
    });
  }

  // Cells of `width` × `height` device pixels at `ratio` device pixels a CSS pixel.
  resize(width, height, ratio) {
    const size = { width, height, ratio };
    const now = this.#size;
    if (now && now.width === width && now.height === height && now.ratio === ratio) return;
    this.#size = size;
    if (this.#fontLoaded) this.#applySize();
  }

  #applySize() {
    if (this.#size === null) return;
    const { width, height, ratio } = this.#size;
    this.#cell = { width, height };
    this.#canvas.width = COLUMNS * width;
    this.#canvas.height = ROWS * height;
    this.#canvas.style.width = `${(COLUMNS * width) / ratio}px`;
    this.#canvas.style.height = `${(ROWS * height) / ratio}px`;
    // The largest size at which a glyph fits the cell, placed in its middle.
    const size = Math.min(width / FONT.advance, height / (FONT.ascent + FONT.descent));
    this.#glyph = {
      size,
      left: (width - size * FONT.advance) / 2,
      baseline: Math.round((height - size * (FONT.ascent + FONT.descent)) / 2 + size * FONT.ascent),
    };
    this.#drawn.fill(NOT_DRAWN);
    this.update();
  }

  // Paints what the model holds now, the cells that changed: the browser shows it at its next
  // frame.
  update() {
    if (!this.#fontLoaded || this.#cell.width === 0) return;
    this.#paintChanged();
    this.#painted();
  }

  #paintChanged() {
    const { cells } = this.#model;
    const shown = this.#steady || this.#visible;
    const { row, column } = this.#model.cursor;
    const cursorCell = this.#model.cursorShown ? (row - 1) * COLUMNS + (column - 1) : -1;
    let blinking = cursorCell >= 0;
    const changed = this.#changed;
    let count = 0;
    for (let cell = 0; cell < ROWS * COLUMNS; cell++) {
      const word = cell * WORDS_PER_CELL;
      const blinks = blinksOf(cells[word + 1]);
      blinking ||= blinks;
      const state =
        (cells[word + 1] & 0xffff) |
        (!blinks || shown ? TEXT_SHOWS : 0) |
        (cell === cursorCell && shown ? CURSOR_SHOWS : 0);
      if (this.#drawn[word] === cells[word] && this.#drawn[word + 1] === state) continue;
      this.#drawn[word] = cells[word];
      this.#drawn[word + 1] = state;
      changed[count++] = cell;
    }
    if (count > 0) this.#paintCells(changed, count);
    this.#blinkWhile(blinking && !this.#steady);
  }

  // The backgrounds first, a run of cells of a row in one rectangle, then what is on them.
  #paintCells(changed, count) {
    const { width, height } = this.#cell;
    const context = this.#context;
    const drawn = this.#drawn;
    const backgroundAt = (index) => backgroundOf(drawn[changed[index] * WORDS_PER_CELL + 1]);
    for (let start = 0; start < count; ) {
      const background = backgroundAt(start);
      let end = start + 1;
      while (
        end < count &&
        changed[end] === changed[end - 1] + 1 &&
        changed[end] % COLUMNS !== 0 &&
        backgroundAt(end) === background
      ) {
        end++;
      }
      const cell = changed[start];
      context.fillStyle = PC_COLOURS[background];
      context.fillRect((cell % COLUMNS) * width, Math.floor(cell / COLUMNS) * height, (end - start) * width, height);
      start = end;
    }
    context.font = `${this.#glyph.size}px ${this.#fontFamily}`;
    context.textBaseline = 'alphabetic';
    for (let index = 0; index < count; index++) {
      const cell = changed[index];
      const word = cell * WORDS_PER_CELL;
      this.#paintCell(cell, drawn[word], drawn[word + 1]);
    }
  }

  #paintCell(cell, codePoint, state) {
    const ch = shownCharacter(codePoint);
    const text = state & TEXT_SHOWS && ch !== ' ';
    if (!text && !(state & CURSOR_SHOWS)) return;
    const { width, height } = this.#cell;
    const x = (cell % COLUMNS) * width;
    const y = Math.floor(cell / COLUMNS) * height;
    const foreground = PC_COLOURS[foregroundOf(state)];
    const context = this.#context;
    if (text && isDrawnAsGeometry(ch)) {
      const { rects, share } = geometryOf(ch, width, height);
      context.fillStyle = share === 1 ? foreground : mix(foreground, PC_COLOURS[backgroundOf(state)], share);
      for (const [left, top, w, h] of rects) context.fillRect(x + left, y + top, w, h);
    } else if (text) {
      context.fillStyle = foreground;
      // A glyph from another font may be wider: it is squeezed into the cell, never spills.
      context.fillText(ch, x + this.#glyph.left, y + this.#glyph.baseline, width);
    }
    if (state & CURSOR_SHOWS) {
      // The PC's underline cursor, in the cell's foreground colour.
      const thickness = Math.max(1, Math.round(height / 8));
      context.fillStyle = foreground;
      context.fillRect(x, y + height - thickness, width, thickness);
    }
  }

  // Keeps the blink phase turning while something on the screen blinks.
  #blinkWhile(blinking) {
    if (blinking && this.#blinkTimer === 0) {
      this.#blinkTimer = setInterval(() => {
        this.#visible = !this.#visible;
        this.update();
      }, BLINK_HALF_PERIOD_MS);
    } else if (!blinking && this.#blinkTimer !== 0) {
      clearInterval(this.#blinkTimer);
      this.#blinkTimer = 0;
      this.#visible = true;
    }
  }
}
