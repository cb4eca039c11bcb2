// WebKit for the browser tests: WebKitGTK's MiniBrowser on a virtual X display, driven by
// WebKitWebDriver over the plain W3C WebDriver protocol. Each page is a session of its own
// driver, with the few page methods the engine-neutral tests use, named as puppeteer names them.

import { spawn } from 'node:child_process';
import { existsSync } from 'node:fs';
import { createServer } from 'node:net';
import path from 'node:path';

const MINIBROWSER_DIRS = ['/usr/lib/x86_64-linux-gnu', '/usr/lib/aarch64-linux-gnu', '/usr/lib'].map((dir) =>
  path.join(dir, 'webkit2gtk-4.1/MiniBrowser'),
);
// The virtual screen is larger than any window the tests open at three device pixels a CSS pixel.
const DISPLAY_SIZE = '4200x3000x24';
const STARTUP_LIMIT_MS = 60000;
// MiniBrowser comes up in a second or two, far less than this even on a busy machine.
const SESSION_LIMIT_MS = 45000;
const capabilities = () => ({
  capabilities: {
    alwaysMatch: {
      browserName: 'MiniBrowser',
      'webkitgtk:browserOptions': { binary: miniBrowserPath(), args: ['--automation', '--full-screen'] },
      // The page is one file from disk: a load that takes longer has gone wrong.
      timeouts: { pageLoad: 60000, script: 30000 },
    },
  },
});
// A driver that has not answered in this time (beyond a script's own time) never will: the test
// fails saying so instead of hanging until it is killed.
const ANSWER_LIMIT_MS = 90000;

function findProgram(name, packageName) {
  for (const dir of (process.env.PATH ?? '').split(path.delimiter)) {
    const candidate = path.join(dir, name);
    if (existsSync(candidate)) return candidate;
  }
  throw new Error(`${name} не найден: установите пакет ${packageName} (scripts/install-deps build web test)`);
}

function miniBrowserPath() {
  const found = process.env.MINIBROWSER ?? MINIBROWSER_DIRS.find((candidate) => existsSync(candidate));
  if (!found) throw new Error('MiniBrowser не найден: установите пакет webkit2gtk-driver (scripts/install-deps build web test)');
  return found;
}

// A child process that is ended with the tests, however they end; `log()` is the end of what
// it wrote on its standard error (a pipe), for the message of a test that fails. Once it has
// ended, a browser it started and left behind cannot keep the tests from ending through that pipe.
function child(command, args, options) {
  const process_ = spawn(command, args, options);
  const end = () => process_.kill();
  process.once('exit', end);
  process_.once('exit', () => {
    process.off('exit', end);
    setTimeout(() => process_.stderr.destroy(), 500).unref();
  });
  let log = '';
  process_.stderr.on('data', (data) => (log = (log + data).slice(-4000)));
  process_.log = () => log.trim();
  return process_;
}

// Xvfb picks a free display itself and names it once it accepts clients.
async function startDisplay() {
  const xvfb = child(findProgram('Xvfb', 'xvfb'), ['-displayfd', '3', '-screen', '0', DISPLAY_SIZE, '-nolisten', 'tcp'], {
    stdio: ['ignore', 'ignore', 'pipe', 'pipe'],
  });
  const display = await new Promise((resolve, reject) => {
    let text = '';
    xvfb.stdio[3].on('data', (data) => {
      text += data;
      if (text.includes('\n')) resolve(`:${text.trim()}`);
    });
    xvfb.once('exit', (code) => reject(new Error(`Xvfb stopped (${code}): ${xvfb.log()}`)));
    xvfb.once('error', reject);
  });
  return { display, stop: () => xvfb.kill() };
}

async function freePort() {
  const server = createServer();
  await new Promise((resolve) => server.listen(0, '127.0.0.1', resolve));
  const { port } = server.address();
  await new Promise((resolve) => server.close(resolve));
  return port;
}

class WebDriverError extends Error {}
// The driver stopped before it listened (its port was taken again in the meantime), or the
// browser it started never came up (on a busy machine it may not reach the display at once):
// both are worth another try with a new driver.
class StartFailed extends Error {}

// One WebKitWebDriver and its session: one MiniBrowser window.
async function startSession(display, scale) {
  for (let tries = 1; ; ++tries) {
    try {
      return await startDriver(display, scale, await freePort());
    } catch (error) {
      if (!(error instanceof StartFailed) || tries === 3) throw error;
      console.error(`WebKit did not start, trying again: ${error.message}`);
    }
  }
}

async function startDriver(display, scale, port) {
  const driver = child(findProgram('WebKitWebDriver', 'webkit2gtk-driver'), [`--port=${port}`], {
    env: { ...process.env, DISPLAY: display, GDK_SCALE: String(scale), GDK_DPI_SCALE: '1' },
    stdio: ['ignore', 'ignore', 'pipe'],
  });
  let exited = null;
  driver.once('exit', (code) => (exited = code));
  const base = `http://127.0.0.1:${port}`;

  let scriptLimit = 30000;
  const call = async (method, route, body, limit = ANSWER_LIMIT_MS) => {
    if (route.endsWith('/timeouts')) scriptLimit = body.script;
    if (route.includes('/execute/')) limit += scriptLimit;
    const answer = async () => {
      const response = await fetch(base + route, {
        method,
        headers: { 'content-type': 'application/json; charset=utf-8' },
        body: body === undefined ? undefined : JSON.stringify(body),
        signal: AbortSignal.timeout(limit),
      });
      return { response, value: (await response.json()).value };
    };
    const { response, value } = await answer().catch((error) => {
      if (error.name !== 'TimeoutError') throw error;
      throw new WebDriverError(`WebKitWebDriver ${method} ${route}: no answer in ${limit} ms: ${driver.log()}`);
    });
    if (!response.ok) throw new WebDriverError(`WebKitWebDriver ${method} ${route}: ${value?.error}: ${value?.message}`);
    return value;
  };
  try {
    await untilListening(call, () => exited, driver);
    const { sessionId } = await call('POST', '/session', capabilities(), SESSION_LIMIT_MS).catch((error) => {
      throw new StartFailed(error.message);
    });
    const session = (method, route, body) => call(method, `/session/${sessionId}${route}`, body);
    const stop = async () => {
      await session('DELETE', '').catch(() => {});
      driver.kill();
    };
    return { session, stop };
  } catch (error) {
    driver.kill();
    throw error;
  }
}

// The driver answers once it listens; until then each try fails at once.
async function untilListening(call, exited, driver) {
  for (const deadline = Date.now() + STARTUP_LIMIT_MS; ; ) {
    if (exited() !== null) throw new StartFailed(`WebKitWebDriver stopped (${exited()}): ${driver.log()}`);
    try {
      if ((await call('GET', '/status')).ready) return;
    } catch (error) {
      if (error instanceof WebDriverError || Date.now() > deadline) throw error;
    }
    await new Promise((resolve) => setTimeout(resolve, 20));
  }
}

// The WebDriver key codes of the keys the tests press, by puppeteer's names.
const KEY_CODES = new Map([
  ['Enter', '\uE007'],
  ['Backspace', '\uE003'],
  ['Escape', '\uE00C'],
  ['Tab', '\uE004'],
  ['ArrowLeft', '\uE012'],
  ['ArrowUp', '\uE013'],
  ['ArrowRight', '\uE014'],
  ['ArrowDown', '\uE015'],
  ['Control', '\uE009'],
  ['Shift', '\uE008'],
  ['Alt', '\uE00A'],
]);

function keyCode(key) {
  if (KEY_CODES.has(key)) return KEY_CODES.get(key);
  if ([...key].length === 1) return key;
  throw new Error(`no WebDriver key for ${JSON.stringify(key)}`);
}

// Runs `fn(...args)` in the page and hands back what it resolves to, or its error.
const EVALUATE = `const done = arguments[arguments.length - 1];
const args = Array.prototype.slice.call(arguments, 0, -1);
Promise.resolve()
  .then(() => (FN)(...args))
  .then((value) => done({ value: value === undefined ? null : value }),
        (error) => done({ error: [String(error), error && error.stack].join(' ') }));`;

// Polls `fn(...args)` on every frame until it gives something truthy (sent as source: the
// page's content security policy allows no eval). A page the engine draws no frames for is still
// polled, less often.
async function pollUntilTruthy(fn, timeout, args) {
  const deadline = performance.now() + timeout;
  for (;;) {
    const value = await fn(...args);
    if (value) return value;
    if (performance.now() > deadline) throw new Error(`waitForFunction: still false after ${timeout} ms: ${fn}`);
    await new Promise((resolve) => {
      requestAnimationFrame(resolve);
      setTimeout(resolve, 100);
    });
  }
}

class WebKitPage {
  #session;
  #stop;

  constructor({ session, stop }) {
    this.#session = session;
    this.#stop = stop;
    // The driver keeps what is held down from one action sequence to the next.
    this.keyboard = {
      down: (key) => this.#keys([{ type: 'keyDown', value: keyCode(key) }]),
      up: (key) => this.#keys([{ type: 'keyUp', value: keyCode(key) }]),
      press: (key) =>
        this.#keys([
          { type: 'keyDown', value: keyCode(key) },
          { type: 'keyUp', value: keyCode(key) },
        ]),
    };
  }

  async #keys(actions) {
    await this.#session('POST', '/actions', { actions: [{ type: 'key', id: 'keyboard', actions }] });
  }

  async goto(url) {
    await this.#session('POST', '/url', { url });
  }

  async #run(source, args) {
    const result = await this.#session('POST', '/execute/async', { script: EVALUATE.replace('FN', source), args });
    if (result?.error) throw new Error(`evaluate in WebKit: ${result.error}`);
    return result.value;
  }

  evaluate(fn, ...args) {
    return this.#run(typeof fn === 'function' ? fn.toString() : `() => (${fn})`, args);
  }

  async waitForFunction(fn, { timeout = 30000 } = {}, ...args) {
    await this.#session('POST', '/timeouts', { script: timeout + 10000 });
    const source = typeof fn === 'function' ? fn.toString() : `() => (${fn})`;
    return this.#run(`(...args) => (${pollUntilTruthy})(${source}, ${timeout}, args)`, args);
  }

  // A PNG of the page's viewport in device pixels.
  async screenshot() {
    return Buffer.from(await this.#session('GET', '/screenshot'), 'base64');
  }

  // Without a window manager, --full-screen leaves the window as sized but drops the toolbar:
  // the window is the viewport.
  async setViewport({ width, height }) {
    await this.#session('POST', '/window/rect', { width, height });
    const fits = (w, h) => window.innerWidth === w && window.innerHeight === h;
    await this.waitForFunction(fits, { timeout: 10000 }, width, height).catch(async () => {
      const shown = await this.evaluate(() => `${window.innerWidth}×${window.innerHeight}`);
      throw new Error(`WebKit: a window of ${width}×${height} shows a viewport of ${shown}`);
    });
  }

  async close() {
    await this.#stop();
  }
}

// WebKitGTK scales by GDK_SCALE, which takes whole numbers only.
export function webkitTakesScale(deviceScaleFactor) {
  return Number.isInteger(deviceScaleFactor) && deviceScaleFactor >= 1;
}

export async function launchWebKit() {
  miniBrowserPath();
  findProgram('WebKitWebDriver', 'webkit2gtk-driver');
  const display = await startDisplay();
  const open = new Set();
  return {
    async newPage({ width = 800, height = 600, deviceScaleFactor = 1 } = {}) {
      if (!webkitTakesScale(deviceScaleFactor)) {
        throw new Error(`WebKitGTK takes only whole device scale factors, not ${deviceScaleFactor}`);
      }
      const page = new WebKitPage(await startSession(display.display, deviceScaleFactor));
      open.add(page);
      const close = page.close.bind(page);
      page.close = async () => {
        open.delete(page);
        await close();
      };
      await page.setViewport({ width, height });
      return page;
    },
    async close() {
      await Promise.all([...open].map((page) => page.close()));
      display.stop();
    },
  };
}
