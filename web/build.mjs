// Writes the one-file page: the program's module (its WebAssembly beside it, same name) and the
// page's modules bundled by esbuild, the CSS, and the WebAssembly and the font as base64 in data
// blocks of their own, all inside page.html.
//   node build.mjs --program veldoran_wasm.mjs --font veldoran-mono.woff2 --out veldoran.html

import { readFile, writeFile } from 'node:fs/promises';
import path from 'node:path';
import { parseArgs } from 'node:util';
import { fileURLToPath } from 'node:url';

import * as esbuild from 'esbuild';

import { writeInstallableFiles } from './install/installable.mjs';
import { FONT_BLOCK_ID, PROGRAM_BLOCK_ID } from './src/data-blocks.js';

const webDir = path.dirname(fileURLToPath(import.meta.url));
const { values: args } = parseArgs({
  options: {
    program: { type: 'string' },
    font: { type: 'string' },
    out: { type: 'string' },
  },
});
for (const name of ['program', 'font', 'out']) {
  if (!args[name]) throw new Error(`build.mjs: --${name} is missing`);
}

const common = { bundle: true, minify: true, write: false, logLevel: 'warning' };

const script = await esbuild.build({
  ...common,
  entryPoints: [path.join(webDir, 'src/main.js')],
  format: 'esm',
  target: ['es2022'],
  alias: { 'veldoran-program': path.resolve(args.program) },
  // The program module's loader asks for Node.js modules only when it runs under Node.js.
  platform: 'browser',
});

const style = await esbuild.build({
  ...common,
  stdin: { contents: ['@import "./page.css";', '@import "./layout.css";'].join('\n'), resolveDir: webDir, loader: 'css' },
});

const text = (result) => result.outputFiles.map((file) => file.text).join('');
// Chromium then compiles every function while it parses the page, instead of parsing most of
// them twice (once to skip, once when first called): about a tenth off the first screen.
const js = `//# allFunctionsCalledOnLoad\n${text(script)}`;
const css = text(style);
// A closing tag inside would end the element early.
if (/<\/script/i.test(js) || /<\/style/i.test(css)) {
  throw new Error('build.mjs: a closing tag inside the inlined script or style');
}

// Read by src/data-blocks.js.
const dataBlock = (type, id, bytes) => `<script type="${type}" id="${id}">${bytes.toString('base64')}</script>\n`;
const wasm = await readFile(path.resolve(args.program).replace(/\.m?js$/, '.wasm'));
const blocks =
  dataBlock('application/wasm', PROGRAM_BLOCK_ID, wasm) + dataBlock('font/woff2', FONT_BLOCK_ID, await readFile(args.font));

const template = await readFile(path.join(webDir, 'page.html'), 'utf8');
const scriptAt = template.indexOf('<script type="module">');
if (scriptAt < 0) throw new Error('build.mjs: page.html has no module script');
const page = (template.slice(0, scriptAt) + blocks + template.slice(scriptAt))
  .replace('/*PAGE-CSS*/', () => css)
  .replace('/*PAGE-SCRIPT*/', () => js);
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
