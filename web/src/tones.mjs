// The tone generator in the browser: the queue's timeline kept on the page's clock, each run of
// tones scheduled ahead on the AudioContext clock, so no tone depends on a timer firing on time.

export const BASE_CLOCK_HZ = 1193182;
// One unit is 1/32 of a clock tick; a tick is 1/18.2 s.
export const UNITS_PER_SECOND = 18.2 * 32;
export const QUEUE_CAPACITY = 32;
// About a quarter of full scale, as in the terminal: clearly audible, never harsh.
export const TONE_LEVEL = 0.25;
// Starts and stops ramp over this long instead of stepping, which would click.
export const FADE_SECONDS = 0.002;
export const INAUDIBLE_HZ = 20000;
// Scheduling a little ahead of the audio clock keeps the first edge from landing in the past.
const AUDIO_LEAD_SECONDS = 0.01;

// Durations in 1/32-tick units, rounded to nearest, at least one.
export function durationUnits(ticks) {
    return Math.max(1, Math.round(ticks * 32));
}

// The pitch the generator really sounds: the base clock divided by a whole divisor.
export function soundingPitch(frequencyHz) {
    return BASE_CLOCK_HZ / Math.floor(BASE_CLOCK_HZ / frequencyHz);
}

export function isAudible(pitchHz, sampleRate) {
    return pitchHz < INAUDIBLE_HZ && pitchHz < 0.45 * sampleRate;
}

// The queue's timeline in seconds of one clock: runs of tones with no gap between them. A tone
// that comes before the run has played out follows it; a later one starts a new run.
export class ToneTimeline {
    constructor() {
        this.runStart = 0;
        this.runUnits = 0;
        this.starts = []; // start times of the tones not yet sounding, in order
    }

    // Adds a tone at `now` and says where it lies: on which run, from which unit to which.
    add(now, frequencyHz, ticks) {
        const newRun = now >= this.playedOutAt();
        if (newRun) {
            this.runStart = now;
            this.runUnits = 0;
        }
        const startUnit = this.runUnits;
        this.runUnits += durationUnits(ticks);
        this.#forget(now);
        this.starts.push(this.timeOf(startUnit));
        return { newRun, runStart: this.runStart, startUnit, endUnit: this.runUnits,
                 pitch: soundingPitch(frequencyHz) };
    }

    timeOf(unit) {
        // Each time is taken from the run's start, so rounding never accumulates along a run.
        return this.runStart + unit / UNITS_PER_SECOND;
    }

    playedOutAt() {
        return this.timeOf(this.runUnits);
    }

    waiting(now) {
        this.#forget(now);
        return this.starts.length;
    }

    // When the next tone can be queued: at once unless 32 wait behind the sounding one, then
    // when the first of them starts to sound.
    roomAt(now) {
        this.#forget(now);
        if (this.starts.length < QUEUE_CAPACITY) return now;
        return this.starts[this.starts.length - QUEUE_CAPACITY];
    }

    #forget(now) {
        let sounding = 0;
        while (sounding < this.starts.length && this.starts[sounding] <= now) ++sounding;
        this.starts.splice(0, sounding);
    }
}

// One run on the audio clock: a square oscillator whose pitch changes at each tone's start,
// phase unbroken, and a gain that ramps at the native slope into and out of silent stretches.
class AudioRun {
    constructor(context, audioStart) {
        this.context = context;
        this.audioStart = audioStart;
        this.oscillator = context.createOscillator();
        this.oscillator.type = 'square';
        this.gain = context.createGain();
        this.gain.gain.setValueAtTime(0, audioStart);
        this.oscillator.connect(this.gain);
        this.gain.connect(context.destination);
        this.oscillator.start(audioStart);
        this.level = 0;
        this.fadeOutEnd = null;
    }

    timeOf(unit) {
        return this.audioStart + unit / UNITS_PER_SECOND;
    }

    add(tone) {
        const start = this.timeOf(tone.startUnit);
        const end = this.timeOf(tone.endUnit);
        // The fade-out scheduled at the old end no longer applies: this tone follows on.
        if (this.fadeOutEnd !== null) this.gain.gain.cancelScheduledValues(this.fadeOutEnd);
        const audible = isAudible(tone.pitch, this.context.sampleRate);
        if (audible) this.oscillator.frequency.setValueAtTime(tone.pitch, start);
        this.level = this.#rampTo(audible ? TONE_LEVEL : 0, start, end);
        this.fadeOutEnd = this.level > 0 ? end + (this.level / TONE_LEVEL) * FADE_SECONDS : null;
        this.#rampTo(0, end, Infinity);
        this.oscillator.stop(end + FADE_SECONDS);
    }

    // Ramps from the current level towards `target` at the fixed slope, cut off at `until`
    // (the next boundary) where the native player would cut it off too. Returns the level
    // reached.
    #rampTo(target, from, until) {
        const param = this.gain.gain;
        param.setValueAtTime(this.level, from);
        if (target === this.level) return target;
        const rampSeconds = (Math.abs(target - this.level) / TONE_LEVEL) * FADE_SECONDS;
        if (from + rampSeconds <= until) {
            param.linearRampToValueAtTime(target, from + rampSeconds);
            return target;
        }
        const reached = this.level + (target - this.level) * ((until - from) / rampSeconds);
        param.linearRampToValueAtTime(reached, until);
        return reached;
    }
}

// The tone port the page gives the core. `now` is the page's clock in seconds; the audio
// context is made by `makeContext` at the first user gesture (browsers start sound only then),
// and until it runs every tone keeps its time in silence.
export class WebAudioTones {
    constructor({ now = () => performance.now() / 1000, makeContext = defaultContext } = {}) {
        this.now = now;
        this.makeContext = makeContext;
        this.context = null;
        this.timeline = new ToneTimeline();
        this.run = null;
    }

    // Called from a key or tap handler: makes or resumes the audio context.
    unlock() {
        if (!this.context) this.context = this.makeContext();
        if (this.context && this.context.state === 'suspended') {
            this.context.resume().catch(() => {});
        }
    }

    // Seconds the caller must wait before a tone has room in the queue.
    roomIn() {
        const now = this.now();
        return this.timeline.roomAt(now) - now;
    }

    // Queues a tone; only when 32 tones wait behind the sounding one does it hand back a promise
    // that settles once the tone has been queued.
    enqueue(frequencyHz, ticks) {
        const wait = this.roomIn();
        if (wait <= 0) return this.add(frequencyHz, ticks);
        return delay(wait).then(() => this.enqueue(frequencyHz, ticks));
    }

    add(frequencyHz, ticks) {
        const tone = this.timeline.add(this.now(), frequencyHz, ticks);
        if (tone.newRun) this.run = this.#audioRun();
        if (this.run) this.run.add(tone);
    }

    // Seconds until every queued tone has been played.
    playedOutIn() {
        return Math.max(0, this.timeline.playedOutAt() - this.now());
    }

    playedOut() {
        const wait = this.playedOutIn();
        if (wait <= 0) return Promise.resolve();
        return delay(wait).then(() => this.playedOut());
    }

    #audioRun() {
        const context = this.context;
        if (!context || context.state !== 'running') return null;
        return new AudioRun(context, context.currentTime + AUDIO_LEAD_SECONDS);
    }
}

function delay(seconds) {
    return new Promise((resolve) => setTimeout(resolve, Math.ceil(seconds * 1000)));
}

function defaultContext() {
    const Context = globalThis.AudioContext || globalThis.webkitAudioContext;
    if (!Context) return null;
    try {
        return new Context({ latencyHint: 'interactive' });
    } catch {
        return null;
    }
}
