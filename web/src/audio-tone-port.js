// The tone port: the queue's timeline on the page's clock, and each run of tones scheduled
// ahead on the AudioContext clock, so that no tone depends on a timer firing on time. Without
// audio the same timeline runs in silence.

export const BASE_CLOCK_HZ = 1193182;
// At most this many tones wait behind the sounding one; the next caller waits for room.
export const TONE_QUEUE_CAPACITY = 32;
// One unit is 1/32 of a clock tick of 1/18.2 s.
export const UNITS_PER_SECOND = 18.2 * 32;
// About a quarter of full scale, as in the terminal: clearly audible, never harsh.
export const TONE_LEVEL = 0.25;
// Starts and stops ramp over this long instead of stepping, which would click.
export const FADE_SECONDS = 0.002;
export const INAUDIBLE_HZ = 20000;
// Scheduling a little ahead of the audio clock keeps the first edge out of the past.
const AUDIO_LEAD_SECONDS = 0.01;

// A tone's length in units: rounded to the nearest, at least one.
export function durationUnits(ticks) {
  return Math.max(1, Math.round(ticks * 32));
}

// The pitch the generator really sounds: the base clock divided by a whole divisor.
export function soundingPitch(frequencyHz) {
  return BASE_CLOCK_HZ / Math.floor(BASE_CLOCK_HZ / frequencyHz);
}

// Pitches from 20 kHz up, or too close to the device's Nyquist frequency, are the silent
// stretches they were meant to be.
export function isAudible(pitchHz, sampleRate) {
  return pitchHz < INAUDIBLE_HZ && pitchHz < 0.45 * sampleRate;
}

// The queue's timeline in seconds: runs of tones with no gap between them. A tone that comes
// before the run has played out follows it; a later one starts a new run.
export class ToneTimeline {
  runStart = 0;
  runUnits = 0;
  #starts = []; // when each tone not yet sounding starts, in order

  // Adds a tone at `now`; says on which run it lies and from which unit to which.
  add(now, frequencyHz, ticks) {
    const newRun = now >= this.playedOutAt();
    if (newRun) {
      this.runStart = now;
      this.runUnits = 0;
    }
    const startUnit = this.runUnits;
    this.runUnits += durationUnits(ticks);
    this.#forget(now);
    this.#starts.push(this.timeOf(startUnit));
    return { newRun, startUnit, endUnit: this.runUnits, pitch: soundingPitch(frequencyHz) };
  }

  // Each time is taken from the run's start, so rounding never adds up along a run.
  timeOf(unit) {
    return this.runStart + unit / UNITS_PER_SECOND;
  }

  playedOutAt() {
    return this.timeOf(this.runUnits);
  }

  waiting(now) {
    this.#forget(now);
    return this.#starts.length;
  }

  // When the next tone can be queued: at once unless 32 wait behind the sounding one, else
  // when the first of them starts to sound.
  roomAt(now) {
    this.#forget(now);
    if (this.#starts.length < TONE_QUEUE_CAPACITY) return now;
    return this.#starts[this.#starts.length - TONE_QUEUE_CAPACITY];
  }

  #forget(now) {
    let sounding = 0;
    while (sounding < this.#starts.length && this.#starts[sounding] <= now) sounding++;
    this.#starts.splice(0, sounding);
  }
}

// One run on the audio clock: a square oscillator (Web Audio's are band-limited) whose pitch
// changes at each tone's start with its phase unbroken, and a gain that ramps at the terminal's
// slope into and out of silent stretches.
class AudioRun {
  #context;
  #oscillator;
  #gain;
  #start;
  #level = 0;
  #fadeOutEnd = null;

  constructor(context, start) {
    this.#context = context;
    this.#start = start;
    this.#oscillator = context.createOscillator();
    this.#oscillator.type = 'square';
    this.#gain = context.createGain();
    this.#gain.gain.setValueAtTime(0, start);
    this.#oscillator.connect(this.#gain);
    this.#gain.connect(context.destination);
    this.#oscillator.start(start);
  }

  add({ startUnit, endUnit, pitch }) {
    const start = this.#start + startUnit / UNITS_PER_SECOND;
    const end = this.#start + endUnit / UNITS_PER_SECOND;
    // The fade-out planned at the old end no longer applies: this tone follows on.
    if (this.#fadeOutEnd !== null) this.#gain.gain.cancelScheduledValues(this.#fadeOutEnd);
    const audible = isAudible(pitch, this.#context.sampleRate);
    if (audible) this.#oscillator.frequency.setValueAtTime(pitch, start);
    this.#level = this.#rampTo(audible ? TONE_LEVEL : 0, start, end);
    this.#fadeOutEnd = this.#level > 0 ? end + (this.#level / TONE_LEVEL) * FADE_SECONDS : null;
    this.#rampTo(0, end, Infinity);
    // Only the last stop called applies.
    this.#oscillator.stop(end + FADE_SECONDS);
  }

  // Ramps from the current level towards `target` at the fixed slope, cut off at `until` (the
  // tone's end) where the terminal's player would cut it off too. Returns the level reached.
  #rampTo(target, from, until) {
    const gain = this.#gain.gain;
    gain.setValueAtTime(this.#level, from);
    if (target === this.#level) return target;
    const seconds = (Math.abs(target - this.#level) / TONE_LEVEL) * FADE_SECONDS;
    if (from + seconds <= until) {
      gain.linearRampToValueAtTime(target, from + seconds);
      return target;
    }
    const reached = this.#level + ((target - this.#level) * (until - from)) / seconds;
    gain.linearRampToValueAtTime(reached, until);
    return reached;
  }
}

const sleepFor = (seconds) => new Promise((resolve) => setTimeout(resolve, Math.ceil(seconds * 1000)));

function createAudioContext() {
  const Context = globalThis.AudioContext ?? globalThis.webkitAudioContext;
  if (!Context) return null;
  try {
    return new Context({ latencyHint: 'interactive' });
  } catch {
    return null;
  }
}

// The page's tone port. Browsers start sound only after a user gesture: `unlock()`, called
// from a key or tap, makes or resumes the audio context, and until it runs every tone keeps
// its time in silence. `now` is the page's clock in seconds.
export class AudioTonePort {
  #now;
  #makeContext;
  #context = null;
  #run = null;
  timeline = new ToneTimeline();

  constructor({ now = () => performance.now() / 1000, makeContext = createAudioContext } = {}) {
    this.#now = now;
    this.#makeContext = makeContext;
  }

  unlock() {
    this.#context ??= this.#makeContext();
    if (this.#context?.state === 'suspended') this.#context.resume().catch(() => {});
  }

  // Queues a tone; returns a promise only when the queue is full, settled once it is queued.
  enqueue(frequencyHz, durationTicks) {
    const now = this.#now();
    const room = this.timeline.roomAt(now);
    if (room > now) {
      return sleepFor(room - now).then(() => this.enqueue(frequencyHz, durationTicks));
    }
    const tone = this.timeline.add(now, frequencyHz, durationTicks);
    if (tone.newRun) this.#run = this.#startRun();
    this.#run?.add(tone);
    return undefined;
  }

  // Settles when every queued tone has been played; undefined when none is left.
  playedOut() {
    const left = this.timeline.playedOutAt() - this.#now();
    if (left <= 0) return undefined;
    return sleepFor(left).then(() => this.playedOut());
  }

  #startRun() {
    const context = this.#context;
    if (context?.state !== 'running') return null;
    return new AudioRun(context, context.currentTime + AUDIO_LEAD_SECONDS);
  }
}
