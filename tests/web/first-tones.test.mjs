// The first tones of a visit reach Web Audio even when the audio context takes its time to run
// after the first key: what is still due of the menu chime then sounds, in its own timing. In
// the engine VELDORAN_ENGINE names (Chromium when unset).
import assert from 'node:assert/strict';
import { describe, it } from 'node:test';

import { sharedBrowser } from './browser.mjs';
import { launchEngine, openProgramIn } from './engines.mjs';
import { TO_MENU } from './menu.mjs';
import { typeKeys } from './page-screen.mjs';
import { heardTones, installAudioRecorder } from './support/audio-record.mjs';

const UNIT = 1 / (18.2 * 32);
const FADE = 0.002;
// The chime's audible tones, their ends in units from the chime's start; a silent stretch to
// 832 follows.
const CHIME = [
  { pitch: 1193182 / 2153, end: 320 },
  { pitch: 1193182 / 1435, end: 576 },
];

describe('the first visit with an audio context that runs late', () => {
  const shared = sharedBrowser(launchEngine);

  it('sounds what is still due of the menu chime once the context runs', async () => {
    const page = await openProgramIn(shared.browser);
    // The page makes its audio context at the first key, so the stand-in is in place in time.
    await page.evaluate(installAudioRecorder, { startsLate: true });
    // The first key makes the context; the menu with its chime comes while it starts.
    await typeKeys(page, TO_MENU);
    const starting = await page.evaluate(() => window.veldoranAudioRecord);
    assert.equal(starting.contexts, 1, 'the first key made the audio context');
    assert.equal(starting.oscillators.length, 0, 'nothing reaches Web Audio while it starts');

    await page.evaluate(() => window.veldoranAudioStart());
    const record = await page.evaluate(() => window.veldoranAudioRecord);
    const tones = heardTones(record);
    // How much of the chime had passed depends on the machine; whatever is left is heard.
    assert.ok(tones.length >= 1, `the chime is heard: ${JSON.stringify(record)}`);
    const due = CHIME.slice(CHIME.length - tones.length);
    const last = tones.at(-1);
    tones.forEach((tone, i) => {
      assert.ok(Math.abs(tone.pitch - due[i].pitch) < 1e-3, `tone ${i + 1} at ${tone.pitch} Hz`);
      const before = (due.at(-1).end - due[i].end) * UNIT;
      assert.ok(Math.abs(last.end - tone.end - before) < 1e-6, `tone ${i + 1} ends in the chime's time`);
      if (i > 0) assert.ok(Math.abs(tone.start - tones[i - 1].end) < 1e-9, `a gap before tone ${i + 1}`);
    });
    assert.equal(record.oscillators.length, 1, 'one run');
    const [run] = record.oscillators;
    assert.ok(Math.abs(run.stop - last.end - 256 * UNIT - FADE) < 1e-6, 'the silent stretch keeps its time');
    await page.close();
  });
});
