// The app icons are PNG files written by the build step itself: their checksums must be the
// ones every decoder verifies.

import { test } from 'node:test';
import assert from 'node:assert/strict';
import { inflateSync } from 'node:zlib';

import { crc32, drawIcon, encodePng } from '../../web/install/icons.mjs';

test('crc32 gives the standard check values', () => {
  assert.equal(crc32(Buffer.alloc(0)), 0);
  assert.equal(crc32(Buffer.from('123456789')), 0xcbf43926);
  assert.equal(crc32(Buffer.alloc(32, 0xff)), 0xff6cab0b);
});

test('an icon is a PNG whose chunks check out and whose pixels come back whole', () => {
  const size = 48;
  const pixels = drawIcon(size);
  const png = encodePng(size, pixels);
  assert.deepEqual([...png.subarray(0, 8)], [0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a]);
  const types = [];
  let data = Buffer.alloc(0);
  for (let at = 8; at < png.length; ) {
    const length = png.readUInt32BE(at);
    const body = png.subarray(at + 4, at + 8 + length);
    const type = body.subarray(0, 4).toString('latin1');
    assert.equal(png.readUInt32BE(at + 8 + length), crc32(body), `${type}'s checksum`);
    if (type === 'IDAT') data = Buffer.concat([data, body.subarray(4)]);
    types.push(type);
    at += 12 + length;
  }
  assert.deepEqual(types, ['IHDR', 'IDAT', 'IEND']);
  const rows = inflateSync(data);
  for (let y = 0; y < size; ++y) {
    const row = rows.subarray(y * (size * 4 + 1), (y + 1) * (size * 4 + 1));
    assert.equal(row[0], 0, 'unfiltered');
    assert.ok(row.subarray(1).equals(pixels.subarray(y * size * 4, (y + 1) * size * 4)), `row ${y}`);
  }
});
