// One run of the program: a fresh instance of the compiled WebAssembly wired to the page's
// ports, so that a new run starts from nothing, as the terminal program does.

// `compiled` is a promise of the WebAssembly.Module; `screen.present`, `keys.next/discard`,
// `tones.enqueue/playedOut` are the ports; `onProtocolOpened()` says a consultation has started,
// `onProtocol(block)` gets its finished protocol block; `onEnd(status, failure)` is called once
// the program has ended, however it ended.
export async function startProgram(createProgram, compiled, { screen, keys, tones, onProtocolOpened, onProtocol, onEnd }) {
  let ended = false;
  const end = (status, failure) => {
    if (ended) return;
    ended = true;
    onEnd(status, failure);
  };
  const veldoranPage = {
    present: (cells, row, column, visible, border) =>
      screen.present(cells, row, column, visible, border),
    nextKey: () => keys.next(),
    discardKeys: () => keys.discard(),
    tones,
    protocolOpened: () => onProtocolOpened(),
    protocol: (block) => onProtocol(block),
    ended: end,
  };
  try {
    await createProgram({
      instantiateWasm: (imports, receive) => {
        compiled
          .then((module) => WebAssembly.instantiate(module, imports))
          .then((instance) => receive(instance))
          .catch((error) => end(70, String(error)));
        return {};
      },
      veldoranPage,
      print: () => {},
      printErr: (text) => console.warn(text),
      onAbort: (what) => end(70, String(what)),
    });
  } catch (error) {
    end(70, String(error));
  }
}
