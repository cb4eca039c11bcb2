// The tone player's timeline without sound: tones follow one another with no gap, each as long
// as the speaker would sound it, at most 32 wait behind the sounding one, and the end of the
// program waits for the last. A player that sounds the tones keeps the same interface.

export const TONE_QUEUE_CAPACITY = 32;
// One unit is 1/32 of a clock tick of 1/18.2 s.
const UNITS_PER_SECOND = 18.2 * 32;

// A tone's length in units: rounded to the nearest, at least one.
export function durationUnits(ticks) {
  return Math.max(1, Math.round(ticks * 32));
}

const sleepFor = (ms) => new Promise((resolve) => setTimeout(resolve, Math.max(0, ms)));

export class SilentTonePort {
  #now;
  #sleep;
  #runStart = 0;
  #runUnits = 0;
  #ends = []; // when each queued tone, the sounding one first, stops sounding

  constructor({ now = () => performance.now(), sleep = sleepFor } = {}) {
    this.#now = now;
    this.#sleep = sleep;
  }

  // Queues a tone; returns a promise only when the queue is full, settled once there is room.
  enqueue(frequencyHz, durationTicks) {
    this.#forgetPlayed();
    if (this.#ends.length - 1 >= TONE_QUEUE_CAPACITY) {
      return this.#sleep(this.#ends[0] - this.#now()).then(() =>
        this.enqueue(frequencyHz, durationTicks),
      );
    }
    if (this.#ends.length === 0) {
      // A new run: the timeline starts at zero now, so rounding never adds up across tones.
      this.#runStart = this.#now();
      this.#runUnits = 0;
    }
    this.#runUnits += durationUnits(durationTicks);
    this.#ends.push(this.#runStart + (this.#runUnits * 1000) / UNITS_PER_SECOND);
    return undefined;
  }

  // Settles when every queued tone has been played; undefined when none is left.
  playedOut() {
    this.#forgetPlayed();
    if (this.#ends.length === 0) return undefined;
    const last = this.#ends[this.#ends.length - 1];
    return this.#sleep(last - this.#now()).then(() => this.playedOut());
  }

  get waitingTones() {
    this.#forgetPlayed();
    return Math.max(0, this.#ends.length - 1);
  }

  #forgetPlayed() {
    const now = this.#now();
    while (this.#ends.length > 0 && this.#ends[0] <= now) this.#ends.shift();
  }
}
