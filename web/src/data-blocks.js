// What the build writes into the page as base64 in data blocks of their own, outside the
// scripts and the styles, whose parsers then need not scan them: the program's WebAssembly,
// gzipped, and the font; and, as text, the page's module, which the start script runs once the
// start screen is shown.
export const PROGRAM_BLOCK_ID = 'veldoran-program-wasm';
export const FONT_BLOCK_ID = 'veldoran-font';
export const MODULE_BLOCK_ID = 'veldoran-page-module';

function bytesOf(document, id) {
  const base64 = document.getElementById(id).textContent;
  if (Uint8Array.fromBase64) return Uint8Array.fromBase64(base64);
  const text = atob(base64);
  const bytes = new Uint8Array(text.length);
  for (let i = 0; i < text.length; i++) bytes[i] = text.charCodeAt(i);
  return bytes;
}

// A promise of the compiled module: the browser decodes, unpacks and compiles it as it streams,
// away from the page's own work.
export async function compileProgram(document, window) {
  if (!window.DecompressionStream) {
    throw new Error('этот браузер не умеет распаковывать программу (нет DecompressionStream): нужна более новая версия');
  }
  const packed = await window.fetch(`data:application/gzip;base64,${document.getElementById(PROGRAM_BLOCK_ID).textContent}`);
  const unpacked = new window.Response(packed.body.pipeThrough(new window.DecompressionStream('gzip')), {
    headers: { 'Content-Type': 'application/wasm' },
  });
  return WebAssembly.compileStreaming(unpacked);
}

// Adds the font to the page under `family`; resolves once it can be drawn with.
export function loadFont(document, family) {
  const face = new FontFace(family, bytesOf(document, FONT_BLOCK_ID));
  document.fonts.add(face);
  return face.load();
}

// Runs the page's module, kept as text until now.
export function runModule(document) {
  const script = document.createElement('script');
  script.type = 'module';
  script.textContent = document.getElementById(MODULE_BLOCK_ID).textContent;
  document.body.append(script);
}
