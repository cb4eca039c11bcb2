// The web edition's figures in headless Chromium, side by side with a floor page in the same
// run: page load to the first complete screen (cold loads, cache off, a fresh browser context
// each, the page and the floor taking turns; unthrottled and with the CPU slowed 6x, as on a
// cheap phone), a key to the updated screen, and the page's size; the first screen in Firefox
// and WebKit too where they are installed. The floor page is the page itself with its start
// script replaced by one of the same size that only marks its first frame: the same HTML, CSS
// and data blocks to read, nothing run. Prints the figures and writes them into
// bench/RESULTS.md as its "Web edition" section, and a screenshot of a verdict at 1.5× for the
// README. Never fails on a figure.
//   node bench/web/web_bench.mjs [--page build-web/veldoran.html] [--results bench/RESULTS.md] [--runs N]
//     [--screenshot bench/web-desktop-1.5x.png]

import { mkdtemp, readFile, rm, writeFile } from 'node:fs/promises';
import os from 'node:os';
import path from 'node:path';
import { parseArgs } from 'node:util';
import { fileURLToPath, pathToFileURL } from 'node:url';
import { gzipSync } from 'node:zlib';

const root = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '..', '..');
const { values: args } = parseArgs({
  options: {
    page: { type: 'string', default: path.join(root, 'build-web', 'veldoran.html') },
    results: { type: 'string', default: path.join(root, 'bench', 'RESULTS.md') },
    runs: { type: 'string', default: '11' },
    screenshot: { type: 'string', default: path.join(root, 'bench', 'web-desktop-1.5x.png') },
  },
});
process.env.VELDORAN_PAGE = args.page;
const runs = Math.max(7, Number(args.runs));

const { launchBrowser, pageUrl, waitUntilSettled } = await import('../../tests/web/browser.mjs');
const { launchEngine } = await import('../../tests/web/engines.mjs');

const median = (values) => {
  const sorted = [...values].sort((a, b) => a - b);
  const middle = Math.floor(sorted.length / 2);
  return sorted.length % 2 ? sorted[middle] : (sorted[middle - 1] + sorted[middle]) / 2;
};
const spread = (values, digits = 1) =>
  `${median(values).toFixed(digits)} (${Math.min(...values).toFixed(digits)}–${Math.max(...values).toFixed(digits)})`;

const MARK = 'veldoran-first-screen';
// A frame at 60 Hz, the rate headless Chromium draws at.
const FRAME_MS = 1000 / 60;
const html = await readFile(args.page, 'utf8');

// The page with its start script (the one classic script) swapped for one of the same length
// in bytes that marks the first frame and does nothing else.
function floorPage(page) {
  const open = '<script>';
  const at = page.indexOf(open);
  const end = page.indexOf('</script>', at);
  if (at < 0 || end < 0) throw new Error('web_bench: the page has no start script');
  const marker = `requestAnimationFrame(()=>performance.mark(${JSON.stringify(MARK)}));`;
  const size = Buffer.byteLength(page.slice(at + open.length, end));
  const code = `${marker}/*${'-'.repeat(Math.max(0, size - marker.length - 4))}*/`;
  return page.slice(0, at + open.length) + code + page.slice(end);
}
const scratch = await mkdtemp(path.join(os.tmpdir(), 'veldoran-bench-'));
const floorFile = path.join(scratch, 'floor.html');
await writeFile(floorFile, floorPage(html));
const urls = { page: pageUrl(), floor: pathToFileURL(floorFile).href };

// From the start of navigation to the first complete screen drawn (the floor: its first frame),
// in ms, in a fresh context.
async function firstScreen(browser, url, throttling) {
  const context = await browser.createBrowserContext();
  try {
    const page = await context.newPage();
    await page.setCacheEnabled(false);
    if (throttling > 1) await page.emulateCPUThrottling(throttling);
    await page.goto(url);
    await page.waitForFunction((mark) => performance.getEntriesByName(mark).length > 0, { timeout: 30000 }, MARK);
    return await page.evaluate((mark) => performance.getEntriesByName(mark)[0].startTime, MARK);
  } finally {
    await context.close();
  }
}

// Rounds of one load each of the page and the floor, the order turning each round; the ratio
// is taken within each round.
async function alternating(load) {
  const figures = { page: [], floor: [], ratio: [] };
  for (let round = 0; round < runs; round++) {
    const order = round % 2 ? ['floor', 'page'] : ['page', 'floor'];
    const times = {};
    for (const which of order) times[which] = await load(urls[which]);
    figures.page.push(times.page);
    figures.floor.push(times.floor);
    figures.ratio.push(times.page / times.floor);
  }
  return figures;
}

// Key event to the updated screen, in ms: typed characters and erasures at the start prompt,
// and Enter on choice 3, which draws the whole start screen again. "The updated screen" is the
// start of the next frame after the program has presented (the page's own measure, a
// requestAnimationFrame callback), as in every round before. Each key is pressed once the page
// has settled, which this bench sees at a frame (it polls once a frame), so the key comes a
// round trip after a frame began; `random` presses the same keys at a random moment of the
// frame instead, as a hand does. `work` is the page's own share: the key to its screen painted
// on the canvas.
async function keyLatencies(browser, throttling) {
  const page = await browser.newPage();
  if (throttling > 1) await page.emulateCPUThrottling(throttling);
  await page.goto(pageUrl());
  await waitUntilSettled(page);
  const measured = () => page.evaluate(() => window.veldoran.state.keyLatencies.length);
  const press = async (key, anyMoment) => {
    const before = await measured();
    if (anyMoment) await page.evaluate((ms) => new Promise((resolve) => setTimeout(resolve, ms)), Math.random() * FRAME_MS);
    await page.keyboard.press(key);
    await page.waitForFunction((count) => window.veldoran.state.keyLatencies.length > count, {}, before);
    await waitUntilSettled(page);
  };
  // The latencies and the page's shares of `runs` pairs of keys: the pairs' first keys', and
  // their second keys'.
  const pairs = async (first, second, anyMoment) => {
    const from = await measured();
    for (let i = 0; i < runs; i++) {
      await press(first, anyMoment);
      await press(second, anyMoment);
    }
    const { keyLatencies, keyWork } = await page.evaluate(() => window.veldoran.state);
    const of = (list, parity) => list.slice(from).filter((_, index) => index % 2 === parity);
    return { latencies: [of(keyLatencies, 0), of(keyLatencies, 1)], work: [of(keyWork, 0), of(keyWork, 1)] };
  };
  const figures = {};
  for (const anyMoment of [false, true]) {
    const echoes = await pairs('3', 'Backspace', anyMoment);
    const enters = await pairs('3', 'Enter', anyMoment);
    figures[anyMoment ? 'random' : 'settled'] = {
      echoed: [...echoes.latencies[0], ...echoes.latencies[1]],
      redraws: enters.latencies[1],
      echoedWork: [...echoes.work[0], ...echoes.work[1]],
      redrawsWork: enters.work[1],
    };
  }
  await page.close();
  return figures;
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

// The same rounds in Firefox or WebKit, unthrottled (neither can slow its CPU); a new page each
// load (in WebKit a new browser), null where the engine is not installed.
async function otherEngine(name) {
  let engine;
  try {
    engine = await launchEngine(name);
  } catch (error) {
    console.error(`${name}: ${error.message}; skipped`);
    return null;
  }
  try {
    return await alternating(async (url) => {
      const page = await engine.newPage();
      try {
        await page.goto(url);
        return await page.evaluate(
          (mark) =>
            new Promise((resolve) => {
              const look = () => {
                const found = performance.getEntriesByName(mark)[0];
                if (found) resolve(found.startTime);
                else requestAnimationFrame(look);
              };
              look();
            }),
          MARK,
        );
      } finally {
        await page.close();
      }
    });
  } finally {
    await engine.close();
  }
}

const browser = await launchBrowser();
const version = await browser.version();
const figures = {};
try {
  for (const throttling of [1, 6]) {
    figures[`first${throttling}`] = await alternating((url) => firstScreen(browser, url, throttling));
    figures[`keys${throttling}`] = await keyLatencies(browser, throttling);
  }
} finally {
  await browser.close();
}
await screenshot();
for (const name of ['firefox', 'webkit']) figures[name] = await otherEngine(name);
await rm(scratch, { recursive: true, force: true });
const gzipped = gzipSync(html, { level: 9 }).length;
const bytes = Buffer.byteLength(html);

const firstRow = (label, found, before) =>
  found
    ? `| ${label} | ${spread(found.page)} | ${spread(found.floor)} | ${spread(found.ratio, 2)} | ≤ 1.5 | ${before} |`
    : `| ${label} | not installed |  |  | ≤ 1.5 | ${before} |`;

const now = new Date().toISOString().slice(0, 16).replace('T', ' ');
const report = [
  `Measured ${now} UTC on ${os.cpus().length} cores, ${version} headless, the page opened from disk; ` +
    `${runs} rounds per figure (page and floor taking turns), medians with min–max; ` +
    `"÷ floor" is the median of the rounds' own ratios.`,
  '',
  '| figure | VELDORAN web | floor page | ÷ floor | target | before |',
  '|---|---|---|---|---|---|',
  firstRow('page load to the first complete screen, cache off, ms', figures.first1, '2.3 ×'),
  firstRow('the same, CPU throttled 6×, ms', figures.first6, '2.4–2.6 ×'),
  firstRow('the same in Firefox, ms', figures.firefox, ''),
  firstRow('the same in WebKit, ms', figures.webkit, ''),
  `| key to the updated screen (typed or erased character), ms | ${spread(figures.keys1.settled.echoed)} |  |  | ≤ 8 median | 7.8–9.5 |`,
  `| key to the updated screen (Enter, whole screen drawn again), ms | ${spread(figures.keys1.settled.redraws)} |  |  | ≤ 8 median | 7.8–9.5 |`,
  `| the same two, the key at a random moment of the frame, ms | ${spread(figures.keys1.random.echoed)}; ${spread(figures.keys1.random.redraws)} |  |  |  |  |`,
  `| of it the page's own work, the key to its screen painted, ms | ${spread(figures.keys1.settled.echoedWork, 2)}; ${spread(figures.keys1.settled.redrawsWork, 2)} |  |  |  |  |`,
  `| the same two, CPU throttled 6×, ms | ${spread(figures.keys6.settled.echoed)}; ${spread(figures.keys6.settled.redraws)} |  |  | ≤ 30 median | 23–37 |`,
  `| the same two at a random moment, CPU throttled 6×, ms | ${spread(figures.keys6.random.echoed)}; ${spread(figures.keys6.random.redraws)} |  |  |  |  |`,
  `| of it the page's own work, CPU throttled 6×, ms | ${spread(figures.keys6.settled.echoedWork, 2)}; ${spread(figures.keys6.settled.redrawsWork, 2)} |  |  |  |  |`,
  `| the page, gzipped, KB | ${(gzipped / 1024).toFixed(1)} |  |  | ≤ 70 | 104.4 |`,
  `| the page as it is, KB | ${(bytes / 1024).toFixed(1)} |  |  |  | 242.1 |`,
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
  results = results.slice(0, start) + section + (next >= 0 ? `\n${results.slice(next + 1)}` : '');
} else {
  const notes = results.indexOf('\n## Notes');
  results =
    notes >= 0
      ? `${results.slice(0, notes + 1)}${section}\n${results.slice(notes + 1)}`
      : `${results.trimEnd()}\n\n${section}`;
}
await writeFile(args.results, results);
console.error(`figures written to ${args.results}`);
