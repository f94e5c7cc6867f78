// Widths of texts bounded from their characters' widths, each character measured once: a text
// drawn whole is at most a little wider than its characters measured alone.

// Kerning and shaping can make a text a little wider than its characters measured alone.
const BOUND_FACTOR = 1.02;
const BOUND_SLACK = 2;

// White space as the page collapses it: runs of these show as one blank, none at the ends, and
// a line may always break at them.
export const COLLAPSIBLE = /[ \t\n\r\f]+/g;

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
  let blank = -1;
  let widestPrintable = -1;

  // What a text shows, bounded: `sum`, the characters' widths of the text as the page shows it
  // (blank runs as one blank, none at the ends; 0 when it shows nothing); `word`, a bound on its
  // widest stretch between blanks; `signature`, the blocks of 128 code points above Latin that
  // it uses ("-" for a text that shows nothing). Every text of a list goes through here when
  // the list is first shown, so the loop calls nothing for a character already measured.
  const boundsOf = (text) => {
    if (blank < 0) blank = measureText(" ");
    let sum = 0;
    let widest = 0;
    let word = 0;
    let inWord = false;
    let words = 0;
    let blocks = null;
    let lastBlock = -1;
    const length = text.length;
    for (let i = 0; i < length; i++) {
      let code = text.charCodeAt(i);
      if (code === 0x20 || code === 0x09 || code === 0x0a || code === 0x0d || code === 0x0c) {
        if (inWord) {
          inWord = false;
          if (word > widest) widest = word;
          sum += word;
        }
        continue;
      }
      if (!inWord) {
        inWord = true;
        word = 0;
        if (words++ > 0) sum += blank;
      }
      let width;
      if (code >= 0xd800 && code < 0xdc00 && i + 1 < length && isLowSurrogate(text.charCodeAt(i + 1))) {
        code = text.codePointAt(i);
        width = widthOf(String.fromCodePoint(code));
        i++;
      } else {
        width = planeWidths[code];
        if (width < 0) planeWidths[code] = width = measureText(text[i]);
      }
      word += width;
      if (code > 0x24f && code >> 7 !== lastBlock) (blocks ??= new Set()).add((lastBlock = code >> 7));
    }
    if (inWord) {
      if (word > widest) widest = word;
      sum += word;
    }
    const signature = words === 0 ? "-" : blocks === null ? "" : [...blocks].sort((a, b) => a - b).join(",");
    return { sum, word: words === 0 ? 0 : bound(widest), signature };
  };
  const bound = (sum) => sum * BOUND_FACTOR + BOUND_SLACK;

  return {
    boundsOf,
    // The widest printable ASCII character, the blank among them: a text of those is at most
    // its length times as wide.
    widestPrintable() {
      if (widestPrintable < 0) {
        widestPrintable = 0;
        for (let code = 0x20; code < 0x7f; code++) {
          let width = planeWidths[code];
          if (width < 0) planeWidths[code] = width = measureText(String.fromCharCode(code));
          if (width > widestPrintable) widestPrintable = width;
        }
      }
      return widestPrintable;
    },
    // At least the drawn width of a text whose characters add up to `sum`.
    bound,
  };
}

const isLowSurrogate = (code) => code >= 0xdc00 && code < 0xe000;
