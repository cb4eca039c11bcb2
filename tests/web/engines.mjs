// The three browser engines the page is tested in, behind one small interface, so that a test
// written once runs in each: Chromium (puppeteer over its own protocol), Firefox ESR (puppeteer
// over WebDriver BiDi) and WebKit (webkit.mjs, plain W3C WebDriver).
//
//   const engine = await launchEngine('firefox');
//   const page = await engine.newPage({ width: 1366, height: 768, deviceScaleFactor: 1.5 });
//   await page.goto(url);  await page.keyboard.press('Enter');  await page.evaluate(fn, ...args);
//   await page.waitForFunction(fn, { timeout }, ...args);  const png = await page.screenshot();
//   await page.close();  await engine.close();
//
// Pages offer only these methods in every engine (puppeteer's names and meaning; evaluated
// functions and their values go as JSON). A test that needs more stays Chromium's.

import { createRequire } from 'node:module';

import { browserPath, launchBrowser, pageUrl, waitUntilSettled } from './browser.mjs';
import { launchWebKit, webkitTakesScale } from './webkit.mjs';

const require = createRequire(new URL('../../web/package.json', import.meta.url));
const puppeteer = require('puppeteer-core');

const ENGINES = ['chromium', 'firefox', 'webkit'];

// The engine a multi-engine test runs in: VELDORAN_ENGINE, Chromium when unset.
function engineUnderTest() {
  const name = process.env.VELDORAN_ENGINE || 'chromium';
  if (!ENGINES.includes(name)) throw new Error(`VELDORAN_ENGINE=${name}: one of ${ENGINES.join(', ')}`);
  return name;
}

const firefoxPath = () =>
  browserPath(
    'FIREFOX',
    ['firefox-esr', 'firefox'],
    'firefox-esr не найден: установите пакет firefox-esr (scripts/install-deps build web test)',
  );

// On top of the fresh profile puppeteer writes (updates, add-ons and safe browsing already
// off): everything else Firefox would reach out for on a closed network. Remote settings take
// this dummy server only with MOZ_DISABLE_NONLOCAL_CONNECTIONS set.
const FIREFOX_PREFS = {
  'services.settings.server': 'data:,#remote-settings-dummy/v1',
  'app.update.auto': false,
  'browser.region.network.url': '',
  'browser.region.update.enabled': false,
  'browser.safebrowsing.provider.google4.updateURL': '',
  'browser.safebrowsing.update.enabled': false,
  'captivedetect.canonicalURL': '',
  'datareporting.usage.uploadEnabled': false,
  'extensions.blocklist.enabled': false,
  'media.gmp-gmpopenh264.enabled': false,
  'network.captive-portal-service.enabled': false,
  'network.connectivity-service.enabled': false,
  'network.dns.disablePrefetch': true,
  'network.prefetch-next': false,
  'network.trr.mode': 5,
  'security.OCSP.enabled': 0,
  'security.remote_settings.crlite_filters.enabled': false,
  'toolkit.telemetry.archive.enabled': false,
  'toolkit.telemetry.enabled': false,
  'toolkit.telemetry.server': '',
  'toolkit.telemetry.unified': false,
};

async function launchFirefox() {
  return puppeteer.launch({
    browser: 'firefox',
    executablePath: firefoxPath(),
    headless: true,
    extraPrefsFirefox: FIREFOX_PREFS,
    env: { ...process.env, MOZ_CRASHREPORTER_DISABLE: '1', MOZ_DISABLE_NONLOCAL_CONNECTIONS: '1' },
  });
}

// Firefox: a puppeteer browser whose new pages take their size and scale at once.
function withViewports(browser) {
  return {
    async newPage({ width = 800, height = 600, deviceScaleFactor = 1 } = {}) {
      const page = await browser.newPage();
      await page.setViewport({ width, height, deviceScaleFactor });
      return page;
    },
    close: () => browser.close(),
  };
}

// Chromium: one browser started at each device scale factor, as a monitor or a phone has it,
// whose pages keep it (an emulated factor lays pages out at whole CSS pixels instead).
function chromiumAtEachScale() {
  const browsers = new Map();
  return {
    async newPage({ width = 800, height = 600, deviceScaleFactor = 1 } = {}) {
      if (!browsers.has(deviceScaleFactor)) browsers.set(deviceScaleFactor, launchBrowser({ scale: deviceScaleFactor }));
      const page = await (await browsers.get(deviceScaleFactor)).newPage();
      // 0: the browser's own factor.
      await page.setViewport({ width, height, deviceScaleFactor: 0 });
      return page;
    },
    async close() {
      await Promise.all([...browsers.values()].map(async (browser) => (await browser).close()));
    },
  };
}

// `engine.takesScale(factor)` says whether it can show the page at that device scale factor.
export async function launchEngine(name = engineUnderTest()) {
  switch (name) {
    case 'chromium':
      return { name, takesScale: () => true, ...chromiumAtEachScale() };
    case 'firefox':
      return { name, takesScale: () => true, ...withViewports(await launchFirefox()) };
    case 'webkit':
      return { name, takesScale: webkitTakesScale, ...(await launchWebKit()) };
    default:
      throw new Error(`no engine ${name}: one of ${ENGINES.join(', ')}`);
  }
}

// A fresh start of the program in a new page of `engine`.
export async function openProgramIn(engine, viewport) {
  const page = await engine.newPage(viewport);
  await page.goto(pageUrl());
  await waitUntilSettled(page);
  return page;
}
