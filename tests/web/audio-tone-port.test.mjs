// The browser's tone port against the terminal's rules, on a recorded audio context.
import assert from 'node:assert/strict';
import { describe, it } from 'node:test';

import {
  AudioTonePort,
  FADE_SECONDS,
  TONE_LEVEL,
  ToneTimeline,
  UNITS_PER_SECOND,
  durationUnits,
  soundingPitch,
} from '../../web/src/audio-tone-port.js';
import { FakeAudioContext, heardTones, valueAt } from './support/audio-record.mjs';

const close = (actual, expected, what, tolerance = 1e-9) =>
  assert.ok(Math.abs(actual - expected) <= tolerance, `${what}: ${actual} instead of ${expected}`);

// Seconds until the port's queue has played out.
const leftOf = (port, clock) => port.timeline.playedOutAt() - clock.seconds;

// A port on a hand-moved clock with an audio context that is already running.
function portAt(seconds, context = new FakeAudioContext({ currentTime: 3 })) {
  const clock = { seconds };
  const port = new AudioTonePort({ now: () => clock.seconds, makeContext: () => context });
  return { port, clock, context };
}

describe('lengths', () => {
  it('are whole 1/32 ticks, at least one', () => {
    assert.deepEqual([4.5, 10, 0, 0.01, 1 / 64, 3 / 64].map(durationUnits), [144, 320, 1, 1, 1, 2]);
  });
});

describe('pitches', () => {
  it('sounds the base clock over a whole divisor', () => {
    for (const [hz, divisor] of [[554, 2153], [831, 1435], [800, 1491], [37, 32248], [32767, 36]]) {
      close(soundingPitch(hz), 1193182 / divisor, `${hz} Hz`);
      assert.ok(soundingPitch(hz) >= hz);
    }
  });
});

describe('the menu chime on Web Audio', () => {
  it('plays 554 and 831 Hz back to back, then a silent stretch, on the audio clock', () => {
    const { port, clock, context } = portAt(5);
    port.unlock();
    port.enqueue(554, 10);
    port.enqueue(831, 8);
    port.enqueue(25000, 8);
    const tones = heardTones(context.record);
    assert.equal(tones.length, 2);
    const first = tones[0].start;
    assert.ok(first >= 3 && first < 3.05, `starts at once on the audio clock, not at ${first}`);
    const ideal = [
      { pitch: 1193182 / 2153, start: 0, length: 320 },
      { pitch: 1193182 / 1435, start: 320, length: 256 },
    ];
    ideal.forEach((tone, i) => {
      close(tones[i].pitch, tone.pitch, `pitch of tone ${i + 1}`);
      close(tones[i].start - first, tone.start / UNITS_PER_SECOND, `start of tone ${i + 1}`);
      close(tones[i].end - tones[i].start, tone.length / UNITS_PER_SECOND, `length of tone ${i + 1}`);
    });
    const silence = valueAt(context.record.gains[0].gain, first + 700 / UNITS_PER_SECOND);
    assert.equal(silence, 0, 'the 25 kHz tone is silent');
    close(leftOf(port, clock), 832 / UNITS_PER_SECOND, 'the silent stretch still takes its time');
    assert.equal(context.record.oscillators.length, 1, 'one run, one oscillator');
  });

  it('ramps over 2 ms into and out of a tone instead of stepping', () => {
    const { port, context } = portAt(0);
    port.unlock();
    port.enqueue(800, 4.5);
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
    port.enqueue(800, 1 / 32);
    port.enqueue(25000, 1);
    const gain = context.record.gains[0].gain;
    const [tone] = heardTones(context.record);
    const unit = 1 / UNITS_PER_SECOND;
    close(valueAt(gain, tone.start + unit), (TONE_LEVEL * unit) / FADE_SECONDS, 'level at the boundary');
    close(valueAt(gain, tone.start + 2 * unit), 0, 'back to silence at the same slope');
  });
});

describe('the queue timeline', () => {
  it('lets a tone that comes during a run follow it without a gap', () => {
    const { port, clock, context } = portAt(10);
    port.unlock();
    port.enqueue(554, 10);
    clock.seconds += 0.3;
    port.enqueue(831, 8);
    const tones = heardTones(context.record);
    assert.equal(context.record.oscillators.length, 1);
    close(tones[1].start, tones[0].end, 'no gap');
    close(leftOf(port, clock), 576 / UNITS_PER_SECOND - 0.3, 'the run ends where both end');
  });

  it('starts a new run for a tone that comes after the queue played out', () => {
    const { port, clock, context } = portAt(10);
    port.unlock();
    port.enqueue(800, 4.5);
    clock.seconds += 1;
    context.currentTime += 1;
    port.enqueue(800, 4.5);
    assert.equal(context.record.oscillators.length, 2);
    close(leftOf(port, clock), 144 / UNITS_PER_SECOND, 'timed from now');
  });

  it('makes the caller wait only when 32 tones wait behind the sounding one', () => {
    const timeline = new ToneTimeline();
    for (let i = 0; i < 32; ++i) {
      timeline.add(0, 800, 1);
      assert.equal(timeline.roomAt(0), 0, `room after ${i + 1} tones`);
    }
    timeline.add(0, 800, 1);
    assert.equal(timeline.waiting(0), 32);
    close(timeline.roomAt(0), 32 / UNITS_PER_SECOND, 'room when the sounding tone ends');
    close(timeline.roomAt(40 / UNITS_PER_SECOND), 40 / UNITS_PER_SECOND, 'room once it has');
  });

  it('holds back the 34th tone until the sounding one has ended, then queues it in order', async () => {
    const { port, clock } = portAt(0);
    for (let i = 0; i < 33; ++i) assert.equal(port.enqueue(800, 1), undefined, `tone ${i + 1} at once`);
    const held = port.enqueue(831, 1);
    assert.ok(held instanceof Promise, 'the caller waits');
    assert.equal(port.timeline.waiting(0), 32);
    clock.seconds = 32 / UNITS_PER_SECOND;
    await held;
    assert.equal(port.timeline.waiting(clock.seconds), 32);
    close(leftOf(port, clock), (34 * 32 - 32) / UNITS_PER_SECOND, 'queued at the end of the run');
    let done = false;
    const playedOut = port.playedOut().then(() => (done = true));
    await new Promise((resolve) => setTimeout(resolve, 20));
    assert.equal(done, false, 'not played out yet');
    clock.seconds = 100;
    await playedOut;
  });

  it('keeps the timeline in silence before the first gesture and without audio', () => {
    for (const [what, makeContext] of [
      ['before a gesture', () => new FakeAudioContext()],
      ['with no audio at all', () => null],
    ]) {
      const created = [];
      const clock = { seconds: 2 };
      const port = new AudioTonePort({
        now: () => clock.seconds,
        makeContext: () => {
          const context = makeContext();
          if (context) created.push(context);
          return context;
        },
      });
      port.enqueue(554, 10);
      port.enqueue(831, 8);
      close(leftOf(port, clock), 576 / UNITS_PER_SECOND, what);
      assert.equal(created.length, 0, `${what}: no context before a gesture`);
      port.unlock();
      port.enqueue(25000, 8);
      close(leftOf(port, clock), 832 / UNITS_PER_SECOND, `${what}: the run goes on silently`);
      for (const context of created) assert.equal(context.record.oscillators.length, 0, what);
    }
  });

  it('sounds the first run after the gesture and resumes a suspended context', () => {
    const context = new FakeAudioContext({ state: 'suspended' });
    const { port, clock } = portAt(0, context);
    port.unlock();
    assert.equal(context.resumeCalls, 1);
    clock.seconds = 5;
    port.enqueue(800, 4.5);
    assert.equal(heardTones(context.record).length, 1);
  });

  it('plays silence for pitches the device cannot carry', () => {
    for (const [hz, sampleRate, audible] of [
      // The divisor decides: 19887 Hz sounds at 20223 Hz, 19886 Hz at 19886.4 Hz.
      [19886, 48000, true],
      [19887, 48000, false],
      [25000, 48000, false],
      [3500, 8000, true],
      [3600, 8000, false],
    ]) {
      const context = new FakeAudioContext({ sampleRate });
      const { port } = portAt(0, context);
      port.unlock();
      port.enqueue(hz, 4);
      assert.equal(heardTones(context.record).length, audible ? 1 : 0, `${hz} Hz at ${sampleRate}`);
    }
  });
});
