// The page's first script, run while the rest of the page is still being read: the start screen
// as the build recorded it, painted as soon as the font is there, at the cell the arranged page
// will give the grid. Only after that frame is out do the program's WebAssembly compile and the
// page's module run, arrange the panel and hand the same grid and canvas to the program.

import startScreen from 'veldoran-start-screen';

import { GridCanvas } from './grid-canvas.js';
import { arrangementFor, TURN_HINT_CELL_WIDTH } from './layout.js';
import { PC_COLOURS } from './palette.js';
import { compileProgram, loadFont, runModule } from './data-blocks.js';
import { COLUMNS, ROWS, ScreenModel } from './screen-model.js';
import { NARROW_QUERY } from './reading-view.js';
import { afterNextFrame, markFirstScreen, unpackScreen } from './start-screen.js';

const FONT_FAMILY = 'VeldoranMono';

// The cell the arranged page gives the grid, worked out without a style or layout pass; null
// where that takes one (the keypad shown from the start, or the hint to turn the device), or
// where the page shows the screen as text instead. Without the keypad (a desktop) the body has
// no safe-area padding and the window no scroll bar: the room is the window.
function cellBeforeLayout(window, touch, narrow) {
  if (touch || narrow) return null;
  const ratio = window.devicePixelRatio || 1;
  const { innerWidth: width, innerHeight: height } = window;
  if (width < height && width / COLUMNS < TURN_HINT_CELL_WIDTH) return null;
  // Without the keypad the panel never costs the grid a pixel, wherever it goes.
  return { cell: arrangementFor({ width, height, ratio, besideWidth: 0, belowHeight: 0, keypad: false }).cell, ratio, width, height };
}

// In the middle of the window at whole device pixels, where the arranged page keeps it unless
// the panel, once there, takes room beside or under it.
function placeInWindow(grid, { cell, ratio, width, height }) {
  // As the arranged page rounds, a hair of layout error not making a pixel.
  const margin = (room, cells) => Math.max(0, Math.floor((Math.floor(room * ratio + 0.01) - cells) / 2)) / ratio;
  grid.style.left = `${margin(width, COLUMNS * cell.width)}px`;
  grid.style.top = `${margin(height, ROWS * cell.height)}px`;
}

function start(window, document) {
  const model = new ScreenModel();
  unpackScreen(startScreen, model);
  const canvas = document.createElement('canvas');
  // The mirror beside it is what screen readers read.
  canvas.setAttribute('aria-hidden', 'true');
  const gridElement = document.getElementById('grid');
  gridElement.append(canvas);
  const grid = new GridCanvas(canvas, model, {
    fontFamily: FONT_FAMILY,
    fontLoaded: loadFont(document, FONT_FAMILY),
    steadyQuery: window.matchMedia('(prefers-reduced-motion: reduce)'),
  });
  document.documentElement.style.backgroundColor = PC_COLOURS[model.border];
  const touch = window.matchMedia('(pointer: coarse)').matches;
  // There the text is the first screen, shown when the program has started.
  const narrow = window.matchMedia(NARROW_QUERY).matches;
  const early = cellBeforeLayout(window, touch, narrow);
  if (early) {
    grid.resize(early.cell.width, early.cell.height, early.ratio);
    placeInWindow(gridElement, early);
  }
  const shown = grid.painted.then(afterNextFrame);
  if (!narrow) shown.then(markFirstScreen);
  // The rest waits for the page to be read, and where the grid could have its size without the
  // page arranged, for the frame with the start screen to be out.
  const rest = () => {
    const compiled = compileProgram(document, window);
    // A failure shows when the program starts; until then it is not one.
    compiled.catch(() => {});
    window.veldoranStart = { model, grid, compiled, touch, startScreen };
    runModule(document);
  };
  const read = new Promise((resolve) => {
    if (document.readyState === 'loading') document.addEventListener('DOMContentLoaded', resolve, { once: true });
    else resolve();
  });
  Promise.all([read, early ? shown : null]).then(() => setTimeout(rest));
}

start(window, document);
