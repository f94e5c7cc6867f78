// Knowing every row's height without laying every row out. A row is one line unless its text
// is wider than the row, and a text's width is bounded by the sum of its characters' widths,
// which are measured once each; only texts near or over the row's width are measured whole,
// and only those that are too wide (and one sample a script) are laid out by the page.
import { COLLAPSIBLE, createCharacterWidths } from "./characterWidths.js";

export function shownText(text) {
  const collapsed = text.replace(COLLAPSIBLE, " ");
  const start = collapsed.startsWith(" ") ? 1 : 0;
  const end = collapsed.endsWith(" ") ? collapsed.length - 1 : collapsed.length;
  return start < end ? collapsed.slice(start, end) : "";
}

// Below this much spare room a whole-text measure is not trusted to agree with the layout.
const FIT_MARGIN = 1;

// `measureText(text)` gives a text's drawn width; `layOut(items)` lays rows out and gives
// their heights; `width` is the room a row's text has; `characters` (createCharacterWidths of
// the same measureText) may be shared between widths. Heights are kept per text, and the
// height of a one-line row per set of scripts, since another script's font may be taller.
export function createRowHeights({ measureText, layOut, width, characters = createCharacterWidths(measureText) }) {
  const heights = new Map();
  const oneLine = new Map();

  const fitsOneLine = (text, sum) =>
    characters.bound(sum) < width || measureText(shownText(text)) + FIT_MARGIN < width;

  return {
    heightOf: (text) => heights.get(text),

    // Makes the height of every item's text known.
    learn(items, textOf) {
      const waiting = [];
      const samples = new Map();
      const wide = [];
      const seen = new Set();
      for (const item of items) {
        const text = textOf(item);
        if (heights.has(text) || seen.has(text)) continue;
        seen.add(text);
        const { sum, signature } = characters.boundsOf(text);
        if (signature !== "-" && !fitsOneLine(text, sum)) {
          wide.push(item);
        } else if (oneLine.has(signature)) {
          heights.set(text, oneLine.get(signature));
        } else {
          waiting.push([text, signature]);
          if (!samples.has(signature)) samples.set(signature, item);
        }
      }
      if (samples.size === 0 && wide.length === 0) return;
      const sampleItems = [...samples.values()];
      const laidOut = layOut(sampleItems.concat(wide));
      [...samples.keys()].forEach((signature, i) => oneLine.set(signature, laidOut[i]));
      wide.forEach((item, i) => heights.set(textOf(item), laidOut[sampleItems.length + i]));
      for (const [text, signature] of waiting) heights.set(text, oneLine.get(signature));
    },

    // A height the page laid out differently from what was known for it.
    correct(text, height) {
      heights.set(text, height);
    },
  };
}
