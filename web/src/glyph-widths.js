// xterm.js's DOM renderer measures every glyph it has not seen with a layout of the page of its
// own: about 70 layouts for the start screen. Here the glyphs the font makes exactly as wide as
// 'W' take the width xterm.js measured for 'W'; any other glyph it asks for is measured
// together with every other such glyph then in the terminal's buffer, the same way xterm.js
// measures one (its measuring element, the glyph 32 times), so the widths are the same.

const REPEAT = 32;
const REGULAR = 0;

// The width cache of xterm.js 5.5's DOM renderer, or null if this xterm.js has none like it.
function widthCacheOf(terminal) {
  const cache = terminal._core?._renderService?._renderer?.value?._widthCache;
  const usable =
    cache &&
    typeof cache._measure === 'function' &&
    typeof cache.clear === 'function' &&
    cache._measureElements?.[0]?.parentNode;
  return usable ? cache : null;
}

// Every distinct character in the terminal's buffer.
function charactersInBuffer(terminal) {
  const buffer = terminal.buffer.active;
  const characters = new Set();
  for (let row = 0; row < buffer.length; row++) {
    for (const character of buffer.getLine(row)?.translateToString() ?? '') characters.add(character);
  }
  return characters;
}

// Widths of `characters` in `element`'s font, from copies of it measured after one layout.
function measureTogether(element, characters) {
  const copies = characters.map((character) => {
    const copy = element.cloneNode(false);
    copy.textContent = character.repeat(REPEAT);
    element.parentNode.append(copy);
    return copy;
  });
  const widths = copies.map((copy) => copy.offsetWidth / REPEAT);
  for (const copy of copies) copy.remove();
  return widths;
}

// Returns whether the terminal's renderer measures this way; if not, it measures as it always
// did. `asWideAsW` holds the regular glyphs as wide as 'W' in the terminal's font. Call after
// `terminal.open`.
export function measureGlyphsTogether(terminal, asWideAsW = '') {
  const cache = widthCacheOf(terminal);
  if (!cache) return false;
  const uniform = new Set(asWideAsW);
  const measured = new Map();
  const key = (character, variant) => `${variant}${character}`;
  // Measured by xterm.js as it opened, as at every change of font before any other glyph.
  measured.set(key('W', REGULAR), cache.get('W', false, false));
  const measureOne = cache._measure.bind(cache);
  const clear = cache.clear.bind(cache);
  // Cleared whenever the font, its size or the pixel ratio changes.
  cache.clear = () => {
    clear();
    measured.clear();
  };
  const needsMeasuring = (character, variant) =>
    !measured.has(key(character, variant)) && !(variant === REGULAR && uniform.has(character));
  // One element for each of regular, bold, italic, bold italic, each placed on its own.
  cache._measure = (character, variant) => {
    const element = cache._measureElements[variant];
    if (!element) return measureOne(character, variant);
    const like = variant === REGULAR && uniform.has(character) ? 'W' : character;
    if (!measured.has(key(like, variant))) {
      const characters = [like];
      for (const other of charactersInBuffer(terminal)) {
        if (other !== like && needsMeasuring(other, variant)) characters.push(other);
      }
      const widths = measureTogether(element, characters);
      characters.forEach((other, index) => measured.set(key(other, variant), widths[index]));
    }
    return measured.get(key(like, variant));
  };
  return true;
}
