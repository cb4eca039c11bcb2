// Writes the one-file page: the start script, with the program's start screen recorded from the
// program itself; the page's module, bundled by esbuild with the program's module (its
// WebAssembly beside it, same name); the CSS; and the WebAssembly gzipped, the font and the
// module's text in data blocks of their own, all inside page.html.
//   node build.mjs --program veldoran_wasm.mjs --font veldoran-mono.woff2 --zopfli /usr/bin/zopfli --out veldoran.html

import { execFileSync } from 'node:child_process';
import { readFile, writeFile } from 'node:fs/promises';
import path from 'node:path';
import { parseArgs } from 'node:util';
import { fileURLToPath, pathToFileURL } from 'node:url';

import * as esbuild from 'esbuild';

import { writeInstallableFiles } from './install/installable.mjs';
import { FONT_BLOCK_ID, MODULE_BLOCK_ID, PROGRAM_BLOCK_ID } from './src/data-blocks.js';
import { startProgram } from './src/program.js';
import { packScreen } from './src/start-screen.js';

const webDir = path.dirname(fileURLToPath(import.meta.url));
const { values: args } = parseArgs({
  options: {
    program: { type: 'string' },
    font: { type: 'string' },
    zopfli: { type: 'string' },
    out: { type: 'string' },
  },
});
for (const name of ['program', 'font', 'zopfli', 'out']) {
  if (!args[name]) throw new Error(`build.mjs: --${name} is missing`);
}

const programFile = path.resolve(args.program);
const wasmFile = programFile.replace(/\.m?js$/, '.wasm');
const wasm = await readFile(wasmFile);

// The program's first screen, as the page would get it: the same module and WebAssembly, run
// here until it first presents.
async function recordStartScreen() {
  const { default: createProgram } = await import(pathToFileURL(programFile).href);
  return new Promise((resolve, reject) => {
    startProgram(createProgram, WebAssembly.compile(wasm), {
      screen: { present: (cells, row, column, visible, border) => resolve(packScreen(cells, [row, column, visible], border)) },
      keys: { next: () => new Promise(() => {}), discard: () => {} },
      tones: { now: () => 0, sound: () => {}, waitUntil: () => Promise.resolve() },
      onProtocolOpened: () => {},
      onProtocol: () => {},
      onEnd: (status, failure) => reject(new Error(`build.mjs: the program ended (${status}) before its first screen: ${failure}`)),
    });
  });
}
const startScreen = await recordStartScreen();
const startScreenModule = {
  name: 'veldoran-start-screen',
  setup(build) {
    build.onResolve({ filter: /^veldoran-start-screen$/ }, () => ({ path: 'start-screen', namespace: 'veldoran' }));
    build.onLoad({ filter: /.*/, namespace: 'veldoran' }, () => ({ contents: JSON.stringify(startScreen), loader: 'json' }));
  },
};

const common = { bundle: true, minify: true, write: false, logLevel: 'warning', target: ['es2022'], platform: 'browser' };

const start = await esbuild.build({
  ...common,
  entryPoints: [path.join(webDir, 'src/start.js')],
  format: 'iife',
  plugins: [startScreenModule],
});

const script = await esbuild.build({
  ...common,
  entryPoints: [path.join(webDir, 'src/main.js')],
  format: 'esm',
  // The program module's loader asks for Node.js modules only when it runs under Node.js.
  alias: { 'veldoran-program': programFile },
});

const style = await esbuild.build({
  ...common,
  stdin: { contents: ['@import "./page.css";', '@import "./layout.css";', '@import "./reading.css";'].join('\n'), resolveDir: webDir, loader: 'css' },
});

const text = (result) => result.outputFiles.map((file) => file.text).join('');
// Chromium then compiles every function while it parses the script, instead of parsing most of
// them twice (once to skip, once when first called): about a tenth off the first screen.
const eager = (result) => `//# allFunctionsCalledOnLoad\n${text(result)}`;
const startJs = eager(start);
const js = eager(script);
const css = text(style);
// A closing tag inside would end the element early, an opened comment might hide its end.
if ([startJs, js].some((code) => /<\/script|<!--/i.test(code)) || /<\/style/i.test(css)) {
  throw new Error('build.mjs: a closing tag inside the inlined script or style');
}

// Read by src/data-blocks.js.
const dataBlock = (type, id, content) => `<script type="${type}" id="${id}">${content}</script>\n`;
const base64 = (bytes) => bytes.toString('base64');
// The font before the start script, which needs it; the rest after it, read while the start
// screen is painted.
const font = dataBlock('font/woff2', FONT_BLOCK_ID, base64(await readFile(args.font)));
// The module next to the start script: the page's gzip then finds the code they share.
const rest =
  dataBlock('text/plain', MODULE_BLOCK_ID, js) +
  // Gzipped, to two fifths of its size, by zopfli: 5 % smaller than zlib's best, and with no
  // time stamp, so the page is the same each build.
  dataBlock('application/gzip', PROGRAM_BLOCK_ID, base64(execFileSync(args.zopfli, ['-c', wasmFile], { maxBuffer: 1 << 24 })));

const template = await readFile(path.join(webDir, 'page.html'), 'utf8');
const startTag = '<script>/*START-SCRIPT*/</script>\n';
const scriptAt = template.indexOf(startTag);
if (scriptAt < 0) throw new Error('build.mjs: page.html has no start script');
const page = (template.slice(0, scriptAt) + font + startTag + rest + template.slice(scriptAt + startTag.length))
  .replace('/*PAGE-CSS*/', () => css)
  .replace('/*START-SCRIPT*/', () => startJs);
// The licences travel with the page: the program's, and the embedded font's. At the end, after
// everything the first screen needs.
const notices = await Promise.all(
  ['LICENSE', 'LICENSE.DejaVu'].map((name) => readFile(path.join(webDir, '..', name), 'utf8')),
);
if (notices.some((notice) => notice.includes('--'))) {
  throw new Error('build.mjs: a licence would end its comment early');
}
await writeFile(args.out, `${page}<!--\n${notices.join('\n')}-->\n`);
// Served over http(s), the page also installs as an app and opens offline with these beside it.
await writeInstallableFiles(path.dirname(path.resolve(args.out)), path.basename(args.out));
