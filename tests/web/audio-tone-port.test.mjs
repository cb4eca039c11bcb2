// The browser's tone port against the terminal's rules, on a recorded audio context: the
// tones come as the program's timeline schedules them, with their times on the page's clock.
import assert from 'node:assert/strict';
import { describe, it } from 'node:test';

import { AudioTonePort, TONE_LEVEL } from '../../web/src/audio-tone-port.js';
import { AUDIBILITY, FakeAudioContext, heardTones, valueAt } from './support/audio-record.mjs';

const UNIT = 1 / (18.2 * 32);
const LEAD = 0.01;

const close = (actual, expected, what, tolerance = 1e-9) =>
  assert.ok(Math.abs(actual - expected) <= tolerance, `${what}: ${actual} instead of ${expected}`);

const FADE_SECONDS = AUDIBILITY.fadeSeconds;

const scheduled = (startsRun, startUnit, endUnit, pitch, at) => ({
  startsRun,
  start: at + startUnit * UNIT,
  end: at + endUnit * UNIT,
  pitch,
  audibility: AUDIBILITY,
});
// The menu chime as the timeline schedules it when asked for at `at` seconds.
const chimeAt = (at) => [
  scheduled(true, 0, 320, 1193182 / 2153, at),
  scheduled(false, 320, 576, 1193182 / 1435, at),
  scheduled(false, 576, 832, 1193182 / 47, at),
];
const BEEP_PITCH = 1193182 / 1491;

// A port on a hand-moved clock, with an audio context.
function portAt(seconds, context = new FakeAudioContext({ currentTime: 3 })) {
  const clock = { seconds };
  const port = new AudioTonePort({ now: () => clock.seconds, makeContext: () => context });
  return { port, clock, context };
}

describe('the menu chime on Web Audio', () => {
  it('plays 554 and 831 Hz back to back, then a silent stretch, on the audio clock', () => {
    const { port, context } = portAt(5);
    port.unlock();
    for (const tone of chimeAt(5)) port.sound(tone);
    const tones = heardTones(context.record);
    assert.equal(tones.length, 2);
    const first = tones[0].start;
    close(first, 3 + LEAD, 'starts at once on the audio clock');
    const ideal = [
      { pitch: 1193182 / 2153, start: 0, length: 320 },
      { pitch: 1193182 / 1435, start: 320, length: 256 },
    ];
    ideal.forEach((tone, i) => {
      close(tones[i].pitch, tone.pitch, `pitch of tone ${i + 1}`);
      close(tones[i].start - first, tone.start * UNIT, `start of tone ${i + 1}`);
      close(tones[i].end - tones[i].start, tone.length * UNIT, `length of tone ${i + 1}`);
    });
    const silence = valueAt(context.record.gains[0].gain, first + 700 * UNIT);
    assert.equal(silence, 0, 'the 25 kHz tone is silent');
    assert.equal(context.record.oscillators.length, 1, 'one run, one oscillator');
    close(context.record.oscillators[0].stop, first + 832 * UNIT + FADE_SECONDS, 'the run lasts to its end');
  });

  it('ramps over 2 ms into and out of a tone instead of stepping', () => {
    const { port, context } = portAt(0);
    port.unlock();
    port.sound(scheduled(true, 0, 144, BEEP_PITCH, 0));
    const gain = context.record.gains[0].gain;
    const [tone] = heardTones(context.record);
    close(valueAt(gain, tone.start + FADE_SECONDS / 2), TONE_LEVEL / 2, 'half way up');
    close(valueAt(gain, tone.start + FADE_SECONDS), TONE_LEVEL, 'full level');
    close(valueAt(gain, tone.end + FADE_SECONDS / 2), TONE_LEVEL / 2, 'half way down');
    assert.ok(context.record.oscillators[0].stop >= tone.end + FADE_SECONDS, 'stops after the fade');
  });

  it('cuts a fade short at a tone shorter than the fade, as the terminal does', () => {
    const { port, context } = portAt(0);
    port.unlock();
    port.sound(scheduled(true, 0, 1, BEEP_PITCH, 0));
    port.sound(scheduled(false, 1, 33, 1193182 / 47, 0));
    const gain = context.record.gains[0].gain;
    const [tone] = heardTones(context.record);
    close(valueAt(gain, tone.start + UNIT), (TONE_LEVEL * UNIT) / FADE_SECONDS, 'level at the boundary');
    close(valueAt(gain, tone.start + 2 * UNIT), 0, 'back to silence at the same slope');
  });
});

describe('runs', () => {
  it('lets a tone that follows on join the run without a gap, and gives a new run its own', () => {
    const { port, clock, context } = portAt(10);
    port.unlock();
    const [first, second] = chimeAt(10);
    port.sound(first);
    clock.seconds += 0.3;
    port.sound(second);
    assert.equal(context.record.oscillators.length, 1);
    const tones = heardTones(context.record);
    close(tones[1].start, tones[0].end, 'no gap');

    clock.seconds = 12;
    context.currentTime = 5;
    port.sound(scheduled(true, 0, 144, BEEP_PITCH, 12));
    assert.equal(context.record.oscillators.length, 2);
    close(context.record.oscillators[1].start, 5 + LEAD, 'the new run starts at once');
    close(heardTones(context.record)[2].end, 5 + LEAD + 144 * UNIT, 'for the whole beep');
  });

  it('plays silence for pitches the device cannot carry', () => {
    for (const [divisor, sampleRate, audible] of [
      [60, 48000, true], // 19886.4 Hz
      [59, 48000, false], // 20223 Hz
      [47, 48000, false],
      [340, 8000, true], // 3509 Hz
      [331, 8000, false], // 3605 Hz
    ]) {
      const context = new FakeAudioContext({ sampleRate });
      const { port } = portAt(0, context);
      port.unlock();
      port.sound(scheduled(true, 0, 128, 1193182 / divisor, 0));
      assert.equal(heardTones(context.record).length, audible ? 1 : 0, `divisor ${divisor} at ${sampleRate}`);
    }
  });
});

describe('until the audio runs', () => {
  it('makes no context before a gesture, and passes the tones unheard without audio', () => {
    for (const [what, makeContext] of [
      ['a context', () => new FakeAudioContext()],
      ['no audio at all', () => null],
    ]) {
      const created = [];
      const clock = { seconds: 2 };
      const port = new AudioTonePort({
        now: () => clock.seconds,
        makeContext: () => {
          created.push(makeContext());
          return created.at(-1);
        },
      });
      for (const tone of chimeAt(2)) port.sound(tone);
      assert.equal(created.length, 0, `${what}: none before a gesture`);
      // The first key comes when only the chime's silent stretch is left.
      clock.seconds = 3.2;
      port.unlock();
      assert.equal(created.length, 1, what);
      const [context] = created;
      if (context) assert.equal(heardTones(context.record).length, 0, `${what}: the chime's tones are over`);
    }
  });

  it('sounds what is still due of the run from where the timeline stands once the context runs', () => {
    const ideal = [
      { pitch: 1193182 / 2153, start: 0, end: 320 },
      { pitch: 1193182 / 1435, start: 320, end: 576 },
    ];
    for (const [runsAfter, heard] of [
      [0, 2],
      [0.3, 2], // part of the first tone has passed
      [0.7, 1], // the first has ended, the second sounds its rest
      [1.2, 0], // only the silent stretch is left
    ]) {
      const what = `running ${runsAfter} s late`;
      const context = new FakeAudioContext({ state: 'suspended', startsLate: true });
      const { port, clock } = portAt(2, context);
      port.unlock();
      assert.equal(context.resumeCalls, 1, `${what}: resumed`);
      for (const tone of chimeAt(2)) port.sound(tone);
      assert.equal(context.record.oscillators.length, 0, `${what}: nothing before it runs`);
      clock.seconds = 2 + runsAfter;
      context.currentTime = 7;
      context.run();
      // On the audio clock, the timeline's position when it ran is 7 s and a lead.
      const audioAt = (unit) => 7 + LEAD + Math.max(0, unit * UNIT - runsAfter);
      const tones = heardTones(context.record);
      assert.equal(tones.length, heard, `${what}: ${JSON.stringify(tones)}`);
      ideal.slice(ideal.length - heard).forEach((due, i) => {
        close(tones[i].pitch, due.pitch, `${what}: pitch of tone ${i + 1}`);
        close(tones[i].start, audioAt(due.start), `${what}: start of tone ${i + 1}`);
        close(tones[i].end, audioAt(due.end), `${what}: end of tone ${i + 1}`);
      });
      const [run] = context.record.oscillators;
      close(run.stop, audioAt(832) + FADE_SECONDS, `${what}: the run lasts to its end`);
    }
  });

  it('sounds nothing of a run that ended before the context ran, and resumes a suspended one', () => {
    const context = new FakeAudioContext({ state: 'suspended' });
    const { port, clock } = portAt(0, context);
    for (const tone of chimeAt(0)) port.sound(tone);
    clock.seconds = 2;
    port.unlock();
    assert.equal(context.resumeCalls, 1);
    assert.equal(context.record.oscillators.length, 0);
    port.sound(scheduled(true, 0, 144, BEEP_PITCH, 2));
    assert.equal(heardTones(context.record).length, 1);
  });
});

describe('waiting for the clock', () => {
  it('settles once the page clock reads the time, and at once for a time gone by', async () => {
    const clock = { seconds: 0, reads: 0 };
    const port = new AudioTonePort({
      now: () => {
        clock.reads += 1;
        return clock.seconds;
      },
      makeContext: () => null,
    });
    assert.equal(port.waitUntil(0), undefined);
    let settled = false;
    const waiting = port.waitUntil(0.005).then(() => (settled = true));
    // Read again after its sleep, the clock still stands at 0.
    while (clock.reads < 3) await new Promise((resolve) => setTimeout(resolve, 1));
    assert.equal(settled, false);
    clock.seconds = 0.005;
    await waiting;
  });
});
