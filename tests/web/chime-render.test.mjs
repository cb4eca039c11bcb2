// What the menu chime really sounds like in Chromium's Web Audio: rendered offline and measured.
import assert from 'node:assert/strict';
import path from 'node:path';
import { describe, it } from 'node:test';
import { fileURLToPath } from 'node:url';

import { launchBrowser, openAround } from './browser.mjs';
import { AUDIBILITY } from './support/audio-record.mjs';
import { serveFolder } from './support/static-server.mjs';

const repo = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '../..');
const RATE = 48000;
const UNIT = 1 / (18.2 * 32);

// Runs in the page: the chime as the timeline schedules it, its second half arriving while the
// first tone sounds, rendered by an offline context standing in for the running one.
async function renderChime(rate, audibility) {
  const { AudioTonePort } = await import('/web/src/audio-tone-port.js');
  const offline = new OfflineAudioContext(1, rate * 2, rate);
  const running = {
    state: 'running',
    currentTime: 0,
    sampleRate: rate,
    destination: offline.destination,
    createOscillator: () => offline.createOscillator(),
    createGain: () => offline.createGain(),
    addEventListener: () => {},
  };
  const unit = 1 / (18.2 * 32);
  const clock = { seconds: 0 };
  const port = new AudioTonePort({ now: () => clock.seconds, makeContext: () => running });
  port.unlock();
  port.sound({ startsRun: true, start: 0, end: 320 * unit, pitch: 1193182 / 2153, audibility });
  clock.seconds = 0.3;
  port.sound({ startsRun: false, start: 320 * unit, end: 576 * unit, pitch: 1193182 / 1435, audibility });
  port.sound({ startsRun: false, start: 576 * unit, end: 832 * unit, pitch: 1193182 / 47, audibility });
  const buffer = await offline.startRendering();
  return Array.from(buffer.getChannelData(0));
}

// Rising zero crossings, placed between samples by straight-line interpolation.
function risingCrossings(samples, from, to) {
  const times = [];
  for (let i = Math.max(1, Math.ceil(from * RATE)); i < Math.min(samples.length, to * RATE); ++i) {
    if (samples[i - 1] < 0 && samples[i] >= 0) {
      times.push((i - 1 + samples[i - 1] / (samples[i - 1] - samples[i])) / RATE);
    }
  }
  return times;
}

function pitchBetween(samples, from, to) {
  const crossings = risingCrossings(samples, from, to);
  return (crossings.length - 1) / (crossings.at(-1) - crossings[0]);
}

function soundingSpan(samples) {
  const loud = (x) => Math.abs(x) > 1e-3;
  const first = samples.findIndex(loud);
  const last = samples.findLastIndex(loud);
  return { start: first / RATE, end: (last + 1) / RATE };
}

describe('the chime rendered by Web Audio', () => {
  let browser;
  let server;
  let samples;

  openAround(
    async () => {
      server = await serveFolder(repo);
      browser = await launchBrowser();
      const page = await browser.newPage();
      await page.goto(`${server.base}/tests/web/support/blank.html`);
      samples = await page.evaluate(renderChime, RATE, AUDIBILITY);
    },
    async () => {
      await browser?.close();
      await server?.close();
    },
  );

  it('sounds each tone at the divisor pitch for its length, with no gap, then silence', () => {
    const { start, end } = soundingSpan(samples);
    const boundary = start + 320 * UNIT;
    const silentFrom = start + 576 * UNIT;
    assert.ok(Math.abs(start - 0.01) < 0.001, `first tone starts at ${start}`);
    // The fade into the silent stretch takes 2 ms.
    assert.ok(end > silentFrom && end <= silentFrom + 0.0025, `sound ends at ${end}, not ${silentFrom}`);
    const first = pitchBetween(samples, start + 0.01, boundary - 0.01);
    const second = pitchBetween(samples, boundary + 0.01, silentFrom - 0.01);
    assert.ok(Math.abs(first - 1193182 / 2153) < 0.05, `first tone at ${first} Hz`);
    assert.ok(Math.abs(second - 1193182 / 1435) < 0.05, `second tone at ${second} Hz`);
    const around = (t) => samples.slice(Math.round((t - 0.003) * RATE), Math.round((t + 0.003) * RATE));
    const quietest = Math.max(...around(boundary).map(Math.abs));
    assert.ok(quietest > 0.2, `the change of pitch has no dip (peak ${quietest} around it)`);
  });

  it('plays a square at a quarter of full scale that fades in and out instead of clicking', () => {
    const { start, end } = soundingSpan(samples);
    const peakBetween = (from, to) =>
      Math.max(...samples.slice(Math.round(from * RATE), Math.round(to * RATE)).map(Math.abs));
    const full = peakBetween(start + 0.01, start + 0.1);
    assert.ok(full > 0.2 && full < 0.32, `peak ${full}`);
    // A quarter of the way through a 2 ms fade the level is a quarter of full.
    assert.ok(peakBetween(start, start + 0.0005) < 0.4 * full, 'a step at the start');
    assert.ok(peakBetween(end - 0.0005, end) < 0.4 * full, 'a step into the silent stretch');
    assert.ok(peakBetween(end + 0.001, 1.99) === 0, 'silence to the end');
  });
});
