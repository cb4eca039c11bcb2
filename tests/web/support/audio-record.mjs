// tests/web/support/: what browser tests load besides the page: audio recorder, server, PNG.
// What reaches Web Audio, recorded: each oscillator with its start, stop and pitch automation and
// the gain it feeds, and the tones a listener hears from that.

// What of each tone may sound, as the program's timeline hands it to the page with every tone;
// for the tests that give the page's tone port tones of their own.
export const AUDIBILITY = { fadeSeconds: 0.002, silentFromHz: 20000, silentFromRateShare: 0.45 };

// Keeps an AudioParam's timeline as the browser does: events sorted by time, and a cancel
// removes every event at or after its time.
function recordEvent(events, kind, value, time) {
  if (kind === 'cancel') {
    for (let i = events.length - 1; i >= 0; --i) if (events[i].time >= time) events.splice(i, 1);
    return;
  }
  let at = events.length;
  while (at > 0 && events[at - 1].time > time) --at;
  events.splice(at, 0, { kind, value, time });
}

// Runs in the page before its scripts: wraps the real Web Audio calls to record them in
// globalThis.veldoranAudioRecord, leaving their effect unchanged. With `startsLate`, the page's
// audio context is a stand-in over an offline one (so it needs no sound device) that says it is
// still starting, as Firefox's does for up to two seconds, until the test calls
// globalThis.veldoranAudioStart(). Self-contained, because the test hands its source to the
// browser.
export function installAudioRecorder({ startsLate = false } = {}) {
  const record = { oscillators: [], gains: [], contexts: 0 };
  globalThis.veldoranAudioRecord = record;
  const eventsOf = new WeakMap();
  const keep = (events, kind, value, time) => {
    if (kind === 'cancel') {
      for (let i = events.length - 1; i >= 0; --i) if (events[i].time >= time) events.splice(i, 1);
      return;
    }
    let at = events.length;
    while (at > 0 && events[at - 1].time > time) --at;
    events.splice(at, 0, { kind, value, time });
  };
  const Param = globalThis.AudioParam.prototype;
  for (const [method, kind] of [['setValueAtTime', 'set'], ['linearRampToValueAtTime', 'ramp']]) {
    const real = Param[method];
    Param[method] = function (value, time) {
      const events = eventsOf.get(this);
      if (events) keep(events, kind, value, time);
      return real.call(this, value, time);
    };
  }
  const realCancel = Param.cancelScheduledValues;
  Param.cancelScheduledValues = function (time) {
    const events = eventsOf.get(this);
    if (events) keep(events, 'cancel', 0, time);
    return realCancel.call(this, time);
  };
  const Context = globalThis.BaseAudioContext.prototype;
  const realOscillator = Context.createOscillator;
  Context.createOscillator = function () {
    const node = realOscillator.call(this);
    const entry = { start: null, stop: null, frequency: [] };
    eventsOf.set(node.frequency, entry.frequency);
    const realStart = node.start;
    const realStop = node.stop;
    node.start = (time) => {
      entry.start = time;
      return realStart.call(node, time);
    };
    node.stop = (time) => {
      entry.stop = time;
      return realStop.call(node, time);
    };
    record.oscillators.push(entry);
    return node;
  };
  const realGain = Context.createGain;
  Context.createGain = function () {
    const node = realGain.call(this);
    const entry = { gain: [] };
    eventsOf.set(node.gain, entry.gain);
    record.gains.push(entry);
    return node;
  };
  const RealContext = globalThis.AudioContext;
  globalThis.AudioContext = class extends RealContext {
    constructor(...args) {
      super(...args);
      record.contexts += 1;
    }
  };
  if (!startsLate) return;
  // A context that runs only when the test says so, its nodes on an offline context.
  const made = [];
  globalThis.AudioContext = class extends EventTarget {
    #offline = new OfflineAudioContext(1, 3 * 48000, 48000);
    #starting = true;

    constructor() {
      super();
      record.contexts += 1;
      made.push(this);
    }
    get state() {
      return this.#starting ? 'suspended' : 'running';
    }
    get currentTime() {
      return this.#offline.currentTime;
    }
    get sampleRate() {
      return this.#offline.sampleRate;
    }
    get destination() {
      return this.#offline.destination;
    }
    createOscillator() {
      return this.#offline.createOscillator();
    }
    createGain() {
      return this.#offline.createGain();
    }
    resume() {
      return this.#starting ? new Promise(() => {}) : Promise.resolve();
    }
    start() {
      this.#starting = false;
      this.dispatchEvent(new Event('statechange'));
    }
  };
  globalThis.veldoranAudioStart = () => made.forEach((context) => context.start());
}

class FakeParam {
  constructor(events) {
    this.events = events;
  }
  setValueAtTime(value, time) {
    recordEvent(this.events, 'set', value, time);
  }
  linearRampToValueAtTime(value, time) {
    recordEvent(this.events, 'ramp', value, time);
  }
  cancelScheduledValues(time) {
    recordEvent(this.events, 'cancel', 0, time);
  }
}

// A stand-in AudioContext for Node that keeps the same record as the page recorder. With
// `startsLate`, resuming it only asks: it runs once the test calls run().
export class FakeAudioContext {
  #listeners = [];
  #startsLate;

  constructor({ state = 'running', currentTime = 0, sampleRate = 48000, startsLate = false } = {}) {
    this.state = state;
    this.currentTime = currentTime;
    this.sampleRate = sampleRate;
    this.destination = {};
    this.record = { oscillators: [], gains: [], contexts: 1 };
    this.resumeCalls = 0;
    this.#startsLate = startsLate;
  }
  addEventListener(type, listener) {
    if (type === 'statechange') this.#listeners.push(listener);
  }
  resume() {
    this.resumeCalls += 1;
    if (!this.#startsLate) this.run();
    return Promise.resolve();
  }
  run() {
    this.state = 'running';
    for (const listener of this.#listeners) listener();
  }
  createOscillator() {
    const entry = { start: null, stop: null, frequency: [] };
    this.record.oscillators.push(entry);
    return {
      type: 'sine',
      frequency: new FakeParam(entry.frequency),
      connect() {},
      start(time) {
        entry.start = time;
      },
      stop(time) {
        entry.stop = time;
      },
    };
  }
  createGain() {
    const entry = { gain: [] };
    this.record.gains.push(entry);
    return { gain: new FakeParam(entry.gain), connect() {} };
  }
}

// The value an AudioParam's events give at `time` (set steps, linear ramps between events).
export function valueAt(events, time, initial = 0) {
  let value = initial;
  let from = { time: -Infinity, value: initial };
  for (const event of events) {
    if (event.time > time) {
      if (event.kind === 'ramp' && from.time > -Infinity) {
        return from.value + ((event.value - from.value) * (time - from.time)) / (event.time - from.time);
      }
      return value;
    }
    value = event.value;
    from = event;
  }
  return value;
}

// The tones heard from one oscillator and its gain: a tone starts where the gain starts to rise
// from silence or the pitch changes while sounding, and ends where the pitch changes or the
// gain starts to fall to silence.
function tonesOfRun(oscillator, gain) {
  const edges = new Set([oscillator.start, ...gain.map((e) => e.time), ...oscillator.frequency.map((e) => e.time)]);
  const times = [...edges].filter((t) => t >= oscillator.start && t < oscillator.stop).sort((a, b) => a - b);
  const tones = [];
  let current = null;
  for (let i = 0; i < times.length; ++i) {
    const t = times[i];
    const next = i + 1 < times.length ? times[i + 1] : oscillator.stop;
    const mid = (t + next) / 2;
    // A stretch sounds when its gain is rising or holding above silence at its middle and
    // not falling to silence by its end.
    const level = valueAt(gain, mid);
    const falling = valueAt(gain, next) < valueAt(gain, t) && valueAt(gain, next) === 0;
    const pitch = valueAt(oscillator.frequency, mid, 440);
    const sounding = level > 0 && !falling;
    if (current && (!sounding || pitch !== current.pitch)) {
      current.end = t;
      tones.push(current);
      current = null;
    }
    if (sounding && !current) current = { start: t, pitch };
  }
  if (current) {
    current.end = oscillator.stop;
    tones.push(current);
  }
  return tones;
}

export function heardTones(record) {
  return record.oscillators.flatMap((oscillator, i) => tonesOfRun(oscillator, record.gains[i].gain));
}
