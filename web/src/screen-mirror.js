// What a screen reader is told as the program goes, in one polite live region, from the outline
// the program hands over with each screen (never from the cells, where a frame may cut a line
// in two). A new screen is said once it settles: a verdict first, then what else stands, the
// title only where it is new, the prompt with what is typed there last. A character typed or
// erased on the answer line is said as it happens; the end of the program once.

import { KEY_BREAK, KEY_ENTER } from './keyboard.js';
import { chosenOption } from './reading-view.js';

const BLANK_SAID = 'пробел';
const ERASED = 'Стёрто';

// A part as it is said: one blank between words.
const spoken = (text) => text.replace(/\s+/g, ' ').trim();

const titleOf = (outline) =>
  outline.parts
    .filter((part) => part.kind === 'title')
    .map((part) => spoken(part.text))
    .join(' ');

// The lines a screen is said in: its verdict, then the rest in reading order (the title left
// out unless `withTitle`), then the prompt and what is typed after it.
export function spokenLines(outline, { withTitle = true } = {}) {
  const verdict = outline.parts.filter((part) => part.kind === 'verdict');
  const rest = outline.parts.filter((part) => part.kind !== 'verdict' && (withTitle || part.kind !== 'title'));
  const lines = [...verdict, ...rest].map((part) => spoken(part.text)).filter((line) => line !== '');
  if (outline.prompt) lines.push(spoken(`${outline.prompt} ${outline.typed}`));
  return lines;
}

const said = (text) => (text.trim() === '' ? BLANK_SAID : text);
const sameScreen = (a, b) => a.prompt === b.prompt && JSON.stringify(a.parts) === JSON.stringify(b.parts);

// What changed on the answer line between two outlines of one screen: the characters typed,
// those erased, or (an option tapped in place of what was typed) the option now chosen; null
// when it is another screen or nothing changed.
export function typingBetween(before, after) {
  if (!sameScreen(before, after) || before.typed === after.typed) return null;
  if (after.typed.startsWith(before.typed)) return said(after.typed.slice(before.typed.length));
  if (before.typed.startsWith(after.typed)) return `${ERASED}: ${said(before.typed.slice(after.typed.length))}`;
  const chosen = chosenOption(after);
  const option = after.parts.find((part) => part.kind === 'option' && part.option === chosen);
  return option ? spoken(option.text) : said(after.typed);
}

export class ScreenMirror {
  #document;
  #news;
  #speaking = false;
  #latest = null;
  #announced = null;
  #titleSaid = null;
  #newScreenDue = true;
  #timer = null;

  // `newsElement` becomes the live region.
  constructor(document, newsElement) {
    this.#document = document;
    this.#news = newsElement;
    this.#news.setAttribute('aria-live', 'off');
  }

  // Quiet while off: the text stays there to be read, nothing is announced.
  set speaking(on) {
    this.#speaking = on;
    this.#news.setAttribute('aria-live', on ? 'polite' : 'off');
    this.#news.replaceChildren();
    // Switched on, it says where the user is.
    this.#newScreenDue = true;
    this.#announced = null;
    this.#titleSaid = null;
    if (on && this.#latest) this.#announce();
  }

  // Every key the program is sent: after ENTER (or a break) whatever changed is a new screen.
  keyed(code) {
    if (code === KEY_ENTER || code === KEY_BREAK) this.#newScreenDue = true;
  }

  present(outline) {
    this.#latest = outline;
    // Keys typed ahead bring several screens at once: only the one that stays is announced.
    clearTimeout(this.#timer);
    this.#timer = setTimeout(() => this.#announce(), 0);
  }

  // The program has ended: `note` is said, once, instead of its last screen.
  ended(note) {
    clearTimeout(this.#timer);
    this.#latest = null;
    if (this.#speaking) this.#say([note]);
  }

  // A new run: nothing shown yet.
  reset() {
    clearTimeout(this.#timer);
    this.#latest = null;
    this.#announced = null;
    this.#titleSaid = null;
    this.#newScreenDue = true;
    this.#news.replaceChildren();
  }

  #announce() {
    const screen = this.#latest;
    const before = this.#announced;
    const newScreen = this.#newScreenDue;
    this.#announced = screen;
    this.#newScreenDue = false;
    if (!this.#speaking || !screen) return;
    // Unchanged, even after ENTER (the last screen as the program ends): nothing to say.
    if (before && sameScreen(before, screen) && before.typed === screen.typed) return;
    const typing = !newScreen && before && typingBetween(before, screen);
    if (typing) return this.#say([typing]);
    const title = titleOf(screen);
    this.#say(spokenLines(screen, { withTitle: title !== this.#titleSaid }));
    this.#titleSaid = title;
  }

  // Fresh nodes each time: a reader says them even when the same text comes again.
  #say(lines) {
    this.#news.replaceChildren(
      ...lines.map((line) => {
        const element = this.#document.createElement('p');
        element.textContent = line;
        return element;
      }),
    );
  }
}
