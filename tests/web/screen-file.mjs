// Reads the expected-screen files of tests/screens, which the native tests read too: the keys
// that reach a screen, its 25 rows of 80 characters, a colour key per cell with its legend,
// the cursor and the border.

import { readFile, readdir } from 'node:fs/promises';
import path from 'node:path';
import { fileURLToPath } from 'node:url';

export const ROWS = 25;
export const COLUMNS = 80;

class ScreenFileError extends Error {}

function fencedRows(lines, start, file) {
  const rows = [];
  for (let row = 0; row < ROWS; row++) {
    const line = lines[start + row] ?? '';
    const inner = [...line.slice(1, -1)];
    if (!line.startsWith('|') || !line.endsWith('|') || inner.length !== COLUMNS) {
      throw new ScreenFileError(`${file}:${start + row + 1}: expected |80 characters|`);
    }
    rows.push(inner);
  }
  return rows;
}

export function parseScreenFile(text, file = 'screen') {
  const lines = text.replace(/\r\n/g, '\n').split('\n');
  const at = (label) => {
    const index = lines.findIndex((line) => line === label || line.startsWith(`${label} `));
    if (index < 0) throw new ScreenFileError(`${file}: no "${label}" line`);
    return index;
  };
  const description = lines[0].startsWith('#') ? lines[0].slice(1).trim() : '';
  const keys = JSON.parse(lines[at('keys:')].slice('keys:'.length));
  const characters = fencedRows(lines, at('text:') + 1, file);
  const colourKeys = fencedRows(lines, at('colours:') + 1, file);

  const legend = new Map();
  const cursorLine = at('cursor:');
  for (let index = at('legend:') + 1; index < cursorLine; index++) {
    const [key, fg, bg, blink] = lines[index].trim().split(/\s+/);
    if (!key) continue;
    legend.set(key, { fg: Number(fg), bg: Number(bg), blink: blink === 'blink' });
  }
  const cells = characters.map((row, r) =>
    row.map((ch, c) => {
      const colours = legend.get(colourKeys[r][c]);
      if (!colours) throw new ScreenFileError(`${file}: colour key "${colourKeys[r][c]}" not in the legend`);
      return { ch, ...colours };
    }),
  );
  const [cursorRow, cursorColumn, visibility] = lines[cursorLine].split(/\s+/).slice(1);
  const border = Number(lines[at('border:')].split(/\s+/)[1]);
  return {
    name: path.basename(file, '.screen'),
    description,
    keys,
    cells,
    cursor: { row: Number(cursorRow), column: Number(cursorColumn), visible: visibility === 'visible' },
    border,
  };
}

// Every screen file in `folder`, in name order.
export async function readScreenFiles(folder) {
  const names = (await readdir(folder)).filter((name) => name.endsWith('.screen')).sort();
  return Promise.all(
    names.map(async (name) => parseScreenFile(await readFile(path.join(folder, name), 'utf8'), name)),
  );
}

// Where the expected screens are: VELDORAN_SCREENS, or tests/screens beside this folder.
export const SCREEN_FOLDER =
  process.env.VELDORAN_SCREENS ?? path.join(path.dirname(fileURLToPath(import.meta.url)), '..', 'screens');

// Every expected screen, by name.
export async function readExpectedScreens() {
  return new Map((await readScreenFiles(SCREEN_FOLDER)).map((screen) => [screen.name, screen]));
}
