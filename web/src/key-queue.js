// Keys on their way to the program: typed ahead in order, handed over one at a time.

// Far more than anyone types ahead; a stuck key or a flood of events cannot grow it forever.
const MAX_WAITING_KEYS = 4096;

export class KeyQueue {
  #keys = [];
  #waiter = null;

  push(code) {
    if (this.#waiter) {
      const waiter = this.#waiter;
      this.#waiter = null;
      waiter(code);
    } else if (this.#keys.length < MAX_WAITING_KEYS) {
      this.#keys.push(code);
    }
  }

  // The next key, or a promise of it when none is waiting.
  next() {
    if (this.#keys.length > 0) return this.#keys.shift();
    return new Promise((resolve) => {
      this.#waiter = resolve;
    });
  }

  discard() {
    this.#keys.length = 0;
  }

  // True while the program waits and nothing is queued: the screen is what it will stay.
  get programWaiting() {
    return this.#waiter !== null;
  }
}
