// The English dictionary's capitals in the real window, with the shipped file: rows keep
// the first record's letter case, headings are the lower-case keys, and keys that group
// spellings of several cases show all their records.
import { after, before, test } from "node:test";
import assert from "node:assert/strict";
import { Key } from "selenium-webdriver";
import { pageScripts, startApp } from "./harness.mjs";
import { readList } from "./listReader.mjs";

let app;
let driver;
let js, jsAsync, waitFor;

const COPY = " \u2398 ";
const hasCapital = (s) => /[A-Z]/.test(s);

// Query, number of rows, heading and card blocks of the English view.
const viewState = () =>
  js(`const input = document.querySelector('main input');
      const card = document.querySelector('main .mt-4');
      const row = document.querySelector('main ul > li');
      return {
        query: input?.value ?? null,
        rows: row ? Number(row.getAttribute('aria-setsize')) : 0,
        first: document.querySelector('main ul > li[aria-posinset="1"]')?.textContent ?? null,
        heading: card?.querySelector('h2').textContent ?? null,
        blocks: card ? [...card.querySelectorAll(':scope > div > div')].map((b) => [...b.querySelectorAll('p')].map((p) => p.textContent)) : [],
      };`);

async function retype(text) {
  const box = await driver.findElement({ css: "main input" });
  await box.sendKeys(Key.chord(Key.CONTROL, "a"), Key.BACK_SPACE);
  if (text !== "") await box.sendKeys(text);
}

// Opens a key's card by typing it and pressing Enter: the key equal to the query ranks first.
async function open(key) {
  await retype(key);
  await waitFor(`the rows of ${key}`, async () => (await viewState()).query === key);
  await (await driver.findElement({ css: "main input" })).sendKeys(Key.ENTER);
  await waitFor(`the card of ${key}`, async () => (await viewState()).heading === key);
  return viewState();
}

// The index as the view builds it, from the file the window serves.
const servedIndex = () =>
  jsAsync(`const records = await (await fetch('/cenglishtolorvan.json')).json();
           const index = new Map();
           for (const r of records) {
             const key = r.word.trim().toLowerCase();
             if (!index.has(key)) index.set(key, []);
             index.get(key).push(r);
           }
           return { words: records.map((r) => r.word), keys: [...index.entries()] };`);

before(async () => {
  app = await startApp();
  driver = app.driver;
  ({ js, jsAsync, waitFor } = pageScripts(driver, 30000));
  await waitFor("the English view", async () => (await viewState()).query === "");
});

after(async () => {
  await app?.stop();
});

test("111 words with capitals: 89 rows show them, and the 17 keys of several letter cases open with every record", async () => {
  const { words, keys } = await servedIndex();
  assert.equal(words.filter(hasCapital).length, 111);
  const capitalRows = keys.filter(([, records]) => hasCapital(records[0].word)).map(([, records]) => records[0].word);
  const mixed = keys.filter(([, records]) => new Set(records.map((r) => r.word)).size > new Set(records.map((r) => r.word.toLowerCase())).size);
  assert.equal(capitalRows.length, 89);
  assert.equal(mixed.length, 17);

  await waitFor("every key listed", async () => (await viewState()).rows === keys.length);
  const rows = await readList(driver);
  assert.deepEqual(rows.filter(hasCapital).sort(), capitalRows.sort());

  for (const [key, records] of mixed) {
    const state = await open(key);
    assert.equal(state.first, records[0].word, `the row of ${key} shows its first record's word`);
    assert.deepEqual(state.blocks, records.map((r) => [r.verb, r.meaning + COPY, r.const, r.source + " "]), key);
  }
});

test('"bible" shows the row "Bible " and the heading "bible"; "chin" groups three spellings', async () => {
  let state = await open("bible");
  assert.equal(state.first, "Bible ");
  assert.equal(state.heading, "bible");

  const { keys } = await servedIndex();
  const chin = new Map(keys).get("chin");
  assert.deepEqual(chin.map((r) => r.word), ["chin ", "Chin ", "chin "]);
  state = await open("chin");
  assert.equal(state.first, "chin ");
  // The printed dictionary's record first, then the glossary's "Chin" and "chin".
  assert.deepEqual(state.blocks.map((b) => b[3]), ["Angolo-Lorvan Dictionary ", " ", " "]);
  assert.deepEqual(state.blocks, chin.map((r) => [r.verb, r.meaning + COPY, r.const, r.source + " "]));
});
