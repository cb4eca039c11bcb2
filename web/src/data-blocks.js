// What the build writes into the page as base64 in data blocks of their own, outside the script
// and the styles, whose parsers then need not scan them: the program's WebAssembly and the font.
// (The WebAssembly gzipped would make the page a sixth smaller, but unpacking it through a
// DecompressionStream put the first screen of a slowed CPU about 150 ms later.)
export const PROGRAM_BLOCK_ID = 'veldoran-program-wasm';
export const FONT_BLOCK_ID = 'veldoran-font';

function bytesOf(document, id) {
  const base64 = document.getElementById(id).textContent;
  if (Uint8Array.fromBase64) return Uint8Array.fromBase64(base64);
  const text = atob(base64);
  const bytes = new Uint8Array(text.length);
  for (let i = 0; i < text.length; i++) bytes[i] = text.charCodeAt(i);
  return bytes;
}

// A promise of the compiled module.
export function compileProgram(document) {
  return WebAssembly.compile(bytesOf(document, PROGRAM_BLOCK_ID));
}

// Adds the font to the page under `family`; resolves once it can be drawn with.
export function loadFont(document, family) {
  const face = new FontFace(family, bytesOf(document, FONT_BLOCK_ID));
  document.fonts.add(face);
  return face.load();
}
