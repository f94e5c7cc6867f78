// The texts that a list's rows have shown, each numbered once, with what a row's size depends on
// besides the list's width, in arrays by number: lists of thousands of rows then look each
// text up once a showing and work out the rest from numbers.

// The script number of texts that show nothing, and of texts in Latin alone.
export const SHOWS_NOTHING = 0;
const LATIN = 1;
// A narrowest width not yet laid out.
export const UNMEASURED = -1;

// `characters` is a createCharacterWidths of the rows' font.
export function createRowTexts(characters) {
  const numbers = new Map();
  const scriptNumbers = new Map([
    ["-", SHOWS_NOTHING],
    ["", LATIN],
  ]);
  const table = {
    texts: [],
    // A bound on the text's width on one line, and on its widest word.
    lines: [],
    words: [],
    // The number of the set of scripts the text uses: one line of text is as tall as its
    // scripts' fonts make it.
    scripts: [],
    // The narrowest width its row can take, as the page lays it out, or UNMEASURED.
    narrowest: [],

    numberOf(text) {
      let number = numbers.get(text);
      if (number === undefined) {
        const { sum, word, signature } = characters.boundsOf(text);
        let script = signature === "" ? LATIN : scriptNumbers.get(signature);
        if (script === undefined) scriptNumbers.set(signature, (script = scriptNumbers.size));
        number = table.texts.length;
        numbers.set(text, number);
        table.texts.push(text);
        table.lines.push(characters.bound(sum));
        table.words.push(word);
        table.scripts.push(script);
        table.narrowest.push(UNMEASURED);
      }
      return number;
    },

    // The numbers of the texts of `items`, in order.
    numbersOf(items, textOf) {
      const numbered = new Int32Array(items.length);
      for (let i = 0; i < items.length; i++) numbered[i] = table.numberOf(textOf(items[i]));
      return numbered;
    },
  };
  return table;
}
