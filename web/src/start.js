// The page's first script, run while the page is read: the start screen as the build recorded
// it, painted as soon as the font is there, at the cell the arranged page will give the grid;
// the program's WebAssembly compiling meanwhile. Only after the screen is shown does the page's
// module run, arrange the panel and hand the same grid and canvas to the program.

import startScreen from 'veldoran-start-screen';

import { GridCanvas } from './grid-canvas.js';
import { arrangementFor, TURN_HINT_CELL_WIDTH } from './layout.js';
import { PC_COLOURS } from './palette.js';
import { compileProgram, loadFont, runModule } from './data-blocks.js';
import { COLUMNS, ScreenModel } from './screen-model.js';
import { unpackScreen } from './start-screen.js';

const FONT_FAMILY = 'VeldoranMono';

// Settles after the browser has shown what was painted.
const afterNextFrame = () => new Promise((resolve) => requestAnimationFrame(() => resolve()));

// The cell the arranged page gives the grid, worked out without a layout; null where that
// takes one (the keypad shown from the start, or the hint to turn the device).
function cellBeforeLayout(window, document, touch) {
  if (touch) return null;
  const ratio = window.devicePixelRatio || 1;
  const style = window.getComputedStyle(document.body);
  const width = document.documentElement.clientWidth - parseFloat(style.paddingLeft) - parseFloat(style.paddingRight);
  const height = document.documentElement.clientHeight - parseFloat(style.paddingTop) - parseFloat(style.paddingBottom);
  if (width < height && width / COLUMNS < TURN_HINT_CELL_WIDTH) return null;
  // Without the keypad the panel never costs the grid a pixel, wherever it goes.
  return { cell: arrangementFor({ width, height, ratio, besideWidth: 0, belowHeight: 0, keypad: false }).cell, ratio };
}

function start(window, document) {
  const compiled = compileProgram(document, window);
  // A failure shows when the program starts; until then it is not one.
  compiled.catch(() => {});
  const model = new ScreenModel();
  unpackScreen(startScreen, model);
  const canvas = document.createElement('canvas');
  // The mirror beside it is what screen readers read.
  canvas.setAttribute('aria-hidden', 'true');
  document.getElementById('grid').append(canvas);
  const grid = new GridCanvas(canvas, model, {
    fontFamily: FONT_FAMILY,
    fontLoaded: loadFont(document, FONT_FAMILY),
    steadyQuery: window.matchMedia('(prefers-reduced-motion: reduce)'),
  });
  document.documentElement.style.backgroundColor = PC_COLOURS[model.border];
  const touch = window.matchMedia('(pointer: coarse)').matches;
  const early = cellBeforeLayout(window, document, touch);
  if (early) grid.resize(early.cell.width, early.cell.height, early.ratio);
  const shown = grid.painted.then(afterNextFrame).then(() => performance.mark('veldoran-first-screen'));
  window.veldoranStart = { model, grid, compiled, touch, startScreen };
  // Where the page must be arranged before the grid has its size, it is arranged at once.
  (early ? shown : Promise.resolve()).then(() => runModule(document));
}

start(window, document);
