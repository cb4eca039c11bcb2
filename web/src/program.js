// One run of the program: a fresh instance of the compiled WebAssembly wired to the page's
// ports, so that a new run starts from nothing, as the terminal program does.

// `compiled` is a promise of the WebAssembly.Module; `screen.present`, `keys.next/discard`,
// `tones.now/sound/waitUntil` are the ports; `onProtocolOpened()` says a consultation has started,
// `onProtocol(block)` gets its finished protocol block; `onEnd(status, failure)` is called once
// the program has ended, however it ended: with the program's own status, or with the one it
// named for failures (null if it failed before it could name one).
export async function startProgram(createProgram, compiled, { screen, keys, tones, onProtocolOpened, onProtocol, onEnd }) {
  let ended = false;
  let failureStatus = null;
  const end = (status, failure) => {
    if (ended) return;
    ended = true;
    onEnd(status, failure);
  };
  const veldoranPage = {
    present: (cells, row, column, visible, border, outline) =>
      screen.present(cells, row, column, visible, border, outline),
    nextKey: () => keys.next(),
    discardKeys: () => keys.discard(),
    tones,
    protocolOpened: () => onProtocolOpened(),
    protocol: (block) => onProtocol(block),
    ended: end,
    failuresEndWith: (status) => {
      failureStatus = status;
    },
  };
  try {
    await createProgram({
      instantiateWasm: (imports, receive) => {
        compiled
          .then((module) => WebAssembly.instantiate(module, imports))
          .then((instance) => receive(instance))
          .catch((error) => end(failureStatus, String(error)));
        return {};
      },
      veldoranPage,
      print: () => {},
      printErr: (text) => console.warn(text),
      onAbort: (what) => end(failureStatus, String(what)),
    });
  } catch (error) {
    end(failureStatus, String(error));
  }
}
