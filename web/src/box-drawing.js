// The console's line and block characters as rectangles of whole device pixels, from the cell's
// size alone: every cell of a size puts its lines at the same places, so that they join across
// cells at every scale, whatever the font.

// Each line character's arms: up, right, down, left; 0 none, 1 single, 2 double.
const ARMS = new Map(
  Object.entries({
    '│': '1010', '┤': '1011', '╡': '1012', '╢': '2021', '╖': '0021', '╕': '0012', '╣': '2022',
    '║': '2020', '╗': '0022', '╝': '2002', '╜': '2001', '╛': '1002', '┐': '0011', '└': '1100',
    '┴': '1101', '┬': '0111', '├': '1110', '─': '0101', '┼': '1111', '╞': '1210', '╟': '2120',
    '╚': '2200', '╔': '0220', '╩': '2202', '╦': '0222', '╠': '2220', '═': '0202', '╬': '2222',
    '╧': '1202', '╨': '2101', '╤': '0212', '╥': '0121', '╙': '2100', '╘': '1200', '╒': '0210',
    '╓': '0120', '╫': '2121', '╪': '1212', '┘': '1001', '┌': '0110',
  }).map(([ch, arms]) => [ch, [...arms].map(Number)]),
);

// The block characters: the part of the cell in the foreground colour, or a shade's share of it.
const BLOCKS = new Map([
  ['█', { part: 'all' }],
  ['▀', { part: 'top' }],
  ['▄', { part: 'bottom' }],
  ['▌', { part: 'left' }],
  ['▐', { part: 'right' }],
  ['░', { part: 'all', share: 0.25 }],
  ['▒', { part: 'all', share: 0.5 }],
  ['▓', { part: 'all', share: 0.75 }],
]);

export const isDrawnAsGeometry = (ch) => ARMS.has(ch) || BLOCKS.has(ch);

// Where the lines of a cell `width` × `height` lie: one line's thickness, the centre line's
// offset across and down, and how far each line of a double pair is from the centre line.
export function lineGeometry(width, height) {
  const thickness = Math.max(1, Math.floor(width / 8));
  const x = Math.floor((width - thickness) / 2);
  const y = Math.floor((height - thickness) / 2);
  // The two lines of a pair a line's thickness apart at least, as long as the cell has room.
  const spread = Math.max(1, Math.min(x, y, Math.max(thickness, Math.round(width / 7))));
  return { thickness, x, y, spread };
}

const UP = 0;
const RIGHT = 1;
const DOWN = 2;
const LEFT = 3;

// The rectangles [x, y, width, height] of a line character in a cell `width` × `height`.
function lineRects(arms, width, height) {
  const { thickness: t, x: cx, y: cy, spread } = lineGeometry(width, height);
  const positions = (style, centre) =>
    style === 2 ? [centre - spread, centre + spread] : style === 1 ? [centre] : [];
  const columns = (arm) => positions(arms[arm], cx); // the x of the lines of an up or down arm
  const rows = (arm) => positions(arms[arm], cy); // the y of the lines of a left or right arm
  const rects = [];

  // Where a line of an arm stops, among the lines across it: `ownSide` and `otherSide` are the
  // arms across on the line's own side and on the other, `across(arm)` their lines' positions,
  // `towards` whether the arm runs towards larger coordinates. A double line turns at the line
  // on its own side, or, with none there, goes on to the far line of the other side.
  const reach = (style, ownSide, otherSide, across, centre, towards) => {
    const near = (lines) => (towards ? Math.min(...lines) : Math.max(...lines));
    const far = (lines) => (towards ? Math.max(...lines) : Math.min(...lines));
    const own = across(ownSide);
    const other = across(otherSide);
    if (own.length === 0 && other.length === 0) return centre;
    if (style === 1) {
      // A single line stops at a line running through; at a corner it closes the corner.
      if (own.length > 0 && other.length > 0) return near(own);
      return far(own.length > 0 ? own : other);
    }
    return own.length > 0 ? near(own) : far(other);
  };

  // The up and down arms: vertical lines.
  for (const [arm, towards] of [
    [UP, true],
    [DOWN, false],
  ]) {
    for (const x of columns(arm)) {
      const [ownSide, otherSide] = x < cx ? [LEFT, RIGHT] : x > cx ? [RIGHT, LEFT] : [LEFT, RIGHT];
      const y = reach(arms[arm], ownSide, otherSide, rows, cy, towards);
      if (towards) rects.push([x, 0, t, y + t]);
      else rects.push([x, y, t, height - y]);
    }
  }
  // The left and right arms: horizontal lines.
  for (const [arm, towards] of [
    [LEFT, true],
    [RIGHT, false],
  ]) {
    for (const y of rows(arm)) {
      const [ownSide, otherSide] = y < cy ? [UP, DOWN] : y > cy ? [DOWN, UP] : [UP, DOWN];
      const x = reach(arms[arm], ownSide, otherSide, columns, cx, towards);
      if (towards) rects.push([0, y, x + t, t]);
      else rects.push([x, y, width - x, t]);
    }
  }
  return rects;
}

function blockRect(part, width, height) {
  const halfWidth = Math.floor(width / 2);
  const halfHeight = Math.floor(height / 2);
  return {
    all: [0, 0, width, height],
    top: [0, 0, width, halfHeight],
    bottom: [0, halfHeight, width, height - halfHeight],
    left: [0, 0, halfWidth, height],
    right: [halfWidth, 0, width - halfWidth, height],
  }[part];
}

// What a geometry character draws in a cell `width` × `height`: rectangles in the foreground
// colour, and the share of it (1 but for the shades) that mixes into the background.
export function geometryOf(ch, width, height) {
  const arms = ARMS.get(ch);
  if (arms) return { rects: lineRects(arms, width, height), share: 1 };
  const { part, share = 1 } = BLOCKS.get(ch);
  return { rects: [blockRect(part, width, height)], share };
}
