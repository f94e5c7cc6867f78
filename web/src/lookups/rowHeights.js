// Knowing every row's height without laying every row out. A row is one line unless its text
// is wider than the row, and a text's width is bounded by the sum of its characters' widths,
// which are measured once each; only texts near or over the row's width are measured whole,
// and only those that are too wide (and one sample a script) are laid out by the page.
import { COLLAPSIBLE } from "./characterWidths.js";
import { SHOWS_NOTHING } from "./rowTexts.js";
import { rowOffsets } from "./rowWindow.js";

export function shownText(text) {
  const collapsed = text.replace(COLLAPSIBLE, " ");
  const start = collapsed.startsWith(" ") ? 1 : 0;
  const end = collapsed.endsWith(" ") ? collapsed.length - 1 : collapsed.length;
  return start < end ? collapsed.slice(start, end) : "";
}

// Below this much spare room a whole-text measure is not trusted to agree with the layout.
const FIT_MARGIN = 1;

const UNKNOWN = -1;
// A height to come from the layout under way.
const COMING = -2;

// Heights by text number of `texts` (a createRowTexts), for rows whose text has `width` of
// room: `measureText(text)` gives a text's drawn width; `layOut(items)` lays rows out and gives
// their heights. The height of a one-line row is kept per set of scripts, since another
// script's font may be taller.
export function createRowHeights({ texts, measureText, layOut, width }) {
  let heights = new Float64Array(0);
  const oneLine = [];

  const fitsOneLine = (number) =>
    texts.lines[number] < width ||
    (texts.refine(number) && texts.lines[number] < width) ||
    measureText(shownText(texts.texts[number])) + FIT_MARGIN < width;

  return {
    heightOf: (number) => heights[number],

    // Makes the height of every text known; `numbers` holds the text number of each item.
    learn(items, numbers) {
      if (heights.length < texts.count) {
        const grown = new Float64Array(Math.max(texts.count, 2 * heights.length)).fill(UNKNOWN);
        grown.set(heights);
        heights = grown;
      }
      const { scripts } = texts;
      // Items to lay out: one sample of each set of scripts not yet known, and the wide rows.
      const samples = [];
      const sampled = [];
      const wide = [];
      let waiting = null;
      for (let i = 0; i < numbers.length; i++) {
        const number = numbers[i];
        if (heights[number] !== UNKNOWN) continue;
        const script = scripts[number];
        if (script !== SHOWS_NOTHING && !fitsOneLine(number)) {
          heights[number] = COMING;
          wide.push(i);
        } else if (oneLine[script] !== undefined) {
          heights[number] = oneLine[script];
        } else {
          heights[number] = COMING;
          (waiting ??= []).push(number);
          if (sampled[script] === undefined) {
            sampled[script] = samples.length;
            samples.push(i);
          }
        }
      }
      if (samples.length === 0 && wide.length === 0) return;
      const laidOut = samples.concat(wide);
      const laidOutHeights = layOut(laidOut.map((i) => items[i]));
      laidOut.forEach((i, n) => (heights[numbers[i]] = laidOutHeights[n]));
      sampled.forEach((n, script) => (oneLine[script] = laidOutHeights[n]));
      if (waiting !== null) for (const number of waiting) heights[number] = oneLine[scripts[number]];
    },

    // A height the page laid out differently from what was known for it.
    correct(number, height) {
      heights[number] = height;
    },

    // Where the rows of items with these text numbers stand with every row drawn.
    offsetsOf: (numbers) => rowOffsets(numbers, heights),
  };
}
