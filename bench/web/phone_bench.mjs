// bench/web/: the web edition measured in headless Chromium, on a desktop and on an emulated phone.
// The web edition on an emulated phone (844 x 390, touch), with and without the CPU slowed 6x as
// on a cheap phone: page load to the first complete screen, and a keypad tap to the updated
// screen; the same, in the same run, upright (412 x 915), where the page shows the screen as
// text instead of the grid. Writes its figures into bench/RESULTS.md (its own section) and
// screenshots of the page in landscape and upright for the README.
//   node bench/web/phone_bench.mjs [--page build-web/veldoran.html] [--runs 15]

import { readFile, writeFile } from 'node:fs/promises';
import os from 'node:os';
import path from 'node:path';
import { parseArgs } from 'node:util';
import { fileURLToPath, pathToFileURL } from 'node:url';

import { launchBrowser, waitUntilSettled } from '../../tests/web/browser.mjs';
import { PHONE_LANDSCAPE, PHONE_UPRIGHT, tapKeys } from '../../tests/web/phone.mjs';

const here = path.dirname(fileURLToPath(import.meta.url));
const { values: args } = parseArgs({
  options: {
    page: { type: 'string', default: path.join(here, '../../build-web/veldoran.html') },
    runs: { type: 'string', default: '15' },
    results: { type: 'string', default: path.join(here, '../RESULTS.md') },
    screenshot: { type: 'string', default: path.join(here, '../web-phone-landscape.png') },
    'upright-screenshot': { type: 'string', default: path.join(here, '../web-phone-upright.png') },
  },
});
const runs = Math.max(5, Number(args.runs));
const url = pathToFileURL(path.resolve(args.page)).href;
const SECTION = '## Phones and tablets';
// A digit's echo at the menu prompt and its erasure; ENTERs would queue chimes until the
// 33rd tone waits for room, as it should.
const TAPS = '7\b'.repeat(15);

function summary(values) {
  const sorted = [...values].sort((a, b) => a - b);
  const median = sorted[Math.floor(sorted.length / 2)];
  const f = (x) => x.toFixed(1);
  return `${f(median)} (${f(sorted[0])}–${f(sorted.at(-1))})`;
}

// Upright, the screen as text.
const UPRIGHT = { ...PHONE_UPRIGHT, isMobile: true, hasTouch: true };

async function phonePage(browser, throttle, viewport = PHONE_LANDSCAPE) {
  const page = await browser.newPage();
  await page.emulate({ viewport, userAgent: 'Mozilla/5.0 (Linux; Android 14; Phone) Mobile' });
  await page.setCacheEnabled(false);
  const session = await page.createCDPSession();
  await session.send('Emulation.setCPUThrottlingRate', { rate: throttle });
  return page;
}

async function firstScreen(browser, throttle, viewport) {
  const page = await phonePage(browser, throttle, viewport);
  await page.goto(url);
  const ms = await page.evaluate(
    () =>
      new Promise((resolve) => {
        const found = () => performance.getEntriesByName('veldoran-first-screen')[0];
        const look = () => (found() ? resolve(found().startTime) : requestAnimationFrame(look));
        look();
      }),
  );
  await page.close();
  return ms;
}

async function tapLatencies(browser, throttle, viewport) {
  const page = await phonePage(browser, throttle, viewport);
  await page.goto(url);
  await waitUntilSettled(page);
  await tapKeys(page, '1\r');
  // How long after its own time stamp each tap reached the page: the browser's input path.
  const before = await page.evaluate(() => {
    window.tapDelivery = [];
    addEventListener('click', (event) => window.tapDelivery.push(performance.now() - event.timeStamp), true);
    return window.veldoran.state.keyLatencies.length;
  });
  await tapKeys(page, TAPS);
  await page.waitForFunction((count) => window.veldoran.state.keyLatencies.length >= count, {}, before + TAPS.length);
  const { total, delivery } = await page.evaluate(
    (from) => ({ total: window.veldoran.state.keyLatencies.slice(from), delivery: window.tapDelivery }),
    before,
  );
  await page.close();
  return { total, inPage: total.map((ms, i) => ms - delivery[i]) };
}

async function screenshot(browser) {
  const page = await phonePage(browser, 1);
  await page.goto(url);
  await waitUntilSettled(page);
  // The consciousness scale to its verdict. Typed, not tapped: emulated taps can leave a key
  // looking pressed in the picture.
  for (const key of '1\r2\r1\r4\r2\r') {
    await page.keyboard.press(key === '\r' ? 'Enter' : key);
    if (key === '\r') await waitUntilSettled(page);
  }
  await page.screenshot({ path: args.screenshot });
  await page.close();
}

// Upright: the consciousness scale's second question, option 2 tapped and waiting for "Ответить".
async function uprightScreenshot(browser) {
  const page = await phonePage(browser, 1, UPRIGHT);
  await page.goto(url);
  await waitUntilSettled(page);
  for (const key of '1\r2\r1\r') {
    await page.keyboard.press(key === '\r' ? 'Enter' : key);
    if (key === '\r') await waitUntilSettled(page);
  }
  await page.evaluate(() => document.querySelector('#screen-text .option[data-option="2"]').click());
  await page.waitForFunction(() => window.veldoran.outline().typed === '2');
  await waitUntilSettled(page);
  await page.screenshot({ path: args['upright-screenshot'] });
  await page.close();
}

async function measure(browser) {
  const rows = [];
  for (const throttle of [1, 6]) {
    const loads = [];
    for (let i = 0; i < runs; i++) loads.push(await firstScreen(browser, throttle));
    const taps = await tapLatencies(browser, throttle);
    const cpu = throttle === 1 ? 'CPU as is' : 'CPU slowed 6×';
    // The target, and the figure with xterm.js before the page painted its own grid.
    const [target, before] = throttle === 1 ? ['', '145'] : ['≤ 450', '969'];
    rows.push(`| page load to the first complete screen, ${cpu}, ms | ${summary(loads)} | ${target} | ${before} |`);
    rows.push(`| keypad tap to the updated screen, ${cpu}, ms (${taps.total.length} taps) | ${summary(taps.total)} |  | ${throttle === 1 ? '48' : '50'} |`);
    rows.push(`| of which in the page (click handler to the screen), ${cpu}, ms | ${summary(taps.inPage)} |  | ${throttle === 1 ? '32' : '29'} |`);
    const textLoads = [];
    for (let i = 0; i < runs; i++) textLoads.push(await firstScreen(browser, throttle, UPRIGHT));
    const textTaps = await tapLatencies(browser, throttle, UPRIGHT);
    rows.push(`| upright, as text: page load to the first complete screen, ${cpu}, ms | ${summary(textLoads)} |  |  |`);
    rows.push(`| upright, as text: keypad tap to the updated screen, ${cpu}, ms (${textTaps.total.length} taps) | ${summary(textTaps.total)} |  |  |`);
  }
  return rows;
}

const browser = await launchBrowser();
let rows;
try {
  rows = await measure(browser);
  await screenshot(browser);
  await uprightScreenshot(browser);
} finally {
  await browser.close();
}

const when = new Date().toISOString().slice(0, 16).replace('T', ' ');
const section = [
  SECTION,
  '',
  `Measured ${when} UTC on ${os.cpus().length} cores with Chromium, headless; the phone emulated at ` +
    `844×390 CSS px with touch; medians with min–max of ${runs} page loads (cache off) and of the ` +
    'taps of "7", ⌫ at the menu prompt (an echo, then its erasure), each from the tap to the ' +
    'frame after the screen changed; "in the page" leaves out the time the browser took to hand ' +
    'the emulated tap to the page. "Upright, as text": the same at 412×915 CSS px, where the page ' +
    'shows the screen as text instead of the grid. Screenshots: `bench/web-phone-landscape.png`, ' +
    '`bench/web-phone-upright.png`.',
  '',
  '| figure | value | target | with xterm.js (before) |',
  '|---|---|---|---|',
  ...rows,
  '',
].join('\n');
process.stdout.write(section);

// Only this section is replaced; the rest of the file belongs to the other benches.
const old = await readFile(args.results, 'utf8').catch(() => '# Bench results\n');
const start = old.indexOf(`${SECTION}\n`);
const next = start < 0 ? -1 : old.indexOf('\n## ', start + SECTION.length);
const results =
  start < 0
    ? `${old.trimEnd()}\n\n${section}`
    : `${old.slice(0, start)}${section}${next < 0 ? '' : old.slice(next)}`;
await writeFile(args.results, results);
console.error(`figures written to ${args.results}, screenshots to ${args.screenshot} and ${args['upright-screenshot']}`);
