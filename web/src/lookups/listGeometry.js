// Where the rows of a list stand, and how wide the list is, as if every row were drawn, worked
// out without drawing them. Only the page can tell how its text and rows are laid out, so what
// is measured comes from functions it is given; nothing here touches the page.
import { createCharacterWidths } from "./characterWidths.js";
import { createRowHeights } from "./rowHeights.js";
import { createRowTexts } from "./rowTexts.js";

// Widths of the list whose row heights are kept: where the rows set the list's width, lists of
// other rows may take other widths as the query changes.
const KEPT_WIDTHS = 8;

// `textOf(item)` gives the text a row shows; `measureText(text)` its drawn width in the rows'
// font; `padding` what a row adds to its text's width; `layOut(items)` the heights of those rows
// laid out in the list at its present width; `narrowestWidths(items)` the least width each of
// those rows can be laid out in.
export function createListGeometry({ textOf, measureText, padding, layOut, narrowestWidths }) {
  // Every text shown, numbered, with what its row's size depends on but the width.
  const texts = createRowTexts(createCharacterWidths(measureText));
  const numbered = new WeakMap();
  // Row heights by text number at each kept width; `version` counts the corrections made there.
  const atWidths = new Map();
  // What was worked out for a list at a width, so that a list shown again (the empty query's,
  // say) costs nothing here; it holds while the box, and the heights at that width, stay.
  let placed = new WeakMap();

  const numbersOf = (items) => {
    let numbers = numbered.get(items);
    if (numbers === undefined) numbered.set(items, (numbers = texts.numbersOf(items, textOf)));
    return numbers;
  };

  const heightsAt = (width) => {
    let known = atWidths.get(width);
    if (known === undefined) {
      const heights = createRowHeights({ texts, width: width - padding, measureText, layOut });
      atWidths.set(width, (known = { heights, version: 0 }));
      if (atWidths.size > KEPT_WIDTHS) atWidths.delete(atWidths.keys().next().value);
    }
    return known;
  };

  return {
    padding,

    // The least width the list must be given so that every row fits as it would with all drawn:
    // that of its widest row at its narrowest when that is wider than `box` (the list's width
    // with no least width given), else 0. Only rows whose words might not fit are looked at.
    leastWidth(items, box) {
      const numbers = numbersOf(items);
      const { words } = texts;
      const room = box - padding;
      const wider = [];
      for (let i = 0; i < numbers.length; i++) {
        const number = numbers[i];
        if (words[number] > room && !(texts.refine(number) && words[number] <= room)) wider.push(i);
      }
      if (wider.length === 0) return 0;
      const widest = texts.widestRow(numbers, wider, padding, (positions) => narrowestWidths(positions.map((i) => items[i])));
      return widest > box ? widest : 0;
    },

    // Where the rows stand with the list `width` wide: offsets[i] is the top of row i and
    // offsets[n] the height of all n rows. `leastWidth` is the one the list was given.
    place(items, width, leastWidth) {
      const known = heightsAt(width);
      const numbers = numbersOf(items);
      known.heights.learn(items, numbers);
      const offsets = known.heights.offsetsOf(numbers);
      placed.set(items, { width, leastWidth, offsets, heights: known, version: known.version });
      return offsets;
    },

    // What place() gave for these items when the list was last `width` wide, if it still holds.
    known(items, width) {
      const entry = placed.get(items);
      if (entry === undefined || entry.width !== width) return undefined;
      if (atWidths.get(width) !== entry.heights || entry.heights.version !== entry.version) return undefined;
      return entry;
    },

    // A drawn row `height` tall, at place `i` of the items, with the list `width` wide: gives
    // whether that is not the height known for it (which it then becomes).
    correct(items, i, height, width) {
      const number = numbersOf(items)[i];
      const known = heightsAt(width);
      if (known.heights.heightOf(number) === height) return false;
      known.heights.correct(number, height);
      known.version++;
      return true;
    },

    // The list's box took another width: the least widths worked out held for the former one.
    boxChanged() {
      placed = new WeakMap();
    },
  };
}
