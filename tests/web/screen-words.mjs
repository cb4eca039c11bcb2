// The words an expected screen shows, as its reader takes them in: the frames' lines aside, the
// inside of each double frame read as a block of its own (a verdict, or the menu's items), the
// rest of the screen row by row. And whether a text holds a block's words in their order.

import { isDrawnAsGeometry } from '../../web/src/box-drawing.js';

// The double frames' insides: ╔ with ╗ along its row and ╚ down its column.
function framesOf(rows) {
  const frames = [];
  rows.forEach((row, top) => {
    row.forEach((ch, left) => {
      if (ch !== '╔') return;
      const right = row.indexOf('╗', left + 1);
      const bottom = rows.findIndex((below, r) => r > top && below[left] === '╚');
      if (right > left && bottom > top) frames.push({ top, left, right, bottom });
    });
  });
  return frames;
}

const wordsIn = (text) => text.split(/\s+/).filter((word) => word !== '');

// [{ framed, words }]: each frame's inside, then the rest of the screen.
export function wordBlocks(screen) {
  const rows = screen.cells.map((cells) => cells.map((cell) => (isDrawnAsGeometry(cell.ch) ? ' ' : cell.ch)));
  const frames = framesOf(screen.cells.map((cells) => cells.map((cell) => cell.ch)));
  const inFrame = (r, c) => frames.find((f) => r >= f.top && r <= f.bottom && c >= f.left && c <= f.right);
  const blocks = frames.map((frame) => {
    let text = '';
    for (let r = frame.top + 1; r < frame.bottom; r++) text += ` ${rows[r].slice(frame.left + 1, frame.right).join('')}`;
    return { framed: true, words: wordsIn(text) };
  });
  const around = rows.map((row, r) => row.map((ch, c) => (inFrame(r, c) ? ' ' : ch)).join('')).join(' ');
  return [...blocks, { framed: false, words: wordsIn(around) }];
}

// Every word the grid shows, whole or cut by a frame.
export const gridWords = (screen) => new Set(wordBlocks(screen).flatMap((block) => block.words));

// The first of `words` that `text` does not hold after the words before it (a word the grid
// shows cut by a frame may be part of a longer one), or null when it holds them all in order.
export function firstMissing(text, words) {
  let from = 0;
  for (const word of words) {
    const at = text.indexOf(word, from);
    if (at < 0) return { word, after: text.slice(Math.max(0, from - 40), from) };
    from = at + word.length;
  }
  return null;
}

// The lines of `lines` cut where the grid shows no cut: one that starts or ends in the middle
// of a word the grid shows whole, or that reads a row across a frame (the text left of the
// frame run on into the text right of it, as the row's cells would give it).
export function linesCutMidWord(lines, screen) {
  const shown = gridWords(screen);
  const whole = [...shown];
  const frames = framesOf(screen.cells.map((cells) => cells.map((cell) => cell.ch)));
  const across = [];
  for (const frame of frames) {
    for (let r = frame.top; r <= frame.bottom; r++) {
      const row = screen.cells[r].map((cell) => cell.ch).join('');
      const left = row.slice(0, frame.left).trim();
      const right = row.slice(frame.right + 1).trim();
      if (left && right) across.push(`${left.split(/\s+/).at(-1)} ${right.split(/\s+/)[0]}`);
    }
  }
  return lines.filter((line) => {
    const words = wordsIn(line);
    if (words.length === 0) return false;
    const [first, last] = [words[0], words.at(-1)];
    const startsInside = !shown.has(first) && whole.some((word) => word.endsWith(first));
    const endsInside = !shown.has(last) && whole.some((word) => word.startsWith(last));
    return startsInside || endsInside || across.some((joined) => line.includes(joined));
  });
}
