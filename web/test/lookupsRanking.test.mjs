import { test } from "node:test";
import assert from "node:assert/strict";
import { existsSync, readFileSync } from "node:fs";
import { buildHeadwordIndex, loadHeadwordIndex } from "../src/lookups/headwordIndex.js";
import { collateHeadwords, rankHeadwords } from "../src/lookups/headwordRanking.js";
import { keyCollation } from "../src/lookups/keyCollation.js";
import { rankedCollation } from "../src/lookups/rankedCollation.js";

// The ranking as the view would get it by filtering in index order and
// sorting with localeCompare on every drawing.
function rankLiterally(index, query) {
  const q = query.toLowerCase();
  return [...index.keys()]
    .filter((key) => key.includes(q))
    .sort((a, b) => {
      if (a === q) return -1;
      if (b === q) return 1;
      const aStarts = a.startsWith(q);
      const bStarts = b.startsWith(q);
      if (aStarts && !bStarts) return -1;
      if (bStarts && !aStarts) return 1;
      return a.localeCompare(b);
    });
}

const indexOf = (...words) => buildHeadwordIndex(words.map((word) => ({ word, meaning: "" })));
const rank = (index, query) => rankHeadwords(collateHeadwords(index), query);

test("the exact key, then the keys that begin with the query, then the rest, each in collation order", () => {
  const index = indexOf("twilight ", "lightning ", "Light ", "lighten ", "unenlightened ", "in the light of ", "cast light on ", "lax ");
  const cases = [
    ["light", ["light", "lighten", "lightning", "cast light on", "in the light of", "twilight", "unenlightened"]],
    ["Light", ["light", "lighten", "lightning", "cast light on", "in the light of", "twilight", "unenlightened"]],
    ["light ", ["cast light on", "in the light of"]],
    ["lighten", ["lighten", "unenlightened"]],
    ["l", ["lax", "light", "lighten", "lightning", "cast light on", "in the light of", "twilight", "unenlightened"]],
    ["zzz", []],
  ];
  for (const [query, expected] of cases) {
    assert.deepEqual(rank(index, query), expected, JSON.stringify(query));
    assert.deepEqual(rankLiterally(index, query), expected, JSON.stringify(query));
  }
});

test("the empty query lists every key in collation order, and a stray leading sign is no prefix", () => {
  const index = indexOf("\u103estain ", "zoo ", "(a name) to conjure with ", "stain ", "abbot ");
  assert.deepEqual(rank(index, ""), rankLiterally(index, ""));
  assert.equal(rank(index, "").length, index.size);
  assert.deepEqual(rank(index, "stain"), ["stain", "\u103estain"]);
});

test("keys that collate equal keep their index order in every tier", () => {
  // Composed and decomposed e-acute are distinct keys but canonically equal.
  const composed = "caf\u00e9";
  const decomposed = "cafe\u0301";
  assert.equal(new Intl.Collator().compare(composed, decomposed), 0);
  for (const words of [[composed, decomposed], [decomposed, composed]]) {
    const tail = words.map((w) => "x " + w);
    const index = indexOf(...words, ...tail, "caf");
    for (const query of ["", "caf", "x", "f"]) {
      const ranked = rank(index, query);
      assert.deepEqual(ranked, rankLiterally(index, query), `${JSON.stringify(words)} ${query}`);
      const firstOf = (pair) => ranked.indexOf(pair[0]) < ranked.indexOf(pair[1]);
      if (ranked.includes(words[0])) assert.ok(firstOf(words), `${query}: index order within equal keys`);
      if (ranked.includes(tail[0])) assert.ok(firstOf(tail), `${query}: index order within equal keys`);
    }
  }
});

test("a line feed inside a headword is matched only by a line feed", () => {
  const index = indexOf("foo\nbar ", "foo bar ");
  assert.deepEqual(rank(index, "o\nb"), ["foo\nbar"]);
  assert.deepEqual(rank(index, "o b"), ["foo bar"]);
});

test("keys holding the joining characters rank as the plain scan does, and such a query matches only them", () => {
  const nul = "a\u0000b";
  const high = "a\uffffb";
  const cases = [
    { words: ["ab ", "b a ", "aab "], separators: undefined, joiner: "\u0000" },
    { words: ["ab ", nul, "b a "], separators: undefined, joiner: "\uffff" },
    { words: ["ab ", nul, high, "b a "], separators: undefined, joiner: null }, // plain scan
    { words: ["ab ", "b a ", "ba"], separators: [], joiner: null }, // plain scan
  ];
  for (const { words, separators, joiner } of cases) {
    const index = indexOf(...words);
    const order = collateHeadwords(index, { separators });
    assert.equal(order.separator, joiner);
    for (const query of ["", "a", "b", "ab", "a\u0000", "\u0000", "\uffffb", "zz"]) {
      assert.deepEqual(rankHeadwords(order, query), rankLiterally(index, query), `${JSON.stringify(words)} ${JSON.stringify(query)}`);
    }
  }
});

const shippedFile = new URL("../public/cenglishtolorvan.json", import.meta.url);

test("over the shipped file, collating once ranks every query exactly as sorting each time", { skip: !existsSync(shippedFile) && "the English dictionary is not in public/ yet" }, () => {
  const index = buildHeadwordIndex(JSON.parse(readFileSync(shippedFile, "utf8")));
  const keys = [...index.keys()];
  const collated = collateHeadwords(index);
  const queries = new Set(["", "a", "li", "lig", "light", "light ", "x", "honour", "stain", "zzz", "(", " / ", "-", "'", " "]);
  for (const letter of "abcdefghijklmnopqrstuvwxyz") queries.add(letter);
  // Beginnings, middles and whole keys taken from across the file.
  for (let i = 0; i < keys.length; i += 397) {
    const key = keys[i];
    queries.add(key);
    queries.add(key.slice(0, 2));
    queries.add(key.slice(1, 4));
  }
  for (const query of queries) {
    assert.deepEqual(rankHeadwords(collated, query), rankLiterally(index, query), JSON.stringify(query));
  }
});

test("keys collated as they come in batches are in the order of one stable sort of them all", { skip: !existsSync(shippedFile) && "the English dictionary is not in public/ yet" }, () => {
  const shipped = [...buildHeadwordIndex(JSON.parse(readFileSync(shippedFile, "utf8"))).keys()];
  // Canonically equal keys, far apart and within one batch, and keys that sort before all others.
  const equal = ["caf\u00e9", "x", "cafe\u0301", " ", "caf\u00e9 ", "cafe\u0301 ", ""];
  const compare = new Intl.Collator().compare;
  for (const keys of [shipped, equal, [...equal].reverse(), shipped.concat(equal, shipped.slice(0, 500))]) {
    const sorted = keys.slice().sort(compare);
    for (const size of [1, 2, 3, 64, 1000, keys.length]) {
      const collation = keyCollation(compare);
      for (let at = 0; at < keys.length; at += size) collation.add(keys.slice(at, at + size));
      assert.deepEqual(collation.finish(), sorted, `${keys.length} keys in batches of ${size}`);
    }
  }
  assert.deepEqual(keyCollation(compare).finish(), []);
});

test("an index loaded in batches comes with its keys collated, as collating it whole puts them", async () => {
  const records = ["b ", "A ", "a", "cafe\u0301 ", "caf\u00e9", "  "].map((word) => ({ word }));
  const body = JSON.stringify(records);
  const bytes = new TextEncoder().encode(body);
  const arriving = () =>
    new Response(
      new ReadableStream({
        start(controller) {
          for (const byte of bytes) controller.enqueue(Uint8Array.of(byte));
          controller.close();
        },
      }),
    );
  let loaded = null;
  const view = { setLoaded: (value) => (loaded = value), setErrorMessage: assert.fail, setLoading: () => {} };
  await loadHeadwordIndex(view, { fetch: async () => arriving() });
  assert.deepEqual(loaded.index, buildHeadwordIndex(records));
  assert.deepEqual(collateHeadwords(loaded.index, { collatedKeys: loaded.collatedKeys }), collateHeadwords(buildHeadwordIndex(records)));
});

test("keys of printable ASCII compare by ranks exactly as the collator compares them, in any locale", () => {
  const characters = " _-,;:!?.'\"()[]{}@*/\\&#%`^+<=>|~$0123456789abcdefghijklmnopqrstuvwxyz";
  const fixed = [
    ["a b", "ab"], ["co-op", "coop"], ["co-op", "co op"], ["a", "a "], ["", "a"], ["(a)", "a"], ["a", "b"],
    ["ch", "cz"], ["ch", "d"], ["ch", "h"], ["aa", "b"], ["aa", "z"], ["y", "i"], ["ij", "y"], ["10", "9"], ["x", "x"],
    ["z", "\u103estain"], ["cafe", "caf\u00e9"], ["a\u0000", "a"], ["light", "Light"],
  ];
  // Keys of few characters, often beginning alike, from a fixed seed.
  let seed = 7;
  const random = (n) => ((seed = (seed * 1103515245 + 12345) % 2147483648) % n);
  const key = () => Array.from({ length: 1 + random(6) }, () => characters[random(characters.length) % (random(4) ? 12 : characters.length)]).join("");
  const pairs = [...fixed];
  for (let i = 0; i < 20000; i++) pairs.push([key(), key()]);
  for (const locale of [undefined, "en-US", "en-GB", "en-IN", "en-AU", "cs", "lt", "da", "es-u-co-trad"]) {
    const collator = new Intl.Collator(locale);
    const { entryOf, compare } = rankedCollation(collator);
    const wrong = pairs.filter(([a, b]) => Math.sign(compare(entryOf(a), entryOf(b))) !== Math.sign(collator.compare(a, b)));
    assert.deepEqual(wrong.slice(0, 5), [], `${locale ?? "default"}: ${wrong.length} pairs differ`);
  }
});
