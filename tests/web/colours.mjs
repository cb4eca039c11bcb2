// The PC-to-terminal colour mapping the terminal program uses, written out here on its own so
// that a wrong table in the page shows up: PC 0..7 black, blue, green, cyan, red, magenta,
// brown, grey are terminal 0, 4, 2, 6, 1, 5, 3, 7; PC 8..15 the bright forms, 8 + the same.

import { PALETTE } from '../../web/src/terminal-port.js';

const PC_TO_TERMINAL = [0, 4, 2, 6, 1, 5, 3, 7];

export function terminalColourOf(pc) {
  return PC_TO_TERMINAL[pc % 8] + (pc >= 8 ? 8 : 0);
}

// The CSS colour (as getComputedStyle reports it) of a PC colour in the page's palette.
export function cssColourOf(pc) {
  const hex = Object.values(PALETTE)[terminalColourOf(pc)];
  const [r, g, b] = [1, 3, 5].map((start) => parseInt(hex.slice(start, start + 2), 16));
  return `rgb(${r}, ${g}, ${b})`;
}
