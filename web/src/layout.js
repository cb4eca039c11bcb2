// The page on any screen: the keypad and the page's switches beside the grid in landscape and
// below it upright, never over it (the grid fits whatever room is left), and a hint to turn a
// phone held upright, where 80 columns come out too small to read.

import { createKeypad } from './keypad.js';

// Below this many pixels a column, upright, the hint appears.
export const TURN_HINT_CELL_WIDTH = 6;
export const TURN_HINT = 'Поверните устройство горизонтально: так экран будет крупнее';
const COLUMNS = 80;

export function arrangementFor(width, height) {
  return width >= height ? 'beside' : 'below';
}

function switchButton(document, label, on, onChange) {
  const button = document.createElement('button');
  button.type = 'button';
  button.textContent = label;
  button.setAttribute('aria-pressed', String(on));
  // The focus stays off the switch, so a physical Enter cannot press it again.
  button.addEventListener('pointerdown', (event) => event.preventDefault());
  button.addEventListener('click', () => {
    const now = button.getAttribute('aria-pressed') !== 'true';
    button.setAttribute('aria-pressed', String(now));
    onChange(now);
  });
  return button;
}

// Fills `panel` with the switches, the page's end (the restart button, which then takes no room
// from the grid) and the keypad, and keeps the arrangement and the hint in step with the
// window. `sendKey(code, time)` takes the keypad's keys; `setScreenReader(on)` switches the
// terminal's text mode; `touch` says whether the keypad shows from the start.
export function arrangePage({ document, window, area, hint, panel, ended, sendKey, setScreenReader, touch }) {
  const keypad = createKeypad(document, sendKey);
  keypad.hidden = !touch;
  const switches = document.createElement('div');
  switches.className = 'switches';
  switches.append(
    switchButton(document, 'Клавиатура', touch, (on) => {
      keypad.hidden = !on;
    }),
    switchButton(document, 'Чтение с экрана', false, setScreenReader),
  );
  panel.append(switches, ended, keypad);
  hint.textContent = TURN_HINT;

  const arrange = () => {
    const view = window.visualViewport ?? { width: window.innerWidth, height: window.innerHeight };
    const arrangement = arrangementFor(view.width, view.height);
    document.body.dataset.arrangement = arrangement;
    hint.hidden = !(arrangement === 'below' && area.clientWidth / COLUMNS < TURN_HINT_CELL_WIDTH);
  };
  window.addEventListener('resize', arrange);
  window.visualViewport?.addEventListener('resize', arrange);
  arrange();
  return { keypad, switches };
}
