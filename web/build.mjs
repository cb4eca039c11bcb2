// Writes the one-file page: the program's module and its WebAssembly (beside it, same name),
// the page's modules and xterm.js (from its sources) bundled by esbuild, the CSS with the font
// as a data URL, all inside page.html.
//   node build.mjs --program veldoran_wasm.mjs --font veldoran-mono.woff2 --out veldoran.html \
//     --font-sfnt veldoran-mono.ttf --glyphs glyphs.txt --hb-shape hb-shape

import { execFileSync } from 'node:child_process';
import { existsSync } from 'node:fs';
import { readFile, writeFile } from 'node:fs/promises';
import path from 'node:path';
import { parseArgs } from 'node:util';
import { fileURLToPath } from 'node:url';

import * as esbuild from 'esbuild';

import { writeInstallableFiles } from './install/installable.mjs';

const webDir = path.dirname(fileURLToPath(import.meta.url));
const { values: args } = parseArgs({
  options: {
    program: { type: 'string' },
    font: { type: 'string' },
    out: { type: 'string' },
    'font-sfnt': { type: 'string' },
    glyphs: { type: 'string' },
    'hb-shape': { type: 'string' },
  },
});
for (const name of ['program', 'font', 'out', 'font-sfnt', 'glyphs', 'hb-shape']) {
  if (!args[name]) throw new Error(`build.mjs: --${name} is missing`);
}

const REPEAT = 32;

// The console's glyphs that the font draws, each 32 times in a row as the terminal measures
// them, exactly as wide as 'W': the page need not measure them one by one. From HarfBuzz's
// shaping of the font the page embeds (the same font, as TrueType).
async function glyphsAsWideAsW() {
  const glyphs = [...(await readFile(args.glyphs, 'utf8')).replace(/\n$/, '')];
  const text = ['W', ...glyphs].map((glyph) => glyph.repeat(REPEAT)).join('');
  const shaped = JSON.parse(
    execFileSync(args['hb-shape'], ['--output-format=json', '--no-glyph-names', args['font-sfnt'], text], {
      encoding: 'utf8',
    }),
  );
  // A ligature would make one glyph of several characters: then the page measures them all.
  if (shaped.length !== [...text].length) return '';
  const advance = shaped[0].ax;
  return glyphs
    .filter((_, index) => {
      const run = shaped.slice((index + 1) * REPEAT, (index + 2) * REPEAT);
      return run.every((glyph) => glyph.g !== 0 && glyph.ax === advance && glyph.dx === 0);
    })
    .join('');
}

// xterm.js from its TypeScript sources, so that what the page does not use is left out. Its
// sources import each other from the folders `browser/` and `common/`.
const xtermSources = path.join(webDir, 'node_modules/@xterm/xterm/src');
const xtermFromSources = {
  name: 'xterm-sources',
  setup(build) {
    build.onResolve({ filter: /^@xterm\/xterm$/ }, () => ({
      path: path.join(xtermSources, 'browser/public/Terminal.ts'),
    }));
    build.onResolve({ filter: /^(browser|common)\// }, ({ path: name }) => {
      const source = path.join(xtermSources, `${name}.ts`);
      return { path: existsSync(source) ? source : path.join(xtermSources, `${name}.d.ts`) };
    });
  },
};

const common = { bundle: true, minify: true, write: false, logLevel: 'warning' };

const script = await esbuild.build({
  ...common,
  entryPoints: [path.join(webDir, 'src/main.js')],
  format: 'esm',
  target: ['es2022'],
  define: { VELDORAN_GLYPHS_AS_WIDE_AS_W: JSON.stringify(await glyphsAsWideAsW()) },
  alias: {
    'veldoran-program': path.resolve(args.program),
    'veldoran-program-wasm': path.resolve(args.program).replace(/\.m?js$/, '.wasm'),
  },
  loader: { '.wasm': 'binary' },
  plugins: [xtermFromSources],
  // As xterm.js compiles itself: decorators for its services, class fields assigned.
  tsconfigRaw: { compilerOptions: { experimentalDecorators: true, useDefineForClassFields: false } },
  // The program module's loader asks for Node.js modules only when it runs under Node.js.
  platform: 'browser',
  // xterm.js's licence notices, each once.
  legalComments: 'eof',
});

const fontUrl = path.relative(webDir, path.resolve(args.font)).split(path.sep).join('/');
const style = await esbuild.build({
  ...common,
  stdin: {
    contents: [
      '@import "@xterm/xterm/css/xterm.css";',
      '@import "./page.css";',
      '@import "./layout.css";',
      `@font-face { font-family: VeldoranMono; src: url("./${fontUrl}") format("woff2"); }`,
    ].join('\n'),
    resolveDir: webDir,
    loader: 'css',
  },
  loader: { '.woff2': 'dataurl' },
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

const template = await readFile(path.join(webDir, 'page.html'), 'utf8');
const page = template
  .replace('/*PAGE-CSS*/', () => css)
  .replace('/*PAGE-SCRIPT*/', () => js);
await writeFile(args.out, page);
// Served over http(s), the page also installs as an app and opens offline with these beside it.
await writeInstallableFiles(path.dirname(path.resolve(args.out)), path.basename(args.out));
