import { test } from "node:test";
import assert from "node:assert/strict";
import { placeRows } from "../src/lookups/rowElements.js";
import { createCharacterWidths } from "../src/lookups/characterWidths.js";
import { createRowHeights, shownText } from "../src/lookups/rowHeights.js";
import { createRowTexts } from "../src/lookups/rowTexts.js";
import { rowOffsets, rowsBetween } from "../src/lookups/rowWindow.js";

// Just enough of a DOM list for placing rows: children in order, and a log of
// every row that was taken out or put in.
function fakeList(names) {
  const list = { children: [], log: [] };
  const node = (name) => {
    const row = { name };
    Object.defineProperty(row, "nextSibling", {
      get: () => list.children[list.children.indexOf(row) + 1] ?? null,
    });
    return row;
  };
  Object.defineProperty(list, "firstChild", { get: () => list.children[0] ?? null });
  list.removeChild = (row) => {
    list.children.splice(list.children.indexOf(row), 1);
    list.log.push("-" + row.name);
  };
  list.insertBefore = (row, before) => {
    const at = list.children.indexOf(row);
    if (at >= 0) list.children.splice(at, 1);
    list.children.splice(before === null ? list.children.length : list.children.indexOf(before), 0, row);
    list.log.push("+" + row.name);
  };
  list.children = names.map(node);
  list.row = (name) => list.children.find((r) => r.name === name) ?? node(name);
  return list;
}

test("rows end up exactly in the wanted order, touching only what came, went or moved", () => {
  const cases = [
    { from: "abcd", to: "abcd", log: [] },
    { from: "abcd", to: "bd", log: ["-a", "-c"] },
    { from: "bd", to: "abcd", log: ["+a", "+c"] },
    { from: "abcd", to: "cab", log: ["-d", "+c"] },
    { from: "abcd", to: "dcba", log: ["+d", "+c", "+b"] },
    { from: "abcd", to: "", log: ["-a", "-b", "-c", "-d"] },
    { from: "", to: "xy", log: ["+x", "+y"] },
    { from: "abc", to: "xay", log: ["-b", "-c", "+x", "+y"] },
  ];
  for (const { from, to, log } of cases) {
    const list = fakeList([...from]);
    const rows = [...to].map(list.row);
    placeRows(list, rows);
    assert.deepEqual(list.children.map((r) => r.name).join(""), to, `${from} -> ${to}`);
    assert.ok(rows.every((row, i) => list.children[i] === row), `${from} -> ${to}: the same row objects`);
    assert.deepEqual(list.log, log, `${from} -> ${to}`);
  }
});

test("row offsets stack the heights, and a stretch of the list shows the rows that overlap it", () => {
  // Rows 0 and 2 show the same text.
  const offsets = rowOffsets(Int32Array.of(0, 1, 0, 2), Float64Array.of(40, 64, 88));
  assert.deepEqual([...offsets], [0, 40, 104, 144, 232]);
  const cases = [
    { top: 0, bottom: 1, rows: [0, 1] },
    { top: 39, bottom: 41, rows: [0, 2] },
    { top: 40, bottom: 104, rows: [1, 2] },
    { top: 100, bottom: 150, rows: [1, 4] },
    { top: -500, bottom: 1000, rows: [0, 4] },
    { top: 232, bottom: 400, rows: [4, 4] },
    { top: 500, bottom: 900, rows: [4, 4] },
  ];
  for (const { top, bottom, rows } of cases) {
    const { first, last } = rowsBetween(offsets, top, bottom);
    assert.deepEqual([first, last], rows, `${top}..${bottom}`);
  }
  assert.deepEqual(rowsBetween(rowOffsets(new Int32Array(0), Float64Array.of(40)), 0, 500), { first: 0, last: 0 });
});

test("a row's text is what the page shows of it: blank runs as one blank, none at the ends", () => {
  const cases = [
    ["light ", "light"],
    ["  a \n b\t", "a b"],
    ["\u1000\u102c\nsign ", "\u1000\u102c sign"],
    ["\u00a0x\u00a0", "\u00a0x\u00a0"],
    ["   ", ""],
    ["", ""],
  ];
  for (const [text, shown] of cases) assert.equal(shownText(text), shown, JSON.stringify(text));
});

test("row heights: narrow texts take the one-line height of their script, only wide ones are laid out", () => {
  // Every character is 10 wide alone, but "W" 30 (so bounds from a text's length alone are
  // loose); a text starting with "k" is kerned 20 narrower whole.
  const measured = [];
  const measureText = (text) => {
    measured.push(text);
    if (text === "W") return 30;
    return text.length * 10 - (text.length > 1 && text.startsWith("k") ? 20 : 0);
  };
  const laidOutHeights = { "": 16, "   ": 16, tall: 64, "\u1000\u1001": 44, abc: 40 };
  const layOuts = [];
  const layOut = (items) => {
    layOuts.push(items);
    return items.map((item) => laidOutHeights[item] ?? (item.length >= 10 && !item.startsWith("k") ? 64 : 40));
  };
  const rowTexts = createRowTexts(createCharacterWidths(measureText));
  const heights = createRowHeights({ texts: rowTexts, width: 100, measureText, layOut });
  const learn = (texts) => heights.learn(texts, rowTexts.numbersOf(texts, (text) => text));
  const heightOf = (text) => heights.heightOf(rowTexts.numberOf(text));
  const texts = [
    "abc", // one line: its script's sample
    "a b c   ", // one line once its blanks collapse
    "x".repeat(9), // 90 wide: fits with room for kerning
    "x".repeat(10), // exactly as wide as the row: laid out
    "k" + "y".repeat(9), // 100 by its characters, 80 whole: one line
    "\u1000\u1001", // another script: a sample of its own
    "\u1000\u1002\u1003",
    "   ", // shows nothing: a sample of its own
    "abc", // twice, learnt once
  ];
  learn(texts);
  assert.deepEqual(layOuts, [["abc", "\u1000\u1001", "   ", "x".repeat(10)]]);
  const expected = {
    abc: 40,
    "a b c   ": 40,
    ["x".repeat(9)]: 40,
    ["x".repeat(10)]: 64,
    ["k" + "y".repeat(9)]: 40,
    "\u1000\u1001": 44,
    "\u1000\u1002\u1003": 44,
    "   ": 16,
  };
  for (const [text, height] of Object.entries(expected)) assert.equal(heightOf(text), height, JSON.stringify(text));
  // Characters are measured once each; whole texts only when their characters leave no room.
  assert.equal(measured.filter((text) => text === "x").length, 1);
  assert.deepEqual(measured.filter((text) => text.length > 1), ["x".repeat(10), "k" + "y".repeat(9)]);

  // Known texts and known scripts need no layout; a correction replaces a known height.
  learn(["abc", "zz", "\u1004"]);
  assert.equal(layOuts.length, 1);
  assert.deepEqual(["zz", "\u1004"].map(heightOf), [40, 44]);
  heights.correct(rowTexts.numberOf("zz"), 41);
  assert.equal(heightOf("zz"), 41);
});

test("a text's bounds: its shown width from its characters, its widest word, its scripts", () => {
  // Every character is 10 wide alone, a blank 4; bounds allow 2 % and 2 for shaping.
  const measured = [];
  const characters = createCharacterWidths((text) => {
    measured.push(text);
    return text === " " ? 4 : 10 * text.length;
  });
  const bound = (width) => width * 1.02 + 2;
  const cases = [
    { text: "light ", sum: 50, word: bound(50), signature: "" },
    { text: "  cast \n light\ton ", sum: 40 + 4 + 50 + 4 + 20, word: bound(50), signature: "" },
    { text: "a\u00a0b c", sum: 30 + 4 + 10, word: bound(30), signature: "" },
    { text: "\u1000\u102c sign", sum: 20 + 4 + 40, word: bound(40), signature: String(0x1000 >> 7) },
    { text: "x\u0400\u1000", sum: 30, word: bound(30), signature: [0x400 >> 7, 0x1000 >> 7].join(",") },
    { text: "\ud83d\ude00", sum: 20, word: bound(20), signature: String(0x1f600 >> 7) },
    // A lone surrogate is a character of its own; the one after it still counts.
    { text: "\ud83dab", sum: 30, word: bound(30), signature: String(0xd83d >> 7) },
    { text: " \n\t", sum: 0, word: 0, signature: "-" },
    { text: "", sum: 0, word: 0, signature: "-" },
  ];
  for (const { text, ...expected } of cases) {
    const { sum, word, signature } = characters.boundsOf(text);
    assert.deepEqual({ sum, word, signature }, expected, JSON.stringify(text));
  }
  // Each character is measured once, however many texts use it.
  assert.equal(measured.filter((text) => text === "l").length, 1);
  assert.ok(measured.every((text) => [...text].length === 1));
});

test("the widest row at its narrowest: rows laid out widest bound first, only while one left could be wider", () => {
  // Every character is 10 wide alone; a row adds 16 to its text and lays out at its widest word
  // plus that, but for "gap", whose word breaks (so narrower than its bound).
  const texts = createRowTexts(createCharacterWidths((text) => text.length * 10));
  const trueWidth = (text) => (text === "gap" ? 0 : Math.max(...text.split(" ").map((word) => word.length * 10))) + 16;
  const laidOut = [];
  const widestOf = (list) => {
    const numbers = texts.numbersOf(list, (text) => text);
    const positions = list.map((_, i) => i);
    return texts.widestRow(numbers, positions, 16, (at) => {
      laidOut.push(at.map((i) => list[i]));
      return at.map((i) => trueWidth(list[i]));
    });
  };
  // 40 texts of 3 to 7 characters.
  const words = Array.from({ length: 40 }, (_, i) => "w".repeat(2 + (i % 5)) + String.fromCharCode(97 + Math.floor(i / 5)));
  // A long word among 40 short ones: found in the first batch, and no short one can beat it.
  assert.equal(widestOf([...words, "a " + "x".repeat(12), "gap"]), 136);
  assert.equal(laidOut.length, 1);
  assert.equal(laidOut[0][0], "a " + "x".repeat(12));
  assert.ok(!laidOut[0].includes("gap") && !laidOut[0].includes("wwa"), "rows that cannot be the widest are not laid out");
  // Known widths count without a layout; "gap" lays out narrower than any bound but is still
  // laid out when nothing known is as wide as its bound.
  laidOut.length = 0;
  assert.equal(widestOf(["a " + "x".repeat(12), "gap", "zz"]), 136);
  assert.deepEqual(laidOut, []);
  assert.equal(widestOf(["gap", "zz"]), 36);
  assert.deepEqual(laidOut, [["gap", "zz"]]);
  // The widest of the short words was laid out with the long one: nothing more is needed.
  laidOut.length = 0;
  assert.equal(widestOf(words), 86);
  assert.deepEqual(laidOut, []);
});
