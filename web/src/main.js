// The page, once the start script has shown the start screen: the panel, the screen as text,
// the program's runs on the grid and canvas the start script painted, and the button that
// starts a fresh run after the end.

import createProgram from 'veldoran-program';

import { AudioTonePort } from './audio-tone-port.js';
import { offerInstall } from './installable.js';
import { createProtocolCopy } from './protocol-copy.js';
import { KeyQueue } from './key-queue.js';
import { focusLeftToProgram, listenToKeyboard } from './keyboard.js';
import { arrangePage } from './layout.js';
import { PC_COLOURS } from './palette.js';
import { startProgram } from './program.js';
import { ReadingView, parseOutline } from './reading-view.js';
import { ScreenMirror } from './screen-mirror.js';
import { ScreenModel } from './screen-model.js';
import { afterNextFrame, markFirstScreen, unpackScreen } from './start-screen.js';

// From web/src/start.js: the start screen in the model and on the grid, the WebAssembly
// compiled (every run reuses it) and whether the keypad shows from the start.
const { model, grid, compiled: compiledProgram, touch, startScreen } = window.veldoranStart;

export const ENDED_NOTE = 'Программа завершена';
// Enough for any measurement; a long session does not grow the list for ever.
const MAX_KEY_LATENCIES = 10000;

function openPage() {
  const area = document.getElementById('screen-area');
  const restart = document.getElementById('restart');
  const failureLine = document.getElementById('failure');
  const endedNote = document.createElement('p');
  endedNote.id = 'ended-note';
  endedNote.textContent = ENDED_NOTE;
  endedNote.hidden = true;
  restart.before(endedNote);

  const gridElement = document.getElementById('grid');
  const mirror = new ScreenMirror(document, document.getElementById('screen-news'));
  // The screen as text: read beside the grid, or shown instead of it where it is too narrow.
  const screenText = document.getElementById('screen-text');
  const reading = new ReadingView({
    document,
    window,
    element: screenText,
    grid: gridElement,
    sendKey: (code, time) => sendKey(code, time),
    focusProgram: () => focusProgram(),
  });
  const paintBorder = () => {
    document.documentElement.style.backgroundColor = PC_COLOURS[model.border];
  };

  // After a page button's work the next key is the program's again. The page stays where it
  // was scrolled to.
  const focusProgram = () => (reading.reading ? screenText : gridElement).focus({ preventScroll: true });
  const protocol = createProtocolCopy({ document, navigator, focusProgram });
  const panel = document.getElementById('panel');
  const ended = document.getElementById('ended');
  const { arrange } = arrangePage({
    document,
    window,
    area,
    grid: gridElement,
    hint: document.getElementById('turn-hint'),
    panel,
    ended,
    buttons: [reading.pcScreen, protocol.button],
    sendKey: (code, time) => sendKey(code, time),
    setScreenReader: (on) => {
      mirror.speaking = on;
    },
    focusProgram,
    touch,
    onCell: (width, height, ratio) => grid.resize(width, height, ratio),
  });
  // Sound may start only from a key or a tap; the tones keep their time until then.
  const tones = new AudioTonePort();
  for (const type of ['keydown', 'pointerup', 'touchend']) {
    window.addEventListener(type, () => tones.unlock(), { capture: true, passive: true });
  }

  // What the page shows, for whoever measures or tests it.
  // keyLatencies: from each key to the frame that shows its screen; keyWork: the page's own
  // share of it, from the key to its screen painted on the canvas and handed to the text views.
  const state = { running: false, runs: 0, status: null, failure: '', keyLatencies: [], keyWork: [], consultation: false };
  let keys = null;
  let keyTime = null;
  let firstScreen = true;

  const show = () => {
    paintBorder();
    grid.update();
  };

  let outline = parseOutline('');
  const present = (cells, row, column, visible, border, outlineJson) => {
    model.take(cells, row, column, visible, border);
    show();
    outline = parseOutline(outlineJson);
    reading.present(outline, model.cells);
    mirror.present(outline);
    if (keyTime !== null && state.keyWork.length < MAX_KEY_LATENCIES) state.keyWork.push(performance.now() - keyTime);
    if (firstScreen || keyTime !== null) {
      const since = firstScreen ? null : keyTime;
      firstScreen = false;
      keyTime = null;
      // The grid's first screen is the start script's; the text's is the program's first.
      afterNextFrame().then(() => {
        if (since === null) {
          if (reading.reading) markFirstScreen();
        } else if (state.keyLatencies.length < MAX_KEY_LATENCIES) {
          state.keyLatencies.push(performance.now() - since);
        }
      });
    }
  };

  const showEnd = (ended) => {
    restart.hidden = !ended;
    endedNote.hidden = !ended;
  };

  const run = () => {
    keys = new KeyQueue();
    state.running = true;
    state.runs++;
    showEnd(false);
    failureLine.hidden = true;
    startProgram(createProgram, compiledProgram, {
      screen: { present },
      keys,
      tones,
      onProtocolOpened: () => (state.consultation = true),
      onProtocol: (block) => {
        state.consultation = false;
        protocol.offer(block);
      },
      onEnd: (status, failure) => {
        state.running = false;
        state.consultation = false;
        state.status = status;
        state.failure = failure;
        model.ended = true;
        show();
        // The terminal program reports the same on its standard error.
        failureLine.textContent = failure ? `Внутренняя ошибка: ${failure}` : '';
        failureLine.hidden = !failure;
        showEnd(true);
        mirror.ended(ENDED_NOTE);
        reading.ended();
        // Arranged with the end in the panel, then scrolled to it: the panel shows, and in it
        // (where it is taller than the window) the note and the button.
        arrange();
        restart.focus({ preventScroll: true });
        for (const shown of [panel, ended]) shown.scrollIntoView({ block: 'nearest', inline: 'nearest' });
      },
    });
  };

  // The keyboard and the keypad alike.
  const sendKey = (code, time) => {
    if (!state.running) return;
    keyTime ??= time;
    mirror.keyed(code);
    keys.push(code);
  };
  // While the protocol shows for copying by hand, keys (Ctrl+C above all) are its own.
  listenToKeyboard(window, sendKey, () => state.running && !protocol.showing && focusLeftToProgram(document, area));
  // Leaving in mid-consultation (a reload, a back swipe) asks first: its answers would be lost.
  window.addEventListener('beforeunload', (event) => {
    if (!state.consultation) return;
    event.preventDefault();
    event.returnValue = true;
  });
  restart.addEventListener('click', () => {
    // The end may have scrolled the panel into view; the fresh run starts at the top.
    document.body.scrollTo(0, 0);
    mirror.reset();
    reading.reset();
    model.reset();
    show();
    run();
    focusProgram();
  });

  window.veldoran = {
    state,
    // For tests only: what the page shows, read-only (the README's web section describes it).
    screen: () => model.snapshot(),
    // The start screen the page carries, painted before the program ran.
    startScreen: () => {
      const carried = new ScreenModel();
      unpackScreen(startScreen, carried);
      return carried.snapshot();
    },
    // The outline the program handed over with it.
    outline: () => outline,
    // The screen will not change until a key comes: the program waits, or has ended (the grid
    // paints what it is given at once).
    settled: () => !state.running || (keys.programWaiting && !keyTime),
  };
  run();
  offerInstall({ document, location, navigator });
}

openPage();
