// The texts that a list's rows have shown, each numbered once, with what a row's size depends on
// besides the list's width, in arrays by number: lists of thousands of rows then look each
// text up once a showing and work out the rest from numbers.

// The script number of texts that show nothing, and of texts in Latin alone.
export const SHOWS_NOTHING = 0;
const LATIN = 1;
// A narrowest width not yet laid out, and one being laid out.
const UNMEASURED = -1;
const MEASURING = -2;
// Rows laid out at a time for their narrowest widths, widest bound first: as bounds are close,
// the widest row is nearly always among the first few.
const NARROWEST_BATCH = 32;
// Printable ASCII that shows something: most texts of an English list, bounded at first by their
// length alone, their characters summed only when that bound is too loose to decide by.
const PLAIN = /^ *[!-~][ -~]*$/;

// `characters` is a createCharacterWidths of the rows' font. The arrays by number grow as texts
// come: read them from the table after numbering, not before.
export function createRowTexts(characters) {
  const numbers = new Map();
  const scriptNumbers = new Map([
    ["-", SHOWS_NOTHING],
    ["", LATIN],
  ]);
  const table = {
    count: 0,
    texts: [],
    // A bound on the text's width on one line, and on its widest word; `exact`, whether these
    // come from its characters' widths (else from its length).
    lines: new Float64Array(0),
    words: new Float64Array(0),
    exact: new Uint8Array(0),
    // The number of the set of scripts the text uses: one line of text is as tall as its
    // scripts' fonts make it.
    scripts: new Int32Array(0),
    // The narrowest width its row can take, as the page lays it out, or UNMEASURED.
    narrowest: new Float64Array(0),

    numberOf(text) {
      const number = numbers.get(text);
      return number === undefined ? add(text) : number;
    },

    // Makes the bounds of a text those of its characters; false when they were already.
    refine(number) {
      if (table.exact[number]) return false;
      const { sum, word } = characters.boundsOf(table.texts[number]);
      table.lines[number] = characters.bound(sum);
      table.words[number] = word;
      table.exact[number] = 1;
      return true;
    },

    // The widest narrowest width of the rows at `positions` of a list whose text numbers are
    // `numbers`; `layOut(positions)` lays those rows out at their narrowest and gives their
    // widths, and `padding` is what a row adds to its text. At its narrowest a row is as wide as
    // its widest word and its padding, and `words` bounds that word from above: so rows are laid
    // out widest bound first, each text once, until no row left could be wider than the widest.
    widestRow(numbers, positions, padding, layOut) {
      const { words, narrowest } = table;
      let widest = 0;
      for (const i of positions) widest = Math.max(widest, narrowest[numbers[i]]);
      // Those that might be wider than the widest known, to lay out in order.
      const unknown = [];
      for (const i of positions) {
        const number = numbers[i];
        if (narrowest[number] === UNMEASURED && words[number] + padding > widest) {
          narrowest[number] = MEASURING;
          unknown.push(i);
        }
      }
      unknown.sort((a, b) => words[numbers[b]] - words[numbers[a]]);
      let next = 0;
      while (next < unknown.length && words[numbers[unknown[next]]] + padding > widest) {
        const batch = unknown.slice(next, (next += NARROWEST_BATCH));
        layOut(batch).forEach((width, k) => {
          narrowest[numbers[batch[k]]] = width;
          widest = Math.max(widest, width);
        });
      }
      for (; next < unknown.length; next++) narrowest[numbers[unknown[next]]] = UNMEASURED;
      return widest;
    },

    // The numbers of the texts of `items`, in order.
    numbersOf(items, textOf) {
      const numbered = new Int32Array(items.length);
      if (table.count + items.length > table.lines.length) room(table.count + items.length);
      for (let i = 0; i < items.length; i++) {
        const text = textOf(items[i]);
        const number = numbers.get(text);
        numbered[i] = number === undefined ? add(text) : number;
      }
      return numbered;
    },
  };

  const room = (wanted) => {
    const length = Math.max(wanted, 2 * table.lines.length, 64);
    table.lines = grown(table.lines, length);
    table.words = grown(table.words, length);
    table.exact = grown(table.exact, length);
    table.scripts = grown(table.scripts, length);
    table.narrowest = grown(table.narrowest, length).fill(UNMEASURED, table.count);
  };

  const add = (text) => {
    const number = table.count;
    if (number === table.lines.length) room(number + 1);
    table.count = number + 1;
    numbers.set(text, number);
    table.texts.push(text);
    if (PLAIN.test(text)) {
      table.lines[number] = table.words[number] = characters.bound(text.length * characters.widestPrintable());
      table.scripts[number] = LATIN;
    } else {
      const { sum, word, signature } = characters.boundsOf(text);
      let script = signature === "" ? LATIN : scriptNumbers.get(signature);
      if (script === undefined) scriptNumbers.set(signature, (script = scriptNumbers.size));
      table.lines[number] = characters.bound(sum);
      table.words[number] = word;
      table.exact[number] = 1;
      table.scripts[number] = script;
    }
    return number;
  };

  return table;
}

function grown(array, length) {
  const copy = new array.constructor(length);
  copy.set(array);
  return copy;
}
