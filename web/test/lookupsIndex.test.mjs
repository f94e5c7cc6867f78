import { test } from "node:test";
import assert from "node:assert/strict";
import { buildHeadwordIndex, headwordKey, loadHeadwordIndex } from "../src/lookups/headwordIndex.js";

const record = (word, meaning = "m ") => ({ word, verb: "n. ", meaning, const: "c ", source: "" });

test("a key is the word trimmed of the language's white space and lower-cased in every locale", () => {
  const cases = [
    ["Bible ", "bible"],
    ["non --  ", "non --"],
    ["tether", "tether"],
    ["\u00a0\u3000\ufeffword\u2028\t", "word"],
    ["\u200bword ", "\u200bword"], // zero-width space is not white space
    ["foo\nbar ", "foo\nbar"], // a line feed inside stays
    ["İstanbul ", "i\u0307stanbul"], // full mapping, not the Turkish one
    ["ΟΔΟΣ ", "οδος"],
    ["\u103estain ", "\u103estain"],
  ];
  for (const [word, key] of cases) assert.equal(headwordKey(word), key, JSON.stringify(word));
});

test("records group under their key in file order, keys in first-appearance order", () => {
  const chinA = record("chin ", "a ");
  const chinB = record("Chin ", "b");
  const chinC = record("chin", "c");
  const bible = record("Bible ");
  const lineFeed = record("foo\nbar ");
  const index = buildHeadwordIndex([chinA, bible, chinB, lineFeed, chinC]);
  assert.deepEqual([...index.keys()], ["chin", "bible", "foo\nbar"]);
  assert.deepEqual(index.get("chin"), [chinA, chinB, chinC]);
  // the stored objects themselves, so every value is shown as stored
  assert.equal(index.get("bible")[0], bible);
});

test("records without a word or with a blank key stay out of the index", () => {
  const kept = record("keep ");
  const index = buildHeadwordIndex([{ verb: "n. " }, { word: null }, record("   "), record("\u00a0\n"), kept]);
  assert.deepEqual([...index.entries()], [["keep", [kept]]]);
});

test("keys that an object would treat specially are ordinary keys", () => {
  const index = buildHeadwordIndex([record("__proto__ "), record("constructor "), record("hasOwnProperty")]);
  assert.deepEqual([...index.keys()], ["__proto__", "constructor", "hasownproperty"]);
  assert.equal(index.get("constructor").length, 1);
});

// A view whose setters record what they are given, in order.
function recordingView() {
  const calls = [];
  return {
    calls,
    setLoaded: (value) => calls.push(["loaded", value]),
    setErrorMessage: (value) => calls.push(["errorMessage", value]),
    setLoading: (value) => calls.push(["loading", value]),
  };
}

function recordingLog() {
  const lines = [];
  return { lines, error: (...parts) => lines.push(parts) };
}

test("a successful load stores the whole index in one step, then clears loading", async () => {
  const records = [record("Light "), record("light", "second"), record("lighten ")];
  const requested = [];
  const fetchImpl = async (path) => {
    requested.push(path);
    return new Response(JSON.stringify(records), { status: 200 });
  };
  const view = recordingView();
  const log = recordingLog();
  await loadHeadwordIndex(view, { fetch: fetchImpl, log });
  assert.deepEqual(requested, ["/cenglishtolorvan.json"]);
  assert.deepEqual(view.calls.map(([name]) => name), ["loaded", "loading"]);
  const { index, collatedKeys } = view.calls[0][1];
  assert.deepEqual(collatedKeys, ["light", "lighten"]);
  assert.deepEqual([...index.keys()], ["light", "lighten"]);
  assert.deepEqual(index.get("light").map((r) => r.meaning), ["m ", "second"]);
  assert.equal(view.calls[1][1], false);
  assert.deepEqual(log.lines, []);
});

test("every failure logs the error, shows its message and still clears loading last", async () => {
  const answer = (body, status = 200) => async () => new Response(body, { status });
  const networkError = new TypeError("Load failed");
  const cases = [
    { name: "status 404", fetchImpl: answer("[]", 404), message: "Failed to fetch dictionary data" },
    { name: "status 500", fetchImpl: answer("[]", 500), message: "Failed to fetch dictionary data" },
    { name: "status 199 is not OK", fetchImpl: async () => ({ ok: false, status: 199 }), message: "Failed to fetch dictionary data" },
    { name: "fetch rejects", fetchImpl: async () => { throw networkError; }, error: networkError },
    { name: "body is not JSON", fetchImpl: answer("[{"), kind: SyntaxError },
    { name: "JSON is not an array", fetchImpl: answer('{"word":"a"}'), kind: TypeError },
    { name: "JSON is a string", fetchImpl: answer('"abc"'), kind: TypeError },
    { name: "an element is null", fetchImpl: answer('[{"word":"a"},null]'), kind: TypeError },
    { name: "a word is not text", fetchImpl: answer('[{"word":7}]'), kind: TypeError },
    { name: "a non-error is thrown", fetchImpl: async () => { throw "offline"; }, error: "offline", message: "Failed to load dictionary" },
  ];
  for (const c of cases) {
    const view = recordingView();
    const log = recordingLog();
    await loadHeadwordIndex(view, { fetch: c.fetchImpl, log });
    assert.deepEqual(view.calls.map(([name]) => name), ["errorMessage", "loading"], c.name);
    assert.equal(view.calls[1][1], false, c.name);
    assert.equal(log.lines.length, 1, c.name);
    const [text, error] = log.lines[0];
    assert.equal(text, "Error fetching data:", c.name);
    if (c.error !== undefined) assert.equal(error, c.error, c.name);
    if (c.kind) assert.ok(error instanceof c.kind, c.name);
    const expected = c.message ?? error.message;
    assert.ok(expected.length > 0, c.name);
    assert.equal(view.calls[0][1], expected, c.name);
  }
});

test("nothing comes of a load, success or failure, before what its work waits for", async () => {
  const cases = [
    { name: "a file", fetchImpl: async () => new Response(JSON.stringify([record("a ")])), calls: ["loaded", "loading"] },
    { name: "status 404", fetchImpl: async () => new Response("[]", { status: 404 }), calls: ["errorMessage", "loading"] },
    { name: "fetch rejects", fetchImpl: async () => { throw new TypeError("Load failed"); }, calls: ["errorMessage", "loading"] },
  ];
  for (const c of cases) {
    const view = recordingView();
    let paint;
    const workAfter = new Promise((resolve) => (paint = resolve));
    let requested = 0;
    const loaded = loadHeadwordIndex(view, { fetch: (path) => (requested++, c.fetchImpl(path)), log: recordingLog(), workAfter });
    assert.equal(requested, 1, `${c.name}: the request goes out at once`);
    for (let i = 0; i < 20; i++) await new Promise((resolve) => setTimeout(resolve, 0));
    assert.deepEqual(view.calls, [], `${c.name}: before`);
    paint();
    await loaded;
    assert.deepEqual(view.calls.map(([name]) => name), c.calls, `${c.name}: after`);
  }
});
