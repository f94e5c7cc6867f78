// The two lookups in the real window: typing, ranked and file-order rows, cards, clearing,
// copying to the X clipboard, a dictionary that fails to load, and turning the switch.
import { after, before, test } from "node:test";
import assert from "node:assert/strict";
import { Key } from "selenium-webdriver";
import { pageScripts, startApp } from "./harness.mjs";
import { readList as readWholeList } from "./listReader.mjs";

let app;
let driver;

let js, jsAsync, waitFor;

const SEARCH = "Search...";
// What a copy button adds after the text it copies: one blank, then the button's own text.
const COPY = " \u2398 ";
const LORVAN_PLACEHOLDER = "\u1000\u103D\u1062\u103A\u1001\u103B\u102F...";

// What the view shows: its query box, how many rows its list has (as the rows tell assistive
// technology; the list draws only those in and near the box's visible part) and the open card.
const viewState = () =>
  js(`const view = document.querySelector('[role=switch]').closest('.container').children[2];
      const input = view?.querySelector('input');
      const card = view?.querySelector('.mt-4');
      const blocks = card ? [...card.querySelectorAll(':scope > div > div')] : [];
      const row = view?.querySelector('ul > li');
      return {
        text: input ? null : view?.textContent ?? null,
        placeholder: input?.placeholder ?? null,
        query: input?.value ?? null,
        clear: !!input?.parentElement.querySelector('button'),
        rows: row ? Number(row.getAttribute('aria-setsize')) : 0,
        heading: card?.querySelector('h2').textContent ?? null,
        blocks: blocks.map((b) => [...b.querySelectorAll('p')].map((p) => p.textContent)),
      };`);

// The whole list as the box shows it (listReader.mjs says what it checks).
const readList = (exact = false) => readWholeList(driver, { exact });

// Scrolls the list so that the row at that place shows, and gives the row.
async function row(position) {
  await jsAsync(
    `const list = document.querySelector('main ul');
     const place = args[0] + 1;
     const drawn = () => list.querySelector('li[aria-posinset="' + place + '"]');
     const size = Number(list.querySelector('li').getAttribute('aria-setsize'));
     list.scrollTop = (list.scrollHeight * (place - 1)) / size;
     await new Promise(requestAnimationFrame);
     for (let tries = 0; tries < 100 && !drawn(); tries++) {
       const first = Number(list.querySelector('li').getAttribute('aria-posinset'));
       list.scrollTop += (place < first ? -1 : 1) * list.clientHeight;
       await new Promise(requestAnimationFrame);
     }
     drawn().scrollIntoView({ block: 'center' });
     await new Promise(requestAnimationFrame);`,
    position,
  );
  return driver.findElement({ css: `main ul > li[aria-posinset="${position + 1}"]` });
}

const waitForView = (placeholder) =>
  waitFor(`the view with ${placeholder}`, async () => (await viewState()).placeholder === placeholder);

const queryBox = () => driver.findElement({ css: "main input" });
const clearButton = () => driver.findElement({ css: "main .relative > button" });
const flip = () => driver.findElement({ css: "[role=switch]" }).click();

// A fresh view of one direction, as each test needs it whatever the one before left: the
// page's own fetch and console again, and the view made anew by the switch (empty query, no
// card, the list at its top).
async function freshView(direction) {
  await js(`if (window.__realFetch) window.fetch = window.__realFetch;
            if (window.__realError) console.error = window.__realError;`);
  const lorvan = () => js("return document.querySelector('[role=switch]').getAttribute('aria-checked') === 'true'");
  const wanted = direction === "lorvan";
  if ((await lorvan()) === wanted) {
    await flip();
    await waitForView(wanted ? SEARCH : LORVAN_PLACEHOLDER);
  }
  await flip();
  await waitForView(wanted ? LORVAN_PLACEHOLDER : SEARCH);
}

async function retype(text) {
  const box = await queryBox();
  await box.sendKeys(Key.chord(Key.CONTROL, "a"), Key.BACK_SPACE);
  if (text !== "") await box.sendKeys(text);
}

// The English rows and keys as filtering in index order and sorting with localeCompare give
// them, worked out in the page's own runtime from the file that the view loads.
const expectedEnglish = (queries) =>
  jsAsync(
    `const records = await (await fetch('/cenglishtolorvan.json')).json();
     const index = new Map();
     for (const r of records) {
       if (r.word == null) continue;
       const key = r.word.trim().toLowerCase();
       if (!key) continue;
       if (!index.has(key)) index.set(key, []);
       index.get(key).push(r);
     }
     const rank = (query) => {
       const q = query.toLowerCase();
       return [...index.keys()].filter((k) => k.includes(q)).sort((a, b) => {
         if (a === q) return -1;
         if (b === q) return 1;
         const as = a.startsWith(q), bs = b.startsWith(q);
         if (as && !bs) return -1;
         if (bs && !as) return 1;
         return a.localeCompare(b);
       });
     };
     const most = [...index.entries()].reduce((a, b) => (b[1].length > a[1].length ? b : a));
     const ranked = {};
     for (const q of args[0]) {
       const keys = rank(q);
       ranked[q] = { keys, rows: keys.map((k) => index.get(k)[0].word) };
     }
     return { ranked, most: { key: most[0], records: most[1] } };`,
    queries,
  );

const expectedLorvan = () =>
  jsAsync(`const records = await (await fetch('/lorvantoenglish.json')).json();
           const counts = new Map();
           for (const r of records) counts.set(r.lorvan, (counts.get(r.lorvan) ?? 0) + 1);
           return { records, twice: records.find((r) => counts.get(r.lorvan) > 1 && r.english)?.lorvan ?? null };`);

async function clipboardBecomes(expected) {
  let last;
  await waitFor(`the clipboard to hold ${JSON.stringify(expected)}`, async () => (last = await app.readClipboard()) === expected, 10000)
    .catch(() => assert.equal(last, expected));
}

before(async () => {
  app = await startApp();
  driver = app.driver;
  ({ js, jsAsync, waitFor } = pageScripts(driver, 30000));
  await waitFor("the start page", async () => (await driver.getTitle()) === "eLorvanDictionary");
  await waitForView(SEARCH);
});

after(async () => {
  await app?.stop();
});

test("typed capitals show in lower case and the rows are the ranked keys' first words", async () => {
  await freshView("english");
  const queries = ["", "light", "a", "li", "light ", "x", "zzzq"];
  const { ranked } = await expectedEnglish(queries);
  assert.ok(ranked.light.keys.length > 1, "the data has more than one key with 'light'");
  assert.equal(ranked.light.keys[0], "light", "the data has the key 'light', which ranks first");
  const typed = { light: "LiGhT", a: "A" };
  for (const q of queries) {
    await retype(typed[q] ?? q);
    await waitFor(`the rows of ${JSON.stringify(q)}`, async () => {
      const state = await viewState();
      return state.query === q && state.rows === ranked[q].rows.length;
    });
    const state = await viewState();
    // The whole list, read by scrolling; for the empty query each row also stands exactly
    // where it would if every row were drawn.
    assert.deepEqual(await readList(q === ""), ranked[q].rows, JSON.stringify(q));
    assert.equal(state.clear, q !== "", "the clear button shows only for a query");
  }
  // A row is its list item, telling its place and the list's size, a line and the stored
  // word, as text.
  await retype("light");
  await waitFor("the rows of light", async () => (await viewState()).rows === ranked.light.rows.length);
  const escape = (text) => text.replace(/&/g, "&amp;").replace(/</g, "&lt;").replace(/>/g, "&gt;").replace(/\u00a0/g, "&nbsp;");
  assert.equal(
    await js("return document.querySelector('main ul > li').outerHTML"),
    `<li class="p-2 cursor-pointer hover:bg-gray-100" aria-posinset="1" aria-setsize="${ranked.light.rows.length}">` +
      `<div class="flex justify-between"><span class="font-medium">${escape(ranked.light.rows[0])}</span></div></li>`,
  );
  await retype("zzzq");
  await waitFor("no rows", async () => (await viewState()).rows === 0);
  // No match: Enter opens nothing.
  await (await queryBox()).sendKeys(Key.ENTER);
  assert.equal((await viewState()).heading, null);
});

test("Enter opens the first ranked key, a click opens its row's key, and every record is a block", async () => {
  await freshView("english");
  const { ranked, most } = await expectedEnglish(["light", "li"]);
  await retype("light");
  await (await queryBox()).sendKeys(Key.ENTER);
  await waitFor("the card", async () => (await viewState()).heading === ranked.light.keys[0]);

  await retype("li");
  await waitFor("the rows of li", async () => (await viewState()).rows === ranked.li.rows.length);
  const pick = Math.min(2, ranked.li.rows.length - 1);
  await (await row(pick)).click();
  await waitFor("the clicked key's card", async () => (await viewState()).heading === ranked.li.keys[pick]);

  assert.ok(most.records.length > 1, "the data has a key with several records");
  await retype(most.key);
  await (await queryBox()).sendKeys(Key.ENTER);
  await waitFor("the card of the key with most records", async () => (await viewState()).heading === most.key);
  const { blocks } = await viewState();
  assert.deepEqual(blocks, most.records.map((r) => [r.verb, r.meaning + COPY, r.const, r.source + " "]));
});

test("X empties the query and lists every key again, and the English card stays open", async () => {
  await freshView("english");
  const { ranked } = await expectedEnglish(["", "light"]);
  await retype("light");
  await (await queryBox()).sendKeys(Key.ENTER);
  await waitFor("the light card", async () => (await viewState()).heading === "light");
  await retype("zzzq");
  await waitFor("an empty list", async () => (await viewState()).rows === 0);
  assert.equal((await viewState()).heading, "light", "a query that no longer matches keeps the card");
  await (await clearButton()).click();
  await waitFor("every key listed", async () => (await viewState()).rows === ranked[""].rows.length);
  const state = await viewState();
  assert.equal(state.query, "");
  assert.equal(state.clear, false);
  assert.equal(state.heading, "light");
});

test("far down the list a click opens its row's key, and Enter, X and the cards still work", async () => {
  await freshView("english");
  const { ranked } = await expectedEnglish(["", "a"]);
  await retype("");
  await waitFor("every key listed", async () => (await viewState()).rows === ranked[""].rows.length);
  const last = ranked[""].keys.length - 1;
  for (const position of [last, last - 40, Math.floor(last / 2)]) {
    await (await row(position)).click();
    await waitFor(`the card of row ${position}`, async () => (await viewState()).heading === ranked[""].keys[position]);
  }
  assert.ok((await viewState()).blocks.length > 0);

  await retype("a");
  await waitFor("the rows of a", async () => (await viewState()).rows === ranked.a.rows.length);
  const deep = ranked.a.keys.length - 2;
  await (await row(deep)).click();
  await waitFor("the card of a row far down", async () => (await viewState()).heading === ranked.a.keys[deep]);
  await (await queryBox()).sendKeys(Key.ENTER);
  await waitFor("the first ranked key's card", async () => (await viewState()).heading === ranked.a.keys[0]);
  await row(deep);
  await (await clearButton()).click();
  await waitFor("every key listed again", async () => (await viewState()).rows === ranked[""].rows.length);
  assert.deepEqual(await viewState().then(({ query, heading }) => ({ query, heading })), { query: "", heading: ranked.a.keys[0] });
  // Where the box was scrolled to, it shows rows of the full list, without a blank.
  const shown = await js(
    `const list = document.querySelector('main ul');
     const top = list.getBoundingClientRect().top + list.clientTop;
     return [...list.querySelectorAll(':scope > li')].filter((li) => {
       const box = li.getBoundingClientRect();
       return box.bottom > top && box.top < top + list.clientHeight;
     }).reduce((sum, li) => sum + Math.min(li.getBoundingClientRect().bottom, top + list.clientHeight) - Math.max(li.getBoundingClientRect().top, top), 0);`,
  );
  assert.ok(Math.abs(shown - (await js("return document.querySelector('main ul').clientHeight"))) < 0.01, "rows fill the box");
});

test("a narrower window wraps other rows, and the list still stands exactly as if every row were drawn", async () => {
  await freshView("english");
  const { ranked } = await expectedEnglish(["to "]);
  const rect = await driver.manage().window().getRect();
  const width = () => js("return document.querySelector('main ul').clientWidth");
  const before = await width();
  try {
    await retype("to ");
    await waitFor("the rows of 'to '", async () => (await viewState()).rows === ranked["to "].rows.length);
    await driver.manage().window().setRect({ width: 700, height: rect.height });
    await waitFor("a narrower list", async () => (await width()) < before);
    assert.deepEqual(await readList(true), ranked["to "].rows);
  } finally {
    await driver.manage().window().setRect({ width: rect.width, height: rect.height });
    await waitFor("the list's width again", async () => (await width()) === before);
  }
  assert.deepEqual(await readList(true), ranked["to "].rows);
});

test("an English copy button puts the meaning on the clipboard exactly as stored", async () => {
  await freshView("english");
  const { most } = await expectedEnglish([]);
  await retype(most.key);
  await (await queryBox()).sendKeys(Key.ENTER);
  await waitFor("the card", async () => (await viewState()).heading === most.key);
  const buttons = await driver.findElements({ css: "main .mt-4 button" });
  assert.equal(buttons.length, most.records.length);
  for (const i of [0, buttons.length - 1]) {
    await buttons[i].click();
    await clipboardBecomes(most.records[i].meaning);
  }
});

test("the Lorvan view lists records in file order, opens, clears and copies them", async () => {
  await freshView("lorvan");
  const { records, twice } = await expectedLorvan();
  await waitFor("every record listed", async () => (await viewState()).rows === records.length);
  assert.deepEqual(await readList(true), records.map((r) => r.lorvan));
  assert.equal(
    await js("return document.querySelector('main ul > li').outerHTML"),
    `<li class="p-2 cursor-pointer hover:bg-gray-100" aria-posinset="1" aria-setsize="${records.length}">${records[0].lorvan.replace(/&/g, "&amp;").replace(/</g, "&lt;").replace(/>/g, "&gt;")}</li>`,
  );

  // Enter opens the first match; a query matching nothing keeps the card; X closes it.
  await (await queryBox()).sendKeys(Key.ENTER);
  const heading = (record) => record.lorvan + COPY;
  await waitFor("the first record's card", async () => (await viewState()).heading === heading(records[0]));
  const letter = [...records[0].lorvan][0];
  await (await queryBox()).sendKeys(letter);
  const matching = records.filter((r) => r.lorvan.toLowerCase().includes(letter));
  await waitFor("the rows of one letter", async () => (await viewState()).rows === matching.length);
  assert.deepEqual(await readList(), matching.map((r) => r.lorvan));
  assert.equal((await viewState()).query, letter);
  await (await queryBox()).sendKeys("zzzq");
  await waitFor("an empty list", async () => (await viewState()).rows === 0);
  assert.equal((await viewState()).heading, heading(records[0]));
  await (await clearButton()).click();
  await waitFor("the cleared view", async () => (await viewState()).rows === records.length);
  assert.deepEqual(await viewState().then(({ query, heading, clear }) => ({ query, heading, clear })), { query: "", heading: null, clear: false });

  // A card opened with an empty query stays while typing and closes when the box is emptied.
  const withBreak = records.findIndex((r) => r.english.includes("\n"));
  assert.ok(withBreak >= 0, "the data has a definition with a line feed");
  await (await row(withBreak)).click();
  await waitFor("the clicked card", async () => (await viewState()).heading === heading(records[withBreak]));
  assert.deepEqual((await viewState()).blocks, [[records[withBreak].english + COPY]]);
  await (await queryBox()).sendKeys("q");
  assert.equal((await viewState()).heading, heading(records[withBreak]));
  await (await queryBox()).sendKeys(Key.BACK_SPACE);
  await waitFor("the card to close", async () => (await viewState()).heading === null);

  // Both copy buttons copy exactly what is stored, line feeds and trailing blanks included.
  await (await row(withBreak)).click();
  await waitFor("the card again", async () => (await viewState()).heading === heading(records[withBreak]));
  const [headingCopy, englishCopy] = await driver.findElements({ css: "main .mt-4 button" });
  await englishCopy.click();
  await clipboardBecomes(records[withBreak].english);
  await headingCopy.click();
  await clipboardBecomes(records[withBreak].lorvan);

  // A headword given twice gives two rows, each opening its own record.
  if (twice !== null) {
    await retype(twice);
    const pair = records.filter((r) => r.lorvan.toLowerCase().includes(twice.toLowerCase()));
    await waitFor("the duplicate rows", async () => (await viewState()).rows === pair.length);
    const positions = pair.flatMap((r, i) => (r.lorvan === twice ? [i] : []));
    assert.ok(positions.length > 1);
    for (const i of positions) {
      await (await row(i)).click();
      await waitFor("that record's card", async () => (await viewState()).blocks[0]?.[0] === pair[i].english + COPY);
    }
  }
  await flip();
  await waitForView(SEARCH);
});

test("turning the switch off and on again starts each view afresh with a new load", async () => {
  await freshView("english");
  await retype("light");
  await (await queryBox()).sendKeys(Key.ENTER);
  await waitFor("the light card", async () => (await viewState()).heading === "light");
  // From here every fetch of the page is counted by path.
  await js(`const realFetch = window.__realFetch ?? (window.__realFetch = window.fetch);
            window.__fetched = [];
            window.fetch = (path, ...rest) => { window.__fetched.push(String(path)); return realFetch(path, ...rest); };`);
  const loads = (name) => js("return window.__fetched.filter((p) => p === arguments[0]).length", name);
  const englishLoads = await loads("/cenglishtolorvan.json");
  await flip();
  await waitForView(LORVAN_PLACEHOLDER);
  await (await queryBox()).sendKeys("q");
  await flip();
  await waitForView(SEARCH);
  assert.deepEqual(await viewState().then(({ query, heading }) => ({ query, heading })), { query: "", heading: null });
  assert.equal(await loads("/cenglishtolorvan.json"), englishLoads + 1);
  await flip();
  await waitForView(LORVAN_PLACEHOLDER);
  assert.equal((await viewState()).query, "", "the Lorvan query is gone too");
  assert.equal(await loads("/lorvantoenglish.json"), 2);
  await flip();
  await waitForView(SEARCH);
  await js("window.fetch = window.__realFetch;");
});

test("an English dictionary that fails to load shows the error line and logs it", async () => {
  await freshView("english");
  // The page's fetch and console are replaced before the view mounts again; the product is as shipped.
  const cases = [
    { name: "status 404", answer: "status", shown: "Error: Failed to fetch dictionary data" },
    { name: "network failure", answer: "reject", shown: "Error: Load failed" },
    { name: "not JSON", answer: "garbage", shown: null },
    { name: "not an error", answer: "throw", shown: "Error: Failed to load dictionary" },
  ];
  for (const c of cases) {
    await js(
      `const mode = arguments[0];
       const realFetch = window.__realFetch ?? (window.__realFetch = window.fetch);
       window.__logged = [];
       const realError = window.__realError ?? (window.__realError = console.error);
       console.error = (...parts) => { window.__logged.push(parts.map((p) => p instanceof Error ? 'Error object: ' + p.message : String(p))); realError(...parts); };
       window.fetch = async (path, ...rest) => {
         if (path !== '/cenglishtolorvan.json') return realFetch(path, ...rest);
         switch (mode) {
           case 'status': return new Response('[]', { status: 404 });
           case 'reject': throw new TypeError('Load failed');
           case 'garbage': return new Response('[{', { status: 200 });
           default: throw 'offline';
         }
       };`,
      c.answer,
    );
    await flip();
    await waitForView(LORVAN_PLACEHOLDER);
    await flip();
    const text = await waitFor(`the error line for ${c.name}`, async () => {
      const state = await viewState();
      return state.text?.startsWith("Error: ") ? state.text : null;
    });
    const { parseMessage, logged } = await jsAsync(
      `let parseMessage = null;
       try { await new Response('[{').json(); } catch (e) { parseMessage = e.message; }
       return { parseMessage, logged: window.__logged };`,
    );
    const shown = c.shown ?? "Error: " + parseMessage;
    assert.equal(text, shown, c.name);
    assert.equal(logged.length, 1, c.name);
    assert.equal(logged[0][0], "Error fetching data:", c.name);
    assert.equal(logged[0][1], c.answer === "throw" ? "offline" : "Error object: " + shown.slice("Error: ".length), c.name);
  }
  await js("window.fetch = window.__realFetch; console.error = window.__realError;");
  await flip();
  await waitForView(LORVAN_PLACEHOLDER);
  await flip();
  await waitForView(SEARCH);
});

test("values from the dictionary reach the page as text, never as markup", async () => {
  await freshView("english");
  const records = [
    { word: "<b>Bold</b> ", verb: "<i>n.</i> ", meaning: "<img src=x onerror=\"window.__ran=1\"> ", const: "&amp; ", source: "<u>s</u>" },
    { word: "<b>bold</b>", verb: "(n)", meaning: "<script>window.__ran=1</script>", const: " ", source: "" },
  ];
  await js(
    `window.__realFetch ??= window.fetch;
     const body = arguments[0];
     window.fetch = async (path, ...rest) => path === '/cenglishtolorvan.json' ? new Response(body) : window.__realFetch(path, ...rest);`,
    JSON.stringify(records),
  );
  await flip();
  await waitForView(LORVAN_PLACEHOLDER);
  await flip();
  await waitForView(SEARCH);
  await (await queryBox()).sendKeys(Key.ENTER);
  await waitFor("the card", async () => (await viewState()).heading === "<b>bold</b>");
  const state = await viewState();
  assert.deepEqual(await readList(), ["<b>Bold</b> "]);
  assert.deepEqual(state.blocks, records.map((r) => [r.verb, r.meaning + COPY, r.const, r.source + " "]));
  assert.deepEqual(
    await js("return [...document.querySelectorAll('main b, main i, main u, main img, main .mt-4 script')].length + ':' + (window.__ran ?? 0)"),
    "0:0",
  );
  await js("window.fetch = window.__realFetch;");
  await flip();
  await waitForView(LORVAN_PLACEHOLDER);
  await flip();
  await waitForView(SEARCH);
});
