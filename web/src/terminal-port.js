// The program's 80 x 25 grid on an xterm.js terminal: the same glyphs and the same
// PC-to-terminal colour mapping as the terminal program, only the changed cells written.

export const ROWS = 25;
export const COLUMNS = 80;
const WORDS_PER_CELL = 2;

// PC text colours 0..7 (black, blue, green, cyan, red, magenta, brown, grey) as terminal colours.
const PC_TO_TERMINAL = [0, 4, 2, 6, 1, 5, 3, 7];

// PC colour 0..15 as a terminal palette index 0..15.
export function terminalColour(pc) {
  return PC_TO_TERMINAL[pc % 8] + (pc >= 8 ? 8 : 0);
}

// The PC text-mode palette, in terminal order, so the colours look as they did on the PC.
export const PALETTE = {
  black: '#000000',
  red: '#aa0000',
  green: '#00aa00',
  yellow: '#aa5500',
  blue: '#0000aa',
  magenta: '#aa00aa',
  cyan: '#00aaaa',
  white: '#aaaaaa',
  brightBlack: '#555555',
  brightRed: '#ff5555',
  brightGreen: '#55ff55',
  brightYellow: '#ffff55',
  brightBlue: '#5555ff',
  brightMagenta: '#ff55ff',
  brightCyan: '#55ffff',
  brightWhite: '#ffffff',
};
const PALETTE_BY_INDEX = Object.values(PALETTE);

// The CSS colour of a PC colour, for the border around the grid.
export function cssColour(pc) {
  return PALETTE_BY_INDEX[terminalColour(pc)];
}

function sgr(attributes) {
  const fg = terminalColour(attributes & 0xff);
  const bg = terminalColour((attributes >> 8) & 0x7);
  const blink = (attributes >> 16) & 1 ? ';5' : '';
  return `\x1b[0;${fg < 8 ? 30 + fg : 90 + fg - 8};${40 + bg}${blink}m`;
}

// Control characters would act on the terminal instead of showing; the console never holds one.
function printable(codePoint) {
  return codePoint < 0x20 || (codePoint >= 0x7f && codePoint < 0xa0) || codePoint > 0x10ffff
    ? ' '
    : String.fromCodePoint(codePoint);
}

// The alternate screen (no scrollback; xterm.js draws a cursor there before any input), no line
// wrap (column 80 is written like any other), and no cursor until the program places it.
const TERMINAL_SETUP = '\x1b[?1049h\x1b[?7l\x1b[?25l';

export class TerminalPort {
  #terminal;
  #onBorder;
  #shown = new Uint32Array(ROWS * COLUMNS * WORDS_PER_CELL);
  #pendingWrites = 0;

  // `onBorder(pcColour)` paints the area around the grid. Whatever the terminal shows is
  // drawn over by the first present.
  constructor(terminal, { onBorder = () => {} } = {}) {
    this.#terminal = terminal;
    this.#onBorder = onBorder;
    this.#forget();
  }

  // A blank terminal that knows nothing of what was shown; the next present draws every cell.
  reset() {
    this.#terminal.reset();
    this.#forget();
  }

  #forget() {
    this.#shown.fill(0xffffffff);
    this.#write(TERMINAL_SETUP);
  }

  // `cells` holds two words a cell, row by row: the character, then
  // foreground | background << 8 | blink << 16. Rows and columns of the cursor are 1-based.
  // Resolves once the terminal has taken it in.
  present(cells, cursorRow, cursorColumn, cursorVisible, border) {
    let out = '';
    let pen = -1;
    let next = -1; // the cell the terminal's cursor stands on after the last character
    for (let cell = 0; cell < ROWS * COLUMNS; cell++) {
      const word = cell * WORDS_PER_CELL;
      const ch = cells[word];
      const attributes = cells[word + 1];
      if (this.#shown[word] === ch && this.#shown[word + 1] === attributes) continue;
      this.#shown[word] = ch;
      this.#shown[word + 1] = attributes;
      if (cell !== next) out += `\x1b[${Math.floor(cell / COLUMNS) + 1};${(cell % COLUMNS) + 1}H`;
      if (attributes !== pen) {
        out += sgr(attributes);
        pen = attributes;
      }
      out += printable(ch);
      // Past column 80 the cursor stays put: the next row needs its own move.
      next = (cell + 1) % COLUMNS === 0 ? -1 : cell + 1;
    }
    out += `\x1b[${cursorRow};${cursorColumn}H\x1b[?25${cursorVisible ? 'h' : 'l'}`;
    this.#onBorder(border);
    return this.#write(out);
  }

  // True while the terminal still parses something written.
  get busy() {
    return this.#pendingWrites > 0;
  }

  #write(data) {
    this.#pendingWrites++;
    return new Promise((resolve) =>
      this.#terminal.write(data, () => {
        this.#pendingWrites--;
        resolve();
      }),
    );
  }
}
