// The web edition's figures in headless Chromium: page load to the first complete screen
// (cache off; unthrottled and with the CPU slowed 6x, as on a cheap phone), a key to the
// updated screen, and the page's size. Prints them and writes them into bench/RESULTS.md as
// its "Web edition" section, and a screenshot of a verdict at 1.5× for the README. Never fails
// on a figure.
//   node bench/web/web_bench.mjs [--page build-web/veldoran.html] [--results bench/RESULTS.md] [--runs N]
//     [--screenshot bench/web-desktop-1.5x.png]

import { readFile, writeFile } from 'node:fs/promises';
import os from 'node:os';
import path from 'node:path';
import { parseArgs } from 'node:util';
import { fileURLToPath } from 'node:url';
import { gzipSync } from 'node:zlib';

const root = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '..', '..');
const { values: args } = parseArgs({
  options: {
    page: { type: 'string', default: path.join(root, 'build-web', 'veldoran.html') },
    results: { type: 'string', default: path.join(root, 'bench', 'RESULTS.md') },
    runs: { type: 'string', default: '15' },
    screenshot: { type: 'string', default: path.join(root, 'bench', 'web-desktop-1.5x.png') },
  },
});
process.env.VELDORAN_PAGE = args.page;
const runs = Math.max(5, Number(args.runs));

const { launchBrowser, pageUrl, waitUntilSettled } = await import('../../tests/web/browser.mjs');

const median = (values) => {
  const sorted = [...values].sort((a, b) => a - b);
  const middle = Math.floor(sorted.length / 2);
  return sorted.length % 2 ? sorted[middle] : (sorted[middle - 1] + sorted[middle]) / 2;
};
const spread = (values, digits = 1) =>
  `${median(values).toFixed(digits)} (${Math.min(...values).toFixed(digits)}–${Math.max(...values).toFixed(digits)})`;

// From the start of navigation to the first complete screen drawn, in ms.
async function firstScreen(browser, throttling) {
  const page = await browser.newPage();
  await page.setCacheEnabled(false);
  if (throttling > 1) await page.emulateCPUThrottling(throttling);
  await page.goto(pageUrl());
  await page.waitForFunction(() => performance.getEntriesByName('veldoran-first-screen').length > 0, {
    timeout: 30000,
  });
  const ms = await page.evaluate(() => performance.getEntriesByName('veldoran-first-screen')[0].startTime);
  await page.close();
  return ms;
}

// Key event to the updated screen, in ms: typed characters and erasures at the start prompt,
// and Enter on choice 3, which draws the whole start screen again.
async function keyLatencies(browser, throttling) {
  const page = await browser.newPage();
  if (throttling > 1) await page.emulateCPUThrottling(throttling);
  await page.goto(pageUrl());
  await waitUntilSettled(page);
  const latencies = () => page.evaluate(() => window.veldoran.state.keyLatencies.length);
  const press = async (key) => {
    const before = await latencies();
    await page.keyboard.press(key);
    await page.waitForFunction((count) => window.veldoran.state.keyLatencies.length > count, {}, before);
    await waitUntilSettled(page);
  };
  for (let i = 0; i < runs; i++) {
    await press('3');
    await press('Backspace');
  }
  const echoed = await page.evaluate(() => [...window.veldoran.state.keyLatencies]);
  for (let i = 0; i < runs; i++) {
    await press('3');
    await press('Enter');
  }
  const all = await page.evaluate(() => [...window.veldoran.state.keyLatencies]);
  await page.close();
  // Of each "3", Enter pair, the Enter's.
  const redraws = all.slice(echoed.length).filter((_, index) => index % 2 === 1);
  return { echoed, redraws };
}

// A window of 1024 × 600 CSS pixels on a laptop set to 150 %: the consciousness scale's verdict.
async function screenshot() {
  const browser = await launchBrowser({ scale: 1.5 });
  try {
    const page = await browser.newPage();
    await page.setViewport({ width: 1024, height: 600, deviceScaleFactor: 0 });
    await page.goto(pageUrl());
    await waitUntilSettled(page);
    for (const key of '1\r2\r1\r4\r2\r') {
      await page.keyboard.press(key === '\r' ? 'Enter' : key);
      if (key === '\r') await waitUntilSettled(page);
    }
    await page.screenshot({ path: args.screenshot });
  } finally {
    await browser.close();
  }
}

const browser = await launchBrowser();
const version = await browser.version();
const figures = {};
try {
  for (const throttling of [1, 6]) {
    const times = [];
    for (let i = 0; i < runs; i++) times.push(await firstScreen(browser, throttling));
    figures[`first${throttling}`] = times;
    figures[`keys${throttling}`] = await keyLatencies(browser, throttling);
  }
} finally {
  await browser.close();
}
await screenshot();
const html = await readFile(args.page);
const gzipped = gzipSync(html, { level: 9 }).length;

const now = new Date().toISOString().slice(0, 16).replace('T', ' ');
const report = [
  `Measured ${now} UTC on ${os.cpus().length} cores, ${version} headless, the page opened from disk; ` +
    `${runs} runs per figure, medians with min–max.`,
  '',
  '| figure | VELDORAN web | target | with xterm.js (before) |',
  '|---|---|---|---|',
  `| page load to the first complete screen, cache off, ms | ${spread(figures.first1)} | ≤ 100 | 133 |`,
  `| the same, CPU throttled 6×, ms | ${spread(figures.first6)} | ≤ 350 | 821 |`,
  `| key to the updated screen (typed or erased character), ms | ${spread(figures.keys1.echoed)} | ≤ 8 median | 7–9 |`,
  `| key to the updated screen (Enter, whole screen drawn again), ms | ${spread(figures.keys1.redraws)} | ≤ 8 median | 7–9 |`,
  `| the same two, CPU throttled 6×, ms | ${spread(figures.keys6.echoed)}; ${spread(figures.keys6.redraws)} |  |  |`,
  `| the page, gzipped, KB | ${(gzipped / 1024).toFixed(1)} | ≤ 80 | 167 |`,
  `| the page as it is, KB | ${(html.length / 1024).toFixed(1)} |  |  |`,
].join('\n');
console.log(report);

// The section replaces the one of the last run, wherever it stands.
const heading = '## Web edition';
let results = '';
try {
  results = await readFile(args.results, 'utf8');
} catch {
  results = '# Bench results\n';
}
const section = `${heading}\n\nWritten by \`make bench\` (bench/web/web_bench.mjs).\n\n${report}\n`;
const start = results.indexOf(heading);
if (start >= 0) {
  const next = results.indexOf('\n## ', start + heading.length);
  results = results.slice(0, start) + section + (next >= 0 ? results.slice(next + 1) : '');
} else {
  const notes = results.indexOf('\n## Notes');
  results =
    notes >= 0
      ? `${results.slice(0, notes + 1)}${section}\n${results.slice(notes + 1)}`
      : `${results.trimEnd()}\n\n${section}`;
}
await writeFile(args.results, results);
console.error(`figures written to ${args.results}`);
