// Served from a web server the page installs as an app and opens again with no network; opened
// from disk it asks for neither.
import assert from 'node:assert/strict';
import path from 'node:path';
import { describe, it } from 'node:test';

import { launchBrowser, openAround, pageUrl, waitUntilSettled } from './browser.mjs';
import { readPage, rowText } from './page-screen.mjs';
import { PHONE_LANDSCAPE } from './phone.mjs';
import { serveFolder } from './support/static-server.mjs';

const secondRow = async (page) => rowText(await readPage(page), 2);

describe('the page as an installed app', () => {
  let browser;
  let server;
  const pageFile = path.basename(new URL(pageUrl()).pathname);

  openAround(
    async () => {
      server = await serveFolder(path.dirname(new URL(pageUrl()).pathname));
      browser = await launchBrowser();
    },
    async () => {
      await browser?.close();
      await server?.close();
    },
  );

  it('has a Russian manifest in the program blue with icons, and nothing stops its install', async () => {
    const page = await browser.newPage();
    await page.emulate({ viewport: PHONE_LANDSCAPE, userAgent: 'Mozilla/5.0 (Linux; Android 14) Mobile' });
    await page.goto(`${server.base}/${pageFile}`);
    await waitUntilSettled(page);
    await page.evaluate(() => navigator.serviceWorker.ready);
    const session = await page.createCDPSession();
    const { errors, data } = await session.send('Page.getAppManifest');
    assert.deepEqual(errors, []);
    const manifest = JSON.parse(data);
    assert.equal(manifest.name, 'Неотложные состояния в невропатологии');
    assert.equal(manifest.short_name, 'Неврология');
    assert.equal(manifest.lang, 'ru');
    assert.equal(manifest.theme_color, '#0000aa');
    assert.equal(manifest.background_color, '#0000aa');
    for (const icon of manifest.icons) {
      const response = await fetch(new URL(icon.src, `${server.base}/`));
      assert.equal(response.headers.get('content-type'), 'image/png', icon.src);
      const bytes = Buffer.from(await response.arrayBuffer());
      const [width, height] = [bytes.readUInt32BE(16), bytes.readUInt32BE(20)];
      assert.equal(`${width}x${height}`, icon.sizes, `${icon.src} is drawn at its size`);
    }
    const { installabilityErrors } = await session.send('Page.getInstallabilityErrors');
    assert.deepEqual(installabilityErrors, []);
    await page.close();
  });

  it('opens at the start screen after a reload with the network gone', async () => {
    const page = await browser.newPage();
    await page.emulate({ viewport: PHONE_LANDSCAPE, userAgent: 'Mozilla/5.0 (Linux; Android 14) Mobile' });
    await page.goto(`${server.base}/${pageFile}`);
    await waitUntilSettled(page);
    await page.waitForFunction(() => navigator.serviceWorker.controller !== null);
    // Both: the browser offline, and no server behind it either.
    await page.setOfflineMode(true);
    await server.close();
    await page.reload();
    await waitUntilSettled(page);
    assert.match(await secondRow(page), /^ {35}VELDORAN {37}$/);
    await page.close();
  });

  it('opened from disk has no manifest and no service worker', async () => {
    const page = await browser.newPage();
    await page.evaluateOnNewDocument(() => {
      window.registrations = 0;
      const register = ServiceWorkerContainer.prototype.register;
      ServiceWorkerContainer.prototype.register = function (...args) {
        window.registrations++;
        return register.apply(this, args);
      };
    });
    await page.goto(pageUrl());
    await waitUntilSettled(page);
    const found = await page.evaluate(() => ({
      links: document.querySelectorAll('link[rel="manifest"], link[rel="apple-touch-icon"]').length,
      registrations: window.registrations,
    }));
    assert.deepEqual(found, { links: 0, registrations: 0 });
    assert.match(await secondRow(page), /VELDORAN/);
    await page.close();
  });
});
