// The main menu as the program draws it, read from its expected screen so that a new
// consultation changes nothing here: its items in order, the last the way out through the
// command interpreter; the choice after that ends the program, the next draws the menu again.
// Tests reach, use and leave the menu only through these.

import { readFileSync } from 'node:fs';
import path from 'node:path';

import { parseScreenFile, SCREEN_FOLDER } from './screen-file.mjs';

const file = path.join(SCREEN_FOLDER, 'menu_first.screen');
const screen = parseScreenFile(readFileSync(file, 'utf8'), file);
const rows = screen.cells.map((row) => row.map(({ ch }) => ch).join(''));
const items = rows.flatMap((text, index) => {
  const item = /║  (\d+)- (.*?) *║/.exec(text);
  return item ? [{ choice: Number(item[1]), line: `${item[1]}- ${item[2]}`, row: index + 1 }] : [];
});
const interpreter = items.length;

// Words of each consultation's item, by the name the tests give it.
const CONSULTATIONS = {
  profile: 'профиля госпитализации',
  consciousness: 'угнетения сознания',
  compression: 'сдавления головного мозга',
  stroke: 'мозгового инсульта',
};

// The keys from the start screen to the menu.
export const TO_MENU = screen.keys;
export const MENU_TITLE = rows[1].replace(/─/g, '');
// The row of the menu's prompt, in the frame's bottom line.
export const MENU_PROMPT_ROW = rows.findIndex((text) => text.includes('введи ENTER?')) + 1;

// The number that chooses `what` at the menu: a consultation (by its name above),
// 'interpreter', 'exit' or 'again'.
export function menuChoice(what) {
  if (what === 'interpreter') return interpreter;
  if (what === 'exit') return interpreter + 1;
  if (what === 'again') return interpreter + 2;
  const words = CONSULTATIONS[what];
  const item = words && items.find(({ line }) => line.includes(words));
  if (!item) throw new Error(`no menu item for ${what}`);
  return item.choice;
}

// The keys that choose `what` at the menu (as for menuChoice).
export const choose = (what) => `${menuChoice(what)}\r`;

// An item as the menu shows it: its line "N- text" and its row.
export function menuItem(what) {
  const choice = menuChoice(what);
  const item = items.find((candidate) => candidate.choice === choice);
  if (!item) throw new Error(`${what} has no item of its own`);
  return item;
}
