// Widths of texts bounded from their characters' widths, each character measured once: a text
// drawn whole is at most a little wider than its characters measured alone.

// Kerning and shaping can make a text a little wider than its characters measured alone.
const BOUND_FACTOR = 1.02;
const BOUND_SLACK = 2;

// White space as the page collapses it: runs of these show as one blank, none at the ends, and
// a line may always break at them.
export const COLLAPSIBLE = /[ \t\n\r\f]+/g;
const isBlank = (code) => code === 0x20 || code === 0x09 || code === 0x0a || code === 0x0d || code === 0x0c;

// `measureText(text)` gives a text's drawn width in the rows' font.
export function createCharacterWidths(measureText) {
  // The Basic Multilingual Plane in a table, the rest in a map.
  const planeWidths = new Float32Array(0x10000).fill(-1);
  const otherWidths = new Map();
  const widthOf = (character) => {
    let value = otherWidths.get(character);
    if (value === undefined) otherWidths.set(character, (value = measureText(character)));
    return value;
  };

  // The sum of the characters' widths of `text` from `start` to `end`, with the code point
  // blocks above Latin it uses given to `block` (may be null).
  const sumOf = (text, start, end, block) => {
    let sum = 0;
    for (let i = start; i < end; i++) {
      let code = text.charCodeAt(i);
      if (code >= 0xd800 && code < 0xdc00 && i + 1 < end) {
        code = text.codePointAt(i);
        sum += widthOf(String.fromCodePoint(code));
        i++;
      } else {
        let width = planeWidths[code];
        if (width < 0) planeWidths[code] = width = measureText(text[i]);
        sum += width;
      }
      if (block !== null && code > 0x24f) block(code >> 7);
    }
    return sum;
  };

  // What a text shows, bounded, worked out once a text: `sum`, the characters' widths of the
  // text as the page shows it (blank runs as one blank, none at the ends; 0 when it shows
  // nothing); `word`, a bound on its widest stretch between blanks; `signature`, the blocks of
  // 128 code points above Latin that it uses ("-" for a text that shows nothing).
  const known = new Map();
  const boundsOf = (text) => {
    let bounds = known.get(text);
    if (bounds !== undefined) return bounds;
    let sum = 0;
    let widest = 0;
    let words = 0;
    let blocks = null;
    let lastBlock = -1;
    const block = (code) => {
      if (code !== lastBlock) (blocks ??= new Set()).add((lastBlock = code));
    };
    for (let i = 0; i < text.length; ) {
      while (i < text.length && isBlank(text.charCodeAt(i))) i++;
      if (i === text.length) break;
      const start = i;
      while (i < text.length && !isBlank(text.charCodeAt(i))) i++;
      const word = sumOf(text, start, i, block);
      if (words++ > 0) sum += sumOf(" ", 0, 1, null);
      sum += word;
      widest = Math.max(widest, word);
    }
    const signature = words === 0 ? "-" : blocks === null ? "" : [...blocks].sort((a, b) => a - b).join(",");
    bounds = { sum, word: words === 0 ? 0 : bound(widest), signature };
    known.set(text, bounds);
    return bounds;
  };
  const bound = (sum) => sum * BOUND_FACTOR + BOUND_SLACK;

  return {
    sumOf,
    boundsOf,
    // At least the drawn width of a text whose characters add up to `sum`.
    bound,
  };
}
