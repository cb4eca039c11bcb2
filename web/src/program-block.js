// The program's WebAssembly, which the build writes into the page gzipped, as base64, in a data
// block of this id: outside the script, whose parser then need not scan it, and less than half
// the size of the plain base64.
export const PROGRAM_BLOCK_ID = 'veldoran-program-wasm';

function bytesOf(base64) {
  if (Uint8Array.fromBase64) return Uint8Array.fromBase64(base64);
  const text = atob(base64);
  const bytes = new Uint8Array(text.length);
  for (let i = 0; i < text.length; i++) bytes[i] = text.charCodeAt(i);
  return bytes;
}

// A promise of the compiled module, compiled as it is unpacked where the browser can.
export function compileProgram(document) {
  const gzipped = bytesOf(document.getElementById(PROGRAM_BLOCK_ID).textContent);
  const unpacked = () =>
    new Response(new Blob([gzipped]).stream().pipeThrough(new DecompressionStream('gzip')), {
      headers: { 'Content-Type': 'application/wasm' },
    });
  const whole = () => unpacked().arrayBuffer().then((bytes) => WebAssembly.compile(bytes));
  if (!WebAssembly.compileStreaming) return whole();
  return WebAssembly.compileStreaming(unpacked()).catch(whole);
}
