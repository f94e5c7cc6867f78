// The list's geometry with one Map from each text to its figures, in place of the texts numbered
// into typed arrays (rowTexts.js, rowHeights.js): the other side of the benchmark that weighs
// the two. Same rules and the same answers as web/src/lookups/listGeometry.js.
import { createCharacterWidths } from "../../web/src/lookups/characterWidths.js";
import { shownText } from "../../web/src/lookups/rowHeights.js";

const PLAIN = /^ *[!-~][ -~]*$/;
const SHOWS_NOTHING = "-";
const NARROWEST_BATCH = 32;
const FIT_MARGIN = 1;

export function createListGeometry({ textOf, measureText, padding, layOut, narrowestWidths }) {
  const characters = createCharacterWidths(measureText);
  // A text's figures: bounds on its line and widest word (`exact` once from its characters),
  // its scripts, its narrowest row width (undefined until laid out) and its heights by width.
  const figures = new Map();
  const ofItems = new WeakMap();
  // By width: the one-line height of each set of scripts, and the corrections made there.
  const oneLine = new Map();
  const versions = new Map();
  let placed = new WeakMap();

  const figureOf = (text) => {
    let figure = figures.get(text);
    if (figure !== undefined) return figure;
    if (PLAIN.test(text)) {
      const bound = characters.bound(text.length * characters.widestPrintable());
      figure = { text, line: bound, word: bound, exact: false, script: "" };
    } else {
      const { sum, word, signature } = characters.boundsOf(text);
      figure = { text, line: characters.bound(sum), word, exact: true, script: signature };
    }
    figure.narrowest = undefined;
    figure.heights = new Map();
    figures.set(text, figure);
    return figure;
  };
  const figuresOf = (items) => {
    let list = ofItems.get(items);
    if (list === undefined) ofItems.set(items, (list = items.map((item) => figureOf(textOf(item)))));
    return list;
  };
  const refine = (figure) => {
    if (figure.exact) return false;
    const { sum, word } = characters.boundsOf(figure.text);
    figure.line = characters.bound(sum);
    figure.word = word;
    figure.exact = true;
    return true;
  };

  return {
    padding,

    leastWidth(items, box) {
      const list = figuresOf(items);
      const room = box - padding;
      const wider = [];
      for (let i = 0; i < list.length; i++) {
        const figure = list[i];
        if (figure.word > room && !(refine(figure) && figure.word <= room)) wider.push(i);
      }
      if (wider.length === 0) return 0;
      let widest = 0;
      for (const i of wider) if (list[i].narrowest > widest) widest = list[i].narrowest;
      const unknown = [];
      const measuring = new Set();
      for (const i of wider) {
        const figure = list[i];
        if (figure.narrowest === undefined && !measuring.has(figure) && figure.word + padding > widest) {
          measuring.add(figure);
          unknown.push(i);
        }
      }
      unknown.sort((a, b) => list[b].word - list[a].word);
      for (let next = 0; next < unknown.length && list[unknown[next]].word + padding > widest; ) {
        const batch = unknown.slice(next, (next += NARROWEST_BATCH));
        narrowestWidths(batch.map((i) => items[i])).forEach((width, k) => {
          list[batch[k]].narrowest = width;
          widest = Math.max(widest, width);
        });
      }
      return widest > box ? widest : 0;
    },

    place(items, width, leastWidth) {
      const list = figuresOf(items);
      const room = width - padding;
      let lines = oneLine.get(width);
      if (lines === undefined) oneLine.set(width, (lines = new Map()));
      const fits = (figure) =>
        figure.line < room || (refine(figure) && figure.line < room) || measureText(shownText(figure.text)) + FIT_MARGIN < room;
      const samples = [];
      const sampled = new Map();
      const wide = [];
      const waiting = [];
      const coming = new Set();
      for (let i = 0; i < list.length; i++) {
        const figure = list[i];
        if (figure.heights.has(width) || coming.has(figure)) continue;
        if (figure.script !== SHOWS_NOTHING && !fits(figure)) {
          coming.add(figure);
          wide.push(i);
        } else if (lines.has(figure.script)) {
          figure.heights.set(width, lines.get(figure.script));
        } else {
          coming.add(figure);
          waiting.push(figure);
          if (!sampled.has(figure.script)) {
            sampled.set(figure.script, samples.length);
            samples.push(i);
          }
        }
      }
      if (samples.length + wide.length > 0) {
        const laidOut = samples.concat(wide);
        const heights = layOut(laidOut.map((i) => items[i]));
        laidOut.forEach((i, n) => list[i].heights.set(width, heights[n]));
        for (const [script, n] of sampled) lines.set(script, heights[n]);
        for (const figure of waiting) figure.heights.set(width, lines.get(figure.script));
      }
      const offsets = new Float64Array(list.length + 1);
      for (let i = 0; i < list.length; i++) offsets[i + 1] = offsets[i] + list[i].heights.get(width);
      placed.set(items, { width, leastWidth, offsets, version: versions.get(width) ?? 0 });
      return offsets;
    },

    known(items, width) {
      const entry = placed.get(items);
      if (entry === undefined || entry.width !== width || entry.version !== (versions.get(width) ?? 0)) return undefined;
      return entry;
    },

    correct(items, i, height, width) {
      const figure = figuresOf(items)[i];
      if (figure.heights.get(width) === height) return false;
      figure.heights.set(width, height);
      versions.set(width, (versions.get(width) ?? 0) + 1);
      return true;
    },

    boxChanged() {
      placed = new WeakMap();
    },
  };
}
