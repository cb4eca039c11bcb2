// A physical keyboard's keys as the program's key codes (src/browser/page_bridge.hpp).

export const KEY_BREAK = 3;
export const KEY_BACKSPACE = 8;
export const KEY_ENTER = 13;
export const KEY_ESC = 27;
export const KEY_LEFT = 256;

const NAMED_KEYS = new Map([
  ['Enter', KEY_ENTER],
  ['Backspace', KEY_BACKSPACE],
  ['Escape', KEY_ESC],
  ['ArrowLeft', KEY_LEFT],
]);

// The key code for a keydown event, or null for a key the program ignores (which the browser
// then keeps for its own use: F5, Ctrl+R, Tab ...).
export function keyCodeOf(event) {
  if (event.isComposing) return null;
  const ctrlOnly = event.ctrlKey && !event.altKey && !event.metaKey;
  // Ctrl+C, or Ctrl+Break, which browsers report as "Cancel".
  if (ctrlOnly && (event.code === 'KeyC' || event.key === 'Cancel')) return KEY_BREAK;
  // Ctrl+Alt is AltGr on many layouts and types characters; other modified keys are shortcuts.
  if (event.metaKey || (event.ctrlKey && !event.altKey)) return null;
  if (event.altKey && !event.ctrlKey) return null;
  const named = NAMED_KEYS.get(event.key);
  if (named !== undefined) return named;
  if (event.key.length !== 1) return null;
  const code = event.key.charCodeAt(0);
  return code >= 32 && code <= 126 ? code : null;
}

// True while keys are the program's: the focus is on the screen (the grid or its text), or on
// no control. A focused button takes Enter and Space for itself, a text field its typing.
export function focusLeftToProgram(document, screen) {
  const focused = document.activeElement;
  return !focused || focused === document.body || focused === document.documentElement || screen.contains(focused);
}

// Feeds the keys of the whole page to `sink` while `active()` says they are the program's.
export function listenToKeyboard(target, sink, active) {
  target.addEventListener(
    'keydown',
    (event) => {
      if (!active()) return;
      const code = keyCodeOf(event);
      if (code === null) return;
      event.preventDefault();
      sink(code, event.timeStamp);
    },
    true,
  );
}
