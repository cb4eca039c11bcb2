// The page: the font, the terminal scaled to the window, the program's runs, and the button
// that starts a fresh run after the end.

import { Terminal } from '@xterm/xterm';
import createProgram from 'veldoran-program';
import programWasm from 'veldoran-program-wasm';

import { AudioTonePort } from './audio-tone-port.js';
import { measureGlyphsTogether } from './glyph-widths.js';
import { offerInstall } from './installable.js';
import { createProtocolCopy } from './protocol-copy.js';
import { KeyQueue } from './key-queue.js';
import { focusLeftToProgram, listenToKeyboard } from './keyboard.js';
import { arrangePage } from './layout.js';
import { startProgram } from './program.js';
import { ScreenMirror } from './screen-mirror.js';
import { ScreenModel } from './screen-model.js';
import { ROWS, COLUMNS, PALETTE, TerminalPort, cssColour } from './terminal-port.js';

// Compiled in the background while the font loads and the terminal opens; every run reuses it.
const compiledProgram = WebAssembly.compile(programWasm);

/* global VELDORAN_GLYPHS_AS_WIDE_AS_W -- written in by the build, from the font */
const FONT_FAMILY = 'VeldoranMono';
const MIN_FONT_SIZE = 6;
// Enough for any measurement; a long session does not grow the list for ever.
const MAX_KEY_LATENCIES = 10000;

function createTerminal(element, fontSize) {
  const terminal = new Terminal({
    cols: COLUMNS,
    rows: ROWS,
    fontFamily: FONT_FAMILY,
    fontSize,
    lineHeight: 1,
    letterSpacing: 0,
    scrollback: 0,
    cursorStyle: 'underline',
    cursorInactiveStyle: 'underline',
    cursorBlink: true,
    disableStdin: true,
    drawBoldTextInBrightColors: false,
    minimumContrastRatio: 1,
    theme: { ...PALETTE, background: PALETTE.black, foreground: PALETTE.white, cursor: PALETTE.white },
  });
  // The page reads the keys itself; the terminal only shows.
  terminal.attachCustomKeyEventHandler(() => false);
  terminal.open(element);
  measureGlyphsTogether(terminal, VELDORAN_GLYPHS_AS_WIDE_AS_W);
  // A tap on the grid focuses the terminal's text field: no soft keyboard for it.
  terminal.textarea?.setAttribute('inputmode', 'none');
  terminal.textarea?.setAttribute('aria-label', 'Ввод ответа');
  return terminal;
}


// The font size at which the grid about fills `area`, from the font's own proportions, so that
// the terminal opens at its size: each change of size measures every glyph again.
function fittingFontSize(area) {
  const probe = document.createElement('span');
  probe.style.cssText = `position:absolute;visibility:hidden;white-space:pre;font:100px ${FONT_FAMILY}`;
  probe.textContent = 'W'.repeat(COLUMNS);
  document.body.append(probe);
  const { width, height } = probe.getBoundingClientRect();
  probe.remove();
  const size = Math.min((area.clientWidth / width) * 100, (area.clientHeight / (height * ROWS)) * 100);
  return Math.max(MIN_FONT_SIZE, Math.floor(size));
}

// Keeps the grid as large as the window allows, through the font size: a scaled grid would
// show seams between its rows.
function fitToWindow(terminal, area, grid) {
  const fits = () => grid.offsetWidth <= area.clientWidth && grid.offsetHeight <= area.clientHeight;
  const fit = () => {
    const scale = Math.min(area.clientWidth / grid.offsetWidth, area.clientHeight / grid.offsetHeight);
    let size = Math.max(MIN_FONT_SIZE, Math.floor(terminal.options.fontSize * scale));
    if (size !== terminal.options.fontSize) terminal.options.fontSize = size;
    // The cell sizes are rounded, so a guess may be a little too large.
    while (!fits() && size > MIN_FONT_SIZE) terminal.options.fontSize = --size;
  };
  // The window, and the room the restart button takes, change the space.
  new ResizeObserver(fit).observe(area);
}

// Settles after the browser has drawn what the terminal took in.
const afterNextFrame = () => new Promise((resolve) => requestAnimationFrame(() => resolve()));

async function openPage() {
  // xterm.js measures the font once, when it opens.
  await document.fonts.load(`20px ${FONT_FAMILY}`, 'Ё╬');
  const area = document.getElementById('screen-area');
  const grid = document.getElementById('grid');
  const restart = document.getElementById('restart');
  const failureLine = document.getElementById('failure');
  // The panel first, so that the grid's font is fitted to the room the panel leaves.
  const touch = window.matchMedia('(pointer: coarse)').matches;
  const protocol = createProtocolCopy({ document, navigator });
  let terminal = null;
  const mirror = new ScreenMirror(document, document.getElementById('screen-text'), document.getElementById('screen-news'));
  const { switches } = arrangePage({
    document,
    window,
    area,
    hint: document.getElementById('turn-hint'),
    panel: document.getElementById('panel'),
    ended: document.getElementById('ended'),
    sendKey: (code, time) => sendKey(code, time),
    setScreenReader: (on) => {
      mirror.speaking = on;
    },
    touch,
  });
  switches.append(protocol.button);
  terminal = createTerminal(grid, fittingFontSize(area));
  const screen = new TerminalPort(terminal, {
    onBorder: (pc) => {
      area.style.backgroundColor = cssColour(pc);
    },
  });
  fitToWindow(terminal, area, grid);
  // Sound may start only from a key or a tap; the tones keep their time until then.
  const tones = new AudioTonePort();
  for (const type of ['keydown', 'pointerup', 'touchend']) {
    window.addEventListener(type, () => tones.unlock(), { capture: true, passive: true });
  }

  // What the page shows, for whoever measures or tests it.
  const state = { running: false, runs: 0, status: null, failure: '', keyLatencies: [], consultation: false };
  let keys = null;
  let keyTime = null;
  let firstScreen = true;

  const model = new ScreenModel();
  const present = (...view) => {
    model.take(...view);
    const shown = screen.present(...view);
    mirror.present(...view);
    if (firstScreen || keyTime !== null) {
      const since = firstScreen ? null : keyTime;
      firstScreen = false;
      keyTime = null;
      shown.then(afterNextFrame).then(() => {
        if (since === null) performance.mark('veldoran-first-screen');
        else if (state.keyLatencies.length < MAX_KEY_LATENCIES) {
          state.keyLatencies.push(performance.now() - since);
        }
      });
    }
  };

  const run = () => {
    keys = new KeyQueue();
    state.running = true;
    state.runs++;
    restart.hidden = true;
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
        // The terminal program reports the same on its standard error.
        failureLine.textContent = failure ? `Внутренняя ошибка: ${failure}` : '';
        failureLine.hidden = !failure;
        restart.hidden = false;
        restart.focus();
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
  listenToKeyboard(window, sendKey, () => state.running && !protocol.showing && focusLeftToProgram(document, grid));
  // Leaving in mid-consultation (a reload, a back swipe) asks first: its answers would be lost.
  window.addEventListener('beforeunload', (event) => {
    if (!state.consultation) return;
    event.preventDefault();
    event.returnValue = true;
  });
  restart.addEventListener('click', () => {
    screen.reset();
    mirror.reset();
    model.reset();
    area.style.backgroundColor = cssColour(0);
    run();
  });

  window.veldoran = {
    terminal,
    state,
    // For tests only: what the page shows, read-only (the README's web section describes it).
    screen: () => model.snapshot(),
    // The screen will not change until a key comes: the program waits, or has ended, and the
    // terminal has taken in all it was given.
    settled: () => !screen.busy && (!state.running || (keys.programWaiting && !keyTime)),
  };
  run();
  offerInstall({ document, location, navigator });
}

openPage();
