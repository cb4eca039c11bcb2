// web/install/: what makes the page installable: its icons, manifest and service worker.
// The app's icons, drawn when the page is built: the program's blue, a double-line frame in its
// grey and three menu lines inside, on pixel edges so no smoothing is needed.
import { deflateSync } from 'node:zlib';

import { PC_BLUE, PC_COLOURS, PC_GREY, PC_WHITE } from '../src/palette.js';

const rgb = (css) => [1, 3, 5].map((at) => parseInt(css.slice(at, at + 2), 16));
const BLUE = rgb(PC_COLOURS[PC_BLUE]);
const GREY = rgb(PC_COLOURS[PC_GREY]);
const WHITE = rgb(PC_COLOURS[PC_WHITE]);

function canvas(size, colour) {
  const pixels = Buffer.alloc(size * size * 4);
  const fill = (left, top, width, height, [r, g, b]) => {
    for (let y = Math.max(0, top); y < Math.min(size, top + height); ++y) {
      for (let x = Math.max(0, left); x < Math.min(size, left + width); ++x) {
        pixels.set([r, g, b, 255], (y * size + x) * 4);
      }
    }
  };
  fill(0, 0, size, size, colour);
  return { pixels, fill };
}

// `safe` is the share of the side the drawing may use: a maskable icon keeps it inside the
// circle that every launcher's mask leaves whole.
export function drawIcon(size, { safe = 0.78 } = {}) {
  const { pixels, fill } = canvas(size, BLUE);
  const line = Math.max(1, Math.round(size / 40));
  const side = Math.round(size * safe);
  const left = Math.round((size - side) / 2);
  const outline = (inset, colour) => {
    const at = left + inset;
    const length = side - 2 * inset;
    fill(at, at, length, line, colour);
    fill(at, at + length - line, length, line, colour);
    fill(at, at, line, length, colour);
    fill(at + length - line, at, line, length, colour);
  };
  outline(0, GREY);
  outline(2 * line, GREY);
  const inner = left + 5 * line;
  const width = side - 10 * line;
  [0.8, 0.62, 0.7].forEach((share, i) => {
    fill(inner, inner + Math.round(((i + 0.6) * width) / 3.4), Math.round(width * share), 2 * line, i === 0 ? WHITE : GREY);
  });
  return pixels;
}

// PNG's CRC-32 (the zlib one), by table: Node.js 18 has no crc32 of its own.
const CRC_TABLE = Array.from({ length: 256 }, (_, n) => {
  let c = n;
  for (let k = 0; k < 8; ++k) c = c & 1 ? 0xedb88320 ^ (c >>> 1) : c >>> 1;
  return c >>> 0;
});

export function crc32(bytes) {
  let c = 0xffffffff;
  for (const byte of bytes) c = CRC_TABLE[(c ^ byte) & 0xff] ^ (c >>> 8);
  return (c ^ 0xffffffff) >>> 0;
}

function chunk(type, data) {
  const length = Buffer.alloc(4);
  length.writeUInt32BE(data.length);
  const body = Buffer.concat([Buffer.from(type, 'latin1'), data]);
  const sum = Buffer.alloc(4);
  sum.writeUInt32BE(crc32(body));
  return Buffer.concat([length, body, sum]);
}

// A PNG of square RGBA pixels: 8 bits a channel, each row unfiltered.
export function encodePng(size, pixels) {
  const header = Buffer.alloc(13);
  header.writeUInt32BE(size, 0);
  header.writeUInt32BE(size, 4);
  header.set([8, 6, 0, 0, 0], 8);
  const rows = Buffer.alloc(size * (size * 4 + 1));
  for (let y = 0; y < size; ++y) pixels.copy(rows, y * (size * 4 + 1) + 1, y * size * 4, (y + 1) * size * 4);
  return Buffer.concat([
    Buffer.from([0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a]),
    chunk('IHDR', header),
    chunk('IDAT', deflateSync(rows, { level: 9 })),
    chunk('IEND', Buffer.alloc(0)),
  ]);
}
