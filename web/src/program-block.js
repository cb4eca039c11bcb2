// The program's WebAssembly, which the build writes into the page as base64 in a data block of
// this id: outside the script, whose parser then need not scan it. (Gzipped it would make the
// page a sixth smaller, but unpacking it through a DecompressionStream put the first screen of
// a slowed CPU about 150 ms later.)
export const PROGRAM_BLOCK_ID = 'veldoran-program-wasm';

function bytesOf(base64) {
  if (Uint8Array.fromBase64) return Uint8Array.fromBase64(base64);
  const text = atob(base64);
  const bytes = new Uint8Array(text.length);
  for (let i = 0; i < text.length; i++) bytes[i] = text.charCodeAt(i);
  return bytes;
}

// A promise of the compiled module.
export function compileProgram(document) {
  return WebAssembly.compile(bytesOf(document.getElementById(PROGRAM_BLOCK_ID).textContent));
}
