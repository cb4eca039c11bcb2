// web/src/: the page's own modules around the program: grid, keys, tones, layout, protocol copy.
// The tone port: it sounds the tones the program's timeline schedules (their times on the
// page's clock), each run scheduled ahead on the AudioContext clock, so that no tone depends on
// a timer firing on time. Until the audio context runs, the tones pass unheard; once it runs,
// what is still due of the run sounds.

// About a quarter of full scale, as in the terminal: clearly audible, never harsh.
export const TONE_LEVEL = 0.25;
// Scheduling a little ahead of the audio clock keeps the first edge out of the past.
const AUDIO_LEAD_SECONDS = 0.01;

// What of a tone may sound, as the program's timeline says with each tone (`audibility`): its
// pitch is silent from `silentFromHz` up and from `silentFromRateShare` of the sample rate up.
export function isAudible({ pitch, audibility }, sampleRate) {
  return pitch < audibility.silentFromHz && pitch < audibility.silentFromRateShare * sampleRate;
}

// One run on the audio clock: a square oscillator (Web Audio's are band-limited) whose pitch
// changes at each tone's start with its phase unbroken, and a gain that ramps at the terminal's
// slope into and out of silent stretches. `offset` takes the page's clock to the audio clock.
class AudioRun {
  #context;
  #offset;
  #oscillator;
  #gain;
  #level = 0;
  #fadeOutEnd = null;

  constructor(context, offset, start) {
    this.#context = context;
    this.#offset = offset;
    this.#oscillator = context.createOscillator();
    this.#oscillator.type = 'square';
    this.#gain = context.createGain();
    this.#gain.gain.setValueAtTime(0, start + offset);
    this.#oscillator.connect(this.#gain);
    this.#gain.connect(context.destination);
    this.#oscillator.start(start + offset);
  }

  add(tone) {
    const start = tone.start + this.#offset;
    const end = tone.end + this.#offset;
    const fade = tone.audibility.fadeSeconds;
    // The fade-out planned at the old end no longer applies: this tone follows on.
    if (this.#fadeOutEnd !== null) this.#gain.gain.cancelScheduledValues(this.#fadeOutEnd);
    const audible = isAudible(tone, this.#context.sampleRate);
    if (audible) this.#oscillator.frequency.setValueAtTime(tone.pitch, start);
    this.#level = this.#rampTo(audible ? TONE_LEVEL : 0, start, end, fade);
    this.#fadeOutEnd = this.#level > 0 ? end + (this.#level / TONE_LEVEL) * fade : null;
    this.#rampTo(0, end, Infinity, fade);
    // Only the last stop called applies.
    this.#oscillator.stop(end + fade);
  }

  // Ramps from the current level towards `target` at the slope of a full fade over `fade`
  // seconds, cut off at `until` (the tone's end) where the terminal's player would cut it off
  // too. Returns the level reached.
  #rampTo(target, from, until, fade) {
    const gain = this.#gain.gain;
    gain.setValueAtTime(this.#level, from);
    if (target === this.#level) return target;
    const seconds = (Math.abs(target - this.#level) / TONE_LEVEL) * fade;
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
// from a key or tap, makes or resumes the audio context, which may take a while to run.
// `now` is the page's clock in seconds, the one the program's tone timeline runs on.
export class AudioTonePort {
  #now;
  #makeContext;
  #context = null;
  #run = null; // the current run on the audio clock, once the context runs
  #due = []; // the current run's tones not yet over, while it has none

  constructor({ now = () => performance.now() / 1000, makeContext = createAudioContext } = {}) {
    this.#now = now;
    this.#makeContext = makeContext;
  }

  now() {
    return this.#now();
  }

  unlock() {
    if (!this.#context) {
      this.#context = this.#makeContext();
      this.#context?.addEventListener('statechange', () => this.#sound(this.#now()));
    }
    if (this.#context?.state === 'suspended') this.#context.resume().catch(() => {});
    this.#sound(this.#now());
  }

  // A tone as the timeline scheduled it: `{ startsRun, start, end, pitch, audibility }`, times
  // on `now`'s clock, pitch in hertz.
  sound(tone) {
    if (tone.startsRun) {
      this.#run = null;
      this.#due = [];
    }
    if (this.#run) {
      this.#run.add(tone);
      return;
    }
    this.#due.push(tone);
    // A run starts on the audio clock where the timeline starts it; one joined late, from now.
    this.#sound(tone.startsRun ? tone.start : this.#now());
  }

  // Settles once `now` reads `time`; undefined when it already does.
  waitUntil(time) {
    const left = time - this.#now();
    if (left <= 0) return undefined;
    return sleepFor(left).then(() => this.waitUntil(time));
  }

  // Schedules what is still due of the current run at `from` on the page's clock, with `from`
  // just ahead on the audio clock; what has ended by then is skipped.
  #sound(from) {
    this.#due = this.#due.filter((tone) => tone.end > from);
    const context = this.#context;
    if (this.#run || this.#due.length === 0 || context?.state !== 'running') return;
    this.#run = new AudioRun(context, context.currentTime + AUDIO_LEAD_SECONDS - from, from);
    for (const tone of this.#due) this.#run.add({ ...tone, start: Math.max(tone.start, from) });
    this.#due = [];
  }
}
