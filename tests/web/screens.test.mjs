// Every expected screen of tests/screens, reached in the page by typing its keys from a fresh
// start, compared cell by cell: characters, colours, blink, the cursor and the border. In the
// engine VELDORAN_ENGINE names (Chromium when unset).

import { test } from 'node:test';
import assert from 'node:assert/strict';

import { sharedBrowser } from './browser.mjs';
import { launchEngine, openProgramIn } from './engines.mjs';
import { differences, readPage, typeKeys } from './page-screen.mjs';
import { readScreenFiles, SCREEN_FOLDER } from './screen-file.mjs';

// Sorted by their keys, a file whose keys extend the previous file's goes on in the same page.
const screens = (await readScreenFiles(SCREEN_FOLDER)).sort((a, b) => (a.keys < b.keys ? -1 : 1));

const shared = sharedBrowser(launchEngine);
let page = null;
let typed = '';

async function reach(keys) {
  if (page === null || !keys.startsWith(typed)) {
    await page?.close();
    page = await openProgramIn(shared.browser);
    typed = '';
  }
  await typeKeys(page, keys.slice(typed.length));
  typed = keys;
}

if (screens.length === 0) test(`expected screens`, { skip: `no *.screen files in ${SCREEN_FOLDER}` });

for (const screen of screens) {
  test(`${screen.name}: ${screen.description}`, async () => {
    await reach(screen.keys);
    const found = differences(await readPage(page), screen);
    assert.deepEqual(found, [], `${screen.name}.screen differs:\n${found.join('\n')}`);
  });
}
