// Headless Chromium driven by puppeteer-core (installed from web/package-lock.json), with the
// page opened from disk as a user would open it.

import { createRequire } from 'node:module';
import { after, before } from 'node:test';
import { existsSync } from 'node:fs';
import path from 'node:path';
import { pathToFileURL } from 'node:url';

const require = createRequire(new URL('../../web/package.json', import.meta.url));
const puppeteer = require('puppeteer-core');

// The browser the environment variable `variable` names, or the first of `names` on PATH;
// `missing` says what to install when there is none.
export function browserPath(variable, names, missing) {
  if (process.env[variable]) return process.env[variable];
  for (const dir of (process.env.PATH ?? '').split(path.delimiter)) {
    for (const name of names) {
      const candidate = path.join(dir, name);
      if (existsSync(candidate)) return candidate;
    }
  }
  throw new Error(missing);
}

const chromiumPath = () =>
  browserPath('CHROMIUM', ['chromium', 'chromium-browser'], 'chromium не найден: установите пакет chromium (scripts/install-deps)');

// `scale` starts it at that device scale factor, as a monitor or a phone would have it (the
// emulated factor of a page's viewport lays pages out at whole CSS pixels instead).
export async function launchBrowser({ scale } = {}) {
  const args = [
    // This machine has no network: Chromium's own background connections would only fail.
    '--disable-background-networking',
    '--disable-component-update',
    '--disable-sync',
    '--disable-quic',
    '--no-first-run',
    '--disable-gpu',
  ];
  // Chromium refuses to start as root with its sandbox; users are never root.
  if (process.getuid?.() === 0) args.push('--no-sandbox');
  if (scale) args.push(`--force-device-scale-factor=${scale}`);
  return puppeteer.launch({ executablePath: chromiumPath(), headless: 'new', args });
}

export function pageUrl() {
  const file = process.env.VELDORAN_PAGE;
  if (!file) throw new Error('VELDORAN_PAGE names the page to test (build-web/veldoran.html)');
  if (!existsSync(file)) throw new Error(`${file} is not there: make web builds it`);
  return pathToFileURL(path.resolve(file)).href;
}

// Resolves once the screen will stay as it is until the next key.
export async function waitUntilSettled(page) {
  await page.waitForFunction(() => window.veldoran?.settled(), { polling: 'raf', timeout: 10000 });
}

// `open` before the tests of the describe block this is called in, `close` after them, and also
// when `open` fails partway: Node.js 18 then skips the block's `after` hooks, and a server or
// browser left open would keep the tests from ending until they time out.
export function openAround(open, close) {
  before(async () => {
    try {
      await open();
    } catch (error) {
      await close();
      throw error;
    }
  });
  after(close);
}

// One browser for the tests of a file, or of the describe block this is called in: started
// before them (by `launch`, or another engine's launcher), closed after them. It is `.browser`
// of what this returns.
export function sharedBrowser(launch = launchBrowser) {
  const shared = { browser: null };
  openAround(
    async () => {
      shared.browser = await launch();
    },
    async () => {
      await shared.browser?.close();
    },
  );
  return shared;
}

// A fresh page with the program started and settled; `prepare` sets the page up before it loads.
export async function openProgram(browser, prepare = async () => {}) {
  const page = await browser.newPage();
  await prepare(page);
  await page.goto(pageUrl());
  await waitUntilSettled(page);
  return page;
}
