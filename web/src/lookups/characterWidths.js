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

  return {
    sumOf,
    // At least the drawn width of a text whose characters add up to `sum`.
    bound: (sum) => sum * BOUND_FACTOR + BOUND_SLACK,
    // At least the drawn width of the widest stretch of `text` between blanks: the narrowest a
    // row can be laid out with this text, since its lines may break at every blank.
    widestWord(text) {
      let widest = 0;
      let start = 0;
      for (let i = 0; i <= text.length; i++) {
        if (i < text.length && !isBlank(text.charCodeAt(i))) continue;
        if (i > start) widest = Math.max(widest, sumOf(text, start, i, null));
        start = i + 1;
      }
      return widest === 0 ? 0 : widest * BOUND_FACTOR + BOUND_SLACK;
    },
  };
}
