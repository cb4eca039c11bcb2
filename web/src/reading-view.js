// The screen as page text, built from the outline the program hands over beside the cells (its
// title, headings, options, verdict, free text, prompt and typed answer, in reading order). It
// is what screen readers read beside the grid, and, where the grid's columns would come out too
// narrow to read, what the page shows instead of the grid: selectable, zoomable text, each
// option a row to tap. A tap only types the option's number into the answer field, through the
// program's own keys; ENTER, or "Ответить", sends it.

import { KEY_ENTER, KEY_ESC } from './keyboard.js';
import { PC_COLOURS } from './palette.js';
import { COLUMNS, ROWS, WORDS_PER_CELL, backgroundOf, foregroundOf } from './screen-model.js';

const ANSWER_LABEL = 'Ответить';
const PC_SCREEN_LABEL = 'Экран как на ПК';
// Under 7 CSS px a column, upright, the grid's characters are too small to read: 80 columns
// need 560 px.
export const NARROW_QUERY = `(max-width: ${7 * COLUMNS - 0.02}px) and (orientation: portrait)`;

const NO_OUTLINE = { parts: [], prompt: '', typed: '' };

// The outline's JSON as the program hands it over; whatever is missing, nothing.
export function parseOutline(json) {
  const outline = json ? JSON.parse(json) : {};
  return { ...NO_OUTLINE, ...outline };
}

// The option the typed answer chooses: its number when it is one of the outline's options,
// else 0.
export function chosenOption(outline) {
  const typed = outline.typed.trim();
  if (!/^\d+$/.test(typed)) return 0;
  const number = Number(typed);
  return outline.parts.some((part) => part.kind === 'option' && part.option === number) ? number : 0;
}

// The keys that put option `number` in the answer field in place of whatever was typed.
export const keysChoosing = (number) => [KEY_ESC, ...[...String(number)].map((digit) => digit.charCodeAt(0))];

// The screen rows a part covers: from its own on, as many as its text fills.
function rowsOf(part) {
  const last = part.row + Math.floor((part.column - 1 + [...part.text].length - 1) / COLUMNS);
  return { first: part.row, last: Math.max(part.row, last) };
}

// The option written on screen row `row`, if the program is asking for a line; else null.
export function optionOnRow(outline, row) {
  if (!outline.prompt) return null;
  return (
    outline.parts.find((part) => {
      if (part.kind !== 'option') return false;
      const { first, last } = rowsOf(part);
      return row >= first && row <= last;
    }) ?? null
  );
}

const ELEMENTS = { title: 'h1', heading: 'h2', group: 'h3', option: 'div', verdict: 'p', text: 'p' };

// The attributes of the cell a part starts on (its first that is not blank).
function attributesOf(part, cells) {
  const lead = part.text.length - part.text.trimStart().length;
  const word = ((part.row - 1) * COLUMNS + Math.min(COLUMNS - 1, part.column - 1 + lead)) * WORDS_PER_CELL;
  return cells[word + 1];
}

// A part's element, in the foreground colour it has on the screen; a title after the first
// (a subtitle) is no heading of its own.
function partElement(document, part, cells, subtitle) {
  const element = document.createElement(subtitle ? 'p' : (ELEMENTS[part.kind] ?? 'p'));
  element.className = part.kind;
  element.textContent = part.text;
  element.style.color = PC_COLOURS[foregroundOf(attributesOf(part, cells))];
  if (part.kind === 'option') {
    element.setAttribute('role', 'button');
    element.dataset.option = String(part.option);
  }
  return element;
}

// Free text broken at the screen's edge reads on in one paragraph: a line on the next row at
// the left edge, neither indented nor numbered, goes on from the line before.
export const continuesParagraph = (before, part) =>
  before.kind === 'text' &&
  part.kind === 'text' &&
  part.row === rowsOf(before).last + 1 &&
  part.column === 1 &&
  !/^(\s|\d{1,3}- )/.test(part.text);

export class ReadingView {
  #document;
  #root;
  #element;
  #sendKey;
  #outline = NO_OUTLINE;
  #shapeShown = null;
  #typed = null;
  #answer = null;
  #options = [];
  #sent = false;
  #narrow;

  // `element` gets the text; `grid` is the grid's element, whose option rows take taps too;
  // `sendKey(code, time)` hands the program a key as the keyboard would; `focusProgram()` gives
  // the focus back to the program after the switch.
  constructor({ document, window, element, grid, sendKey, focusProgram }) {
    this.#document = document;
    this.#root = document.documentElement;
    this.#element = element;
    this.#sendKey = sendKey;
    element.setAttribute('tabindex', '-1');
    element.addEventListener('click', (event) => {
      const row = event.target.closest?.('.option');
      if (row) this.#choose(Number(row.dataset.option), event.timeStamp);
    });
    grid.addEventListener('click', (event) => {
      const { top, height } = grid.getBoundingClientRect();
      const option = optionOnRow(this.#outline, Math.floor(((event.clientY - top) / height) * ROWS) + 1);
      if (option) this.#choose(option.option, event.timeStamp);
    });

    this.pcScreen = document.createElement('button');
    this.pcScreen.type = 'button';
    this.pcScreen.textContent = PC_SCREEN_LABEL;
    this.pcScreen.setAttribute('aria-pressed', 'false');
    this.pcScreen.addEventListener('pointerdown', (event) => event.preventDefault());
    this.pcScreen.addEventListener('click', () => {
      this.pcScreen.setAttribute('aria-pressed', String(this.pcScreen.getAttribute('aria-pressed') !== 'true'));
      this.#arrange();
      focusProgram();
    });
    this.#narrow = window.matchMedia(NARROW_QUERY);
    this.#narrow.addEventListener('change', () => this.#arrange());
    this.#arrange();
  }

  // True while the page shows the text instead of the grid.
  get reading() {
    return this.#root.dataset.view === 'reading';
  }

  // The page root says which shows; the layout and the styles read it.
  #arrange() {
    const pcScreen = this.pcScreen.getAttribute('aria-pressed') === 'true';
    this.pcScreen.hidden = !this.#narrow.matches;
    this.#root.dataset.view = this.#narrow.matches && !pcScreen ? 'reading' : 'grid';
  }

  // `cells` are the screen's, for the parts' colours.
  present(outline, cells) {
    this.#outline = outline;
    const shape = JSON.stringify([outline.parts, outline.prompt]);
    if (shape !== this.#shapeShown) {
      this.#shapeShown = shape;
      this.#build(outline, cells);
    }
    this.#sent = false;
    this.#showTyped();
  }

  // The program has ended: its last screen stays, with nothing more to choose or send.
  ended() {
    this.#outline = { ...this.#outline, prompt: '' };
    this.#sent = true;
    this.#showTyped();
  }

  // A new run: nothing shown yet.
  reset() {
    this.present(NO_OUTLINE, new Uint32Array(0));
  }

  #build(outline, cells) {
    const document = this.#document;
    // The background the screen's first text stands on (its title).
    const [first] = outline.parts;
    this.#element.style.backgroundColor = first ? PC_COLOURS[backgroundOf(attributesOf(first, cells))] : '';
    const children = [];
    let frame = null;
    let paragraph = null;
    for (const part of outline.parts) {
      if (paragraph && continuesParagraph(paragraph.part, part)) {
        // A word broken with a hyphen at the edge is joined again.
        paragraph.element.append(/\p{L}-$/u.test(paragraph.part.text) ? part.text : ` ${part.text}`);
        paragraph.part = part;
        continue;
      }
      const element = partElement(document, part, cells, part.kind === 'title' && children.length > 0);
      paragraph = part.kind === 'text' ? { element, part } : null;
      if (part.kind !== 'verdict') {
        frame = null;
        children.push(element);
        continue;
      }
      // Consecutive verdict lines share one frame.
      if (!frame) {
        frame = document.createElement('div');
        frame.className = 'frame';
        children.push(frame);
      }
      frame.append(element);
    }
    this.#options = children.filter((element) => element.classList.contains('option'));
    this.#typed = null;
    this.#answer = null;
    if (outline.prompt) {
      const prompt = document.createElement('p');
      prompt.className = 'prompt';
      this.#typed = document.createElement('span');
      this.#typed.className = 'typed';
      prompt.append(`${outline.prompt} `, this.#typed);
      this.#answer = document.createElement('button');
      this.#answer.type = 'button';
      this.#answer.className = 'answer';
      this.#answer.textContent = ANSWER_LABEL;
      // Typed keys stay the program's: the focus stays where it was.
      this.#answer.tabIndex = -1;
      this.#answer.addEventListener('pointerdown', (event) => event.preventDefault());
      this.#answer.addEventListener('click', (event) => this.#send(event.timeStamp));
      // Kept in view below the options however far they scroll.
      const bar = document.createElement('div');
      bar.className = 'answer-bar';
      bar.append(prompt, this.#answer);
      children.push(bar);
    }
    this.#element.replaceChildren(...children);
  }

  #showTyped() {
    const { typed } = this.#outline;
    if (this.#typed && this.#typed.textContent !== typed) this.#typed.textContent = typed;
    if (this.#answer) this.#answer.hidden = typed === '' || this.#sent;
    const chosen = chosenOption(this.#outline);
    for (const option of this.#options) {
      const on = String(Number(option.dataset.option) === chosen);
      if (option.getAttribute('aria-pressed') !== on) option.setAttribute('aria-pressed', on);
    }
  }

  #choose(number, time) {
    if (!this.#outline.prompt) return;
    for (const code of keysChoosing(number)) this.#sendKey(code, time);
  }

  // One ENTER for one answer: the button goes until the next answer is typed.
  #send(time) {
    if (this.#sent || !this.#outline.typed) return;
    this.#sent = true;
    this.#answer.hidden = true;
    this.#sendKey(KEY_ENTER, time);
  }
}
