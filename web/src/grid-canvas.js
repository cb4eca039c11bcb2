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
export const BLINK_HALF_PERIOD_MS = 267;
const NOT_DRAWN = 0xffffffff;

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
  #visible = true; // the blink phase: blinking text and the cursor show
  #steady = false;
  #frame = 0;
  #whenDrawn = [];
  #blinkTimer = 0;

  // `steadyQuery` is a MediaQueryList: while it matches, nothing blinks.
  constructor(canvas, model, { fontFamily, steadyQuery }) {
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

  get cell() {
    return this.#cell;
  }

  // Cells of `width` × `height` device pixels at `ratio` device pixels a CSS pixel.
  resize(width, height, ratio) {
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

  // Resolves once what the model holds has been painted.
  update() {
    if (this.#frame === 0) this.#frame = requestAnimationFrame(() => this.#paint());
    return new Promise((resolve) => this.#whenDrawn.push(resolve));
  }

  // True while a paint is due.
  get busy() {
    return this.#frame !== 0;
  }

  #paint() {
    this.#frame = 0;
    if (this.#cell.width > 0) this.#paintChanged();
    for (const resolve of this.#whenDrawn.splice(0)) resolve();
  }

  #paintChanged() {
    const { cells } = this.#model;
    const shown = this.#steady || this.#visible;
    const { row, column } = this.#model.cursor;
    const cursorCell = this.#model.cursorShown ? (row - 1) * COLUMNS + (column - 1) : -1;
    let blinking = cursorCell >= 0;
    const context = this.#context;
    context.font = `${this.#glyph.size}px ${this.#fontFamily}`;
    context.textBaseline = 'alphabetic';
    for (let cell = 0; cell < ROWS * COLUMNS; cell++) {
      const word = cell * WORDS_PER_CELL;
      const ch = cells[word];
      const blinks = blinksOf(cells[word + 1]);
      blinking ||= blinks;
      // Bit 24: the text shows; bit 25: the cursor shows.
      const state =
        (cells[word + 1] & 0xffff) |
        (!blinks || shown ? 1 << 24 : 0) |
        (cell === cursorCell && shown ? 1 << 25 : 0);
      if (this.#drawn[word] === ch && this.#drawn[word + 1] === state) continue;
      this.#drawn[word] = ch;
      this.#drawn[word + 1] = state;
      this.#paintCell(cell, ch, state);
    }
    this.#blinkWhile(blinking && !this.#steady);
  }

  #paintCell(cell, codePoint, state) {
    const { width, height } = this.#cell;
    const x = (cell % COLUMNS) * width;
    const y = Math.floor(cell / COLUMNS) * height;
    const foreground = PC_COLOURS[foregroundOf(state)];
    const background = PC_COLOURS[backgroundOf(state)];
    const context = this.#context;
    context.fillStyle = background;
    context.fillRect(x, y, width, height);
    const ch = shownCharacter(codePoint);
    if (state & (1 << 24) && ch !== ' ') {
      if (isDrawnAsGeometry(ch)) {
        const { rects, share } = geometryOf(ch, width, height);
        context.fillStyle = share === 1 ? foreground : mix(foreground, background, share);
        for (const [left, top, w, h] of rects) context.fillRect(x + left, y + top, w, h);
      } else {
        context.fillStyle = foreground;
        // A glyph from another font may be wider: it is squeezed into the cell, never spills.
        context.save();
        context.beginPath();
        context.rect(x, y, width, height);
        context.clip();
        context.fillText(ch, x + this.#glyph.left, y + this.#glyph.baseline, width);
        context.restore();
      }
    }
    if (state & (1 << 25)) {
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
