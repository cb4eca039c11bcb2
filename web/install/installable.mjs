// What a web server needs beside the one-file page for it to install as an app and open offline:
// the manifest, the icons and the service worker. Opened from disk the page uses none of them.
import { createHash } from 'node:crypto';
import { readFile, writeFile } from 'node:fs/promises';
import path from 'node:path';
import { fileURLToPath } from 'node:url';

import { MANIFEST_FILE, SERVICE_WORKER_FILE, TOUCH_ICON_FILE } from '../src/installable.js';
import { PC_BLUE, PC_COLOURS } from '../src/palette.js';
import { drawIcon, encodePng } from './icons.mjs';

// The program's blue, as on its menu and consultation screens.
export const THEME_COLOUR = PC_COLOURS[PC_BLUE];

const ICONS = [
  { file: 'veldoran-192.png', size: 192, purpose: 'any' },
  { file: 'veldoran-512.png', size: 512, purpose: 'any' },
  { file: 'veldoran-maskable-512.png', size: 512, purpose: 'maskable', safe: 0.56 },
  { file: TOUCH_ICON_FILE, size: 180, purpose: null },
];

export function manifest(pageFile) {
  return {
    name: 'Неотложные состояния в невропатологии',
    short_name: 'Неврология',
    description: 'Помощь в решениях при неотложных состояниях в невропатологии',
    lang: 'ru',
    dir: 'ltr',
    id: pageFile,
    start_url: pageFile,
    scope: './',
    display: 'standalone',
    theme_color: THEME_COLOUR,
    background_color: THEME_COLOUR,
    icons: ICONS.filter((icon) => icon.purpose).map((icon) => ({
      src: icon.file,
      sizes: `${icon.size}x${icon.size}`,
      type: 'image/png',
      purpose: icon.purpose,
    })),
  };
}

// Writes the files beside `pageFile` in `outDir`; the worker's version follows their contents,
// so a new build replaces the cached one.
export async function writeInstallableFiles(outDir, pageFile) {
  const files = new Map();
  files.set(MANIFEST_FILE, Buffer.from(JSON.stringify(manifest(pageFile), null, 2) + '\n'));
  for (const icon of ICONS) files.set(icon.file, encodePng(icon.size, drawIcon(icon.size, icon)));
  const version = createHash('sha256');
  version.update(await readFile(path.join(outDir, pageFile)));
  for (const [name, bytes] of files) version.update(name).update(bytes);
  const worker = await readFile(fileURLToPath(new URL('service-worker.js', import.meta.url)), 'utf8');
  const header =
    `const VERSION = ${JSON.stringify(version.digest('hex').slice(0, 16))};\n` +
    `const INSTALL_FILES = ${JSON.stringify([...files.keys()])};\n`;
  files.set(SERVICE_WORKER_FILE, Buffer.from(header + worker));
  await Promise.all([...files].map(([name, bytes]) => writeFile(path.join(outDir, name), bytes)));
  return [...files.keys()];
}
