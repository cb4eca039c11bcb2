// The page on any screen and at any zoom: the grid at the largest cell of whole device pixels the
// window allows, clear of the window's edge, the panel (switches, the page's end, the keypad)
// beside it or below it, never over it, and a hint to turn a phone held upright, where 80
// columns come out too small to read.

import { CELL_ASPECT } from './grid-canvas.js';
import { createKeypad } from './keypad.js';
import { COLUMNS, ROWS } from './screen-model.js';

// Below this many CSS pixels a column, upright, the hint appears.
export const TURN_HINT_CELL_WIDTH = 6;
export const TURN_HINT = 'Поверните устройство горизонтально: так экран будет крупнее';

// The largest cell, in device pixels, of the font's proportions, whose grid fits `width` ×
// `height` device pixels.
export function cellFor(width, height) {
  let cellHeight = Math.floor(height / ROWS);
  let cellWidth = Math.round(cellHeight * CELL_ASPECT);
  if (cellWidth * COLUMNS > width) {
    cellWidth = Math.floor(width / COLUMNS);
    cellHeight = Math.min(cellHeight, Math.round(cellWidth / CELL_ASPECT));
  }
  return { width: Math.max(1, cellWidth), height: Math.max(2, cellHeight) };
}

// Device pixels kept clear on each side of the grid's room, so that its text never touches the
// window's edge. Device pixels, not CSS ones: zooming in must not take room from the grid.
const GRID_MARGIN = 4;

const smaller = (a, b) => a.height < b.height || (a.height === b.height && a.width < b.width);

// Where the panel goes and the cell the grid gets, for a room of `width` × `height` CSS pixels
// at `ratio` device pixels a CSS pixel, a panel `besideWidth` wide beside the grid or
// `belowHeight` high below it. With the keypad the panel stays in view, and takes the side that
// costs the grid less (below, upright, when both cost the same), unless it would leave the grid
// less than half its height: then it is below the whole grid, scrolled to. Without the keypad
// the grid is never made smaller for the panel (so zooming in never shrinks the grid): the panel
// is beside it where that costs nothing, and otherwise below it, scrolled to where the window
// has no room left.
export function arrangementFor({ width, height, ratio, besideWidth, belowHeight, keypad }) {
  const device = (css) => Math.max(0, Math.floor(css * ratio) - 2 * GRID_MARGIN);
  const fit = (cssWidth, cssHeight) => cellFor(device(cssWidth), device(cssHeight));
  const whole = fit(width, height);
  const beside = fit(width - besideWidth, height);
  const below = fit(width, height - belowHeight);
  if (keypad) {
    const belowWins = width < height ? !smaller(below, beside) : smaller(beside, below);
    const cell = belowWins ? below : beside;
    if (cell.height * 2 < whole.height) return { arrangement: 'below', cell: whole };
    return { arrangement: belowWins ? 'below' : 'beside', cell };
  }
  return smaller(beside, whole) ? { arrangement: 'below', cell: whole } : { arrangement: 'beside', cell: beside };
}

// After its work a switch gives the focus back to the program (`focusProgram`), so that the
// next key is an answer and a physical Enter cannot press the switch again.
function switchButton(document, label, on, onChange, focusProgram) {
  const button = document.createElement('button');
  button.type = 'button';
  button.textContent = label;
  button.setAttribute('aria-pressed', String(on));
  // A tap or a click never takes the focus at all.
  button.addEventListener('pointerdown', (event) => event.preventDefault());
  button.addEventListener('click', () => {
    const now = button.getAttribute('aria-pressed') !== 'true';
    button.setAttribute('aria-pressed', String(now));
    onChange(now);
    focusProgram();
  });
  return button;
}

const sizeOf = (element) => {
  const { width, height } = element.getBoundingClientRect();
  return { width, height };
};

// Fills `panel` with the switches, the page's other `buttons`, the page's end and the keypad,
// and keeps the arrangement, the grid's cell and the hint in step with the window, the zoom and
// the panel's contents. `sendKey(code, time)` takes the keypad's keys; `setScreenReader(on)`
// switches the reader's text; `focusProgram()` gives the focus back to the program; `touch`
// says whether the keypad shows from the start; `onCell(width, height, ratio)` gets each new
// cell size in device pixels; `grid` is the element it is drawn in, placed in `area`.
export function arrangePage({ document, window, area, grid, hint, panel, ended, buttons, sendKey, setScreenReader, focusProgram, touch, onCell }) {
  const { body } = document;
  const keypad = createKeypad(document, sendKey);
  keypad.hidden = !touch;
  const switches = document.createElement('div');
  switches.className = 'switches';
  switches.append(
    switchButton(document, 'Клавиатура', touch, (on) => (keypad.hidden = !on), focusProgram),
    switchButton(document, 'Чтение с экрана', false, setScreenReader, focusProgram),
    ...buttons,
  );
  panel.append(switches, ended, keypad);
  hint.textContent = TURN_HINT;

  // Whatever comes, goes or changes its words in the panel (the keypad, the protocol button and
  // its label, the page's end) changes what it needs: the page arranges itself again before
  // the next paint. Hiding what is hidden already changes nothing.
  const changed = (record) => record.type !== 'attributes' || record.oldValue !== record.target.getAttribute('hidden');
  const contentChanged = new window.MutationObserver((records) => records.some(changed) && arrange());
  contentChanged.observe(panel, { subtree: true, childList: true, characterData: true, attributeFilter: ['hidden'], attributeOldValue: true });

  let shown = null;
  const arrange = () => {
    // Changes made before this call are taken into account now.
    contentChanged.takeRecords();
    const ratio = window.devicePixelRatio || 1;
    const view = { width: document.documentElement.clientWidth, height: document.documentElement.clientHeight };
    const style = window.getComputedStyle(body);
    const room = {
      width: view.width - parseFloat(style.paddingLeft) - parseFloat(style.paddingRight),
      height: view.height - parseFloat(style.paddingTop) - parseFloat(style.paddingBottom),
    };
    const upright = room.width < room.height;
    // The hint shows upright when the columns would be too narrow, and takes its room first.
    hint.hidden = !(upright && room.width / COLUMNS < TURN_HINT_CELL_WIDTH);
    // Each arrangement measured costs a layout.
    const measured = (arrangement, side) => {
      body.dataset.arrangement = arrangement;
      return sizeOf(panel)[side];
    };
    const besideWidth = measured('beside', 'width');
    // The hint shows only below, measured there (with the panel there, in the same layout).
    if (!hint.hidden) body.dataset.arrangement = 'below';
    const hintHeight = hint.hidden ? 0 : sizeOf(hint).height;
    // With the keypad both sides are weighed; without it the cost beside alone decides.
    const keypadHeight = keypad.hidden ? null : measured('below', 'height');
    const { arrangement, cell } = arrangementFor({
      width: room.width,
      height: room.height - hintHeight,
      ratio,
      besideWidth,
      belowHeight: keypadHeight ?? 0,
      keypad: !keypad.hidden,
    });
    const belowHeight = arrangement === 'below' ? (keypadHeight ?? measured('below', 'height')) : 0;
    body.dataset.arrangement = arrangement;
    // Below, the grid keeps the window's whole height when the panel has no room under it:
    // the panel is then wholly below, scrolled to.
    const gridHeight = (ROWS * cell.height) / ratio;
    const underGrid = room.height - hintHeight - belowHeight;
    const scrolls = arrangement === 'below' && underGrid < gridHeight;
    area.style.height = arrangement === 'below' ? `${scrolls ? room.height - hintHeight : underGrid}px` : '';
    body.dataset.scrolls = String(scrolls);
    const key = `${cell.width}x${cell.height}@${ratio}`;
    if (key !== shown) {
      shown = key;
      onCell(cell.width, cell.height, ratio);
    }
    // Beside the grid a panel taller than the window scrolls; the keypad stays whole in view.
    if (arrangement === 'beside' && !keypad.hidden) keypad.scrollIntoView({ block: 'nearest' });
    place(cell, ratio);
  };

  // The grid in the middle of its room, at whole device pixels of the page: a canvas placed
  // between pixels would be smoothed, with seams and a blurred edge.
  const place = (cell, ratio) => {
    const rect = area.getBoundingClientRect();
    const left = rect.left + body.scrollLeft;
    const top = rect.top + body.scrollTop;
    // Layout rounds to fractions of a pixel: a hair's error is not a pixel.
    const start = (css) => Math.ceil(css * ratio - 0.01);
    const end = (css) => Math.floor(css * ratio + 0.01);
    const x = start(left) + Math.max(0, Math.floor((end(left + rect.width) - start(left) - COLUMNS * cell.width) / 2));
    const y = start(top) + Math.max(0, Math.floor((end(top + rect.height) - start(top) - ROWS * cell.height) / 2));
    grid.style.left = `${x / ratio - left}px`;
    grid.style.top = `${y / ratio - top}px`;
  };

  window.addEventListener('resize', arrange);
  // Toolbars that slide away change the visible height; a pinch zoom changes nothing the page
  // arranges.
  window.visualViewport?.addEventListener('resize', () => window.visualViewport.scale === 1 && arrange());
  // The ratio changes without a resize when the window moves to another monitor.
  const watchRatio = () => {
    window
      .matchMedia(`(resolution: ${window.devicePixelRatio}dppx)`)
      .addEventListener('change', () => {
        arrange();
        watchRatio();
      }, { once: true });
  };
  watchRatio();
  arrange();
  return { arrange };
}
