import { test } from "node:test";
import assert from "node:assert/strict";
import { createListGeometry } from "../src/lookups/listGeometry.js";

// A page to lay rows out in, small enough to reason about. Characters have widths of their own
// and a text drawn whole is a little narrower than its characters alone (kerning); a row wraps
// at blanks, holds at least its widest word, and each line is as tall as the row's tallest
// script. With every row drawn, the list is as wide as its box unless a row at its narrowest is
// wider. `slack` widens what the page lays out beyond what measuring the text says, as real
// pages may, so that only drawing the row shows its height.
const PADDING = 16;
const VERTICAL_PADDING = 16;
const BLANKS = /[ \t\n\r\f]+/g;

function modelPage({ slack = 0 } = {}) {
  const characterWidth = (character) => {
    const code = character.codePointAt(0);
    if (code >= 0x1000 && code < 0x10a0) return 12;
    if (code > 0xffff) return 18;
    if ("il.' ".includes(character)) return 3;
    if ("MW".includes(character)) return 11;
    return 7;
  };
  const measureText = (text) => [...text].reduce((sum, c) => sum + characterWidth(c), 0) * 0.98;
  const shown = (text) => text.replace(BLANKS, " ").trim();
  const words = (text) => (shown(text) === "" ? [] : shown(text).split(" "));
  const lineHeight = (text) => (/[\u1000-\u109f]/.test(text) ? 30 : 24);
  const laidOutWidth = (text) => measureText(text) + slack;
  const lines = (text, room) => {
    let count = 0;
    let line = -1;
    for (const word of words(text)) {
      const width = laidOutWidth(word);
      if (line >= 0 && line + laidOutWidth(" ") + width <= room) line += laidOutWidth(" ") + width;
      else {
        count++;
        line = width;
      }
    }
    return count;
  };
  const page = {
    // The list's width as it stands.
    width: 0,
    laidOut: 0,
    measureText,
    height: (text, width) => VERTICAL_PADDING + lines(text, width - PADDING) * lineHeight(text),
    narrowest: (text) => PADDING + Math.max(0, ...words(text).map(laidOutWidth)),
    // Where every row stands, and how wide the list is, with every row drawn in a box this wide.
    whole(texts, box) {
      const width = Math.max(box, ...texts.map(page.narrowest));
      const offsets = [0];
      for (const text of texts) offsets.push(offsets.at(-1) + page.height(text, width));
      return { width, offsets };
    },
    geometry: () =>
      createListGeometry({
        textOf: (text) => text,
        measureText,
        padding: PADDING,
        layOut: (texts) => {
          page.laidOut += texts.length;
          return texts.map((text) => page.height(text, page.width));
        },
        narrowestWidths: (texts) => texts.map(page.narrowest),
      }),
  };
  return page;
}

// The list as the window over the page keeps it: a list known at the list's present width is
// taken as known; else it is given its least width, then its rows are placed. With `drawn`,
// every row is then drawn and its height corrected, and the rows placed again. A box that
// changes the list's width has the geometry forget what held for the former one.
function listWindow(page) {
  const geometry = page.geometry();
  let box = 0;
  let least = 0;
  let placedWidth = -1;
  return {
    geometry,
    resize(width) {
      box = width;
      if (Math.max(box, least) !== placedWidth) {
        placedWidth = -1;
        geometry.boxChanged();
      }
    },
    show(texts, { drawn = false } = {}) {
      const known = Math.max(box, least) === placedWidth ? geometry.known(texts, placedWidth) : undefined;
      let offsets;
      if (known !== undefined) {
        least = known.leastWidth;
        offsets = known.offsets;
      } else {
        least = geometry.leastWidth(texts, box);
        page.width = Math.max(box, least);
        offsets = geometry.place(texts, page.width, least);
      }
      page.width = placedWidth = Math.max(box, least);
      if (drawn) {
        let corrected = false;
        texts.forEach((text, i) => {
          if (geometry.correct(texts, i, page.height(text, page.width), page.width)) corrected = true;
        });
        if (corrected) offsets = geometry.place(texts, page.width, least);
      }
      return { width: page.width, offsets: [...offsets] };
    },
  };
}

// One list shown in a box of that width.
function show(page, texts, box, options) {
  const window = listWindow(page);
  window.resize(box);
  return { window, placed: window.show(texts, options) };
}

const LONG = "Pneumonoultramicroscopicsilicovolcanoconiosis";
const LONG_ROW = modelPage().narrowest(LONG);
const lists = {
  short: ["a ", "light ", "Bible ", "cast light on", "tether"],
  wrapping: ["in the light of day and night ", "a b c d e f g h i j k l m n o p", "well ", "to make a long story short ", "x"],
  // Words wider than a narrow box: the widest sets the list's width for every row.
  wideWords: ["a ", LONG, "Honorificabilitudinitatibus ", "the " + LONG + " again", "ok"],
  scripts: ["light ", "\u1000\u103D\u1062\u103A \u1001\u103B\u102F", "light \u103Estain", "l\u1037honour "],
  showingNothing: ["   ", "", "a", " \n\t ", "b "],
  repeated: ["same ", "same ", "other words here ", "same ", "other words here "],
  astral: ["\u{1F600}\u{1F600}\u{1F600} smile ", "\ud83d lone", "plain", "\u{1F600}".repeat(12)],
};

test("the list stands exactly as if every row were drawn: its width and every row's place", () => {
  const boxes = [600, 240, 120, 40];
  for (const [name, texts] of Object.entries(lists)) {
    for (const box of boxes) {
      const page = modelPage();
      assert.deepEqual(show(page, texts, box).placed, page.whole(texts, box), `${name} in a box ${box} wide`);
    }
  }
});

test("lists shown one after another, in boxes that widen and narrow, each stand as if drawn whole", () => {
  const page = modelPage();
  const window = listWindow(page);
  const steps = [
    ["short", 600], ["wrapping", 600], ["short", 600], ["wideWords", 120], ["short", 120], ["wideWords", 120],
    ["wideWords", 240], ["short", 240], ["wideWords", 40], ["scripts", 40], ["scripts", 240], ["wrapping", 240],
    ["wideWords", 600], ["wrapping", 600], ["short", 600],
    // A list placed in a box as wide as the widest row of another list, shown again once that
    // list has made the list as wide in a narrower box.
    ["wrapping", LONG_ROW], ["wideWords", 120], ["wrapping", 120],
  ];
  for (const [name, box] of steps) {
    window.resize(box);
    assert.deepEqual(window.show(lists[name]), page.whole(lists[name], box), `${name} in a box ${box} wide`);
  }
});

test("a list shown again is known without laying rows out, until its box or a height changes", () => {
  const page = modelPage();
  const texts = lists.wrapping;
  const { window, placed } = show(page, texts, 240);
  const { geometry } = window;
  const { width } = placed;
  assert.deepEqual([...geometry.known(texts, width).offsets], page.whole(texts, 240).offsets);
  const laidOut = page.laidOut;
  window.show(lists.short);
  window.show(texts);
  assert.equal(page.laidOut, laidOut, "heights once known are not laid out again");
  assert.equal(geometry.known(texts, width + 1), undefined, "another width");
  // Drawing a row may find its height other than known.
  assert.equal(geometry.correct(texts, 0, page.height(texts[0], width), width), false);
  assert.ok(geometry.known(texts, width), "a height found as known changes nothing");
  assert.equal(geometry.correct(texts, 0, 999, width), true);
  assert.equal(geometry.known(texts, width), undefined, "a corrected height");
  geometry.place(texts, width, 0);
  geometry.boxChanged();
  assert.equal(geometry.known(texts, width), undefined, "a box of another width");
});

test("where the page lays text out wider than it measures, rows drawn once set the list right", () => {
  for (const [name, texts] of Object.entries(lists)) {
    for (const box of [600, 240, 120]) {
      const page = modelPage({ slack: 6 });
      const { window, placed } = show(page, texts, box, { drawn: true });
      assert.deepEqual(placed, page.whole(texts, box), `${name} in a box ${box} wide`);
      assert.deepEqual([...window.geometry.known(texts, placed.width).offsets], placed.offsets, `${name}: known as drawn`);
    }
  }
});
