import { test } from "node:test";
import assert from "node:assert/strict";
import { loadLorvanEntries, lorvanRowKey, matchLorvanEntries } from "../src/lookups/lorvanEntries.js";
import { clipboardText } from "../src/lookups/clipboardText.js";

const entry = (lorvan, english = "") => ({ lorvan, english });

// A small file with the shapes that matter: a lone letter first, an English
// headword, a headword holding a line feed, trailing and inner blanks, and a
// headword given twice with different definitions.
const letter = entry("\u1000", "the first letter");
const sugar = entry('to sweeten, as "Sugar the pill"', "");
const lineFeed = entry("\u1000\u102c\nsign ", "two\nlines");
const trailing = entry("\u1001\u102c ", "trailing blank");
const inner = entry("\u1002 \u1003", "inner blank");
const twiceA = entry("\u1010\u102c", "first reading");
const twiceB = entry("\u1010\u102c", "second reading");
const records = [letter, sugar, lineFeed, trailing, twiceA, inner, twiceB];

test("matches are the records whose lower-cased headword contains the lower-cased query, in file order", () => {
  const cases = [
    ["", records],
    ["\u1000", [letter, lineFeed]],
    ["sugar", [sugar]],
    ["SUGAR", [sugar]],
    ["a", [sugar]],
    ['"s', [sugar]],
    [" ", [sugar, lineFeed, trailing, inner]],
    ["\u102c\n", [lineFeed]],
    ["\u102c sign", []],
    ["\u1010\u102c", [twiceA, twiceB]],
    ["\u1000\u103d\u1062\u103a\u1001\u103b\u102f...", []],
  ];
  for (const [query, expected] of cases) {
    assert.deepEqual(matchLorvanEntries(records, query), expected, JSON.stringify(query));
  }
});

test("a record without a text headword is never a match", () => {
  const odd = [null, 7, { english: "no headword" }, { lorvan: 12 }, letter];
  assert.deepEqual(matchLorvanEntries(odd, ""), [letter]);
});

test("rows of a headword given twice stay distinct by position", () => {
  const keys = matchLorvanEntries(records, "\u1010").map(lorvanRowKey);
  assert.deepEqual(keys, ["\u1010\u102c-0", "\u1010\u102c-1"]);
});

test("the file is stored as parsed whatever the status, and a non-list counts as no records", async () => {
  const cases = [
    { status: 200, body: JSON.stringify(records), stored: records },
    { status: 404, body: JSON.stringify([letter]), stored: [letter] },
    { status: 200, body: '{"lorvan":"x"}', stored: [] },
  ];
  for (const { status, body, stored } of cases) {
    const requested = [];
    const got = [];
    const fetchImpl = async (path) => {
      requested.push(path);
      return new Response(body, { status });
    };
    await loadLorvanEntries({ setRecords: (value) => got.push(value) }, fetchImpl);
    assert.deepEqual(requested, ["/lorvantoenglish.json"]);
    assert.deepEqual(got, [stored], `${status} ${body}`);
  }
});

test("a body that is not JSON rejects and stores nothing", async () => {
  const got = [];
  const fetchImpl = async () => new Response("[{", { status: 200 });
  await assert.rejects(loadLorvanEntries({ setRecords: (value) => got.push(value) }, fetchImpl), SyntaxError);
  assert.deepEqual(got, []);
});

test("copied text is the stored value exactly, and nothing for a missing one", () => {
  const cases = [
    ["light meaning ", "light meaning "],
    ["two\nlines", "two\nlines"],
    ["", ""],
    [undefined, ""],
    [null, ""],
  ];
  for (const [value, copied] of cases) assert.equal(clipboardText(value), copied, JSON.stringify(value));
});
