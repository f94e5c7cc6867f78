// Times the English lookup inside the real web view of the real binary:
//  - the shipped view's time from mount to ready (fetch, parse, index, first drawing);
//  - ranking alone, per query, for the baseline (filter + localeCompare sort on every drawing)
//    and for ours (keys collated once, one string search a query), same page, same run;
//  - per keystroke, ranking time and time until the list is drawn, for the view built with
//    each ranking.
// Prints its figures; it never fails on a figure. Run: node bench/lookups/run.mjs
// (LORVAN_BINARY as for the end-to-end tests, else build/lorvan-dictionary).
import { startApp } from "../../tests/e2e/harness.mjs";
import { bundleEntry, median } from "./benchBundle.mjs";

const QUERIES = ["", "a", "li", "lig", "light", "x"];
const ROUNDS = Number(process.env.LOOKUPS_BENCH_ROUNDS ?? 5);

// The view bundles differ only in which ranking EnglishLookup imports.
const bundle = (entry, globalName, ranking) => bundleEntry(entry, globalName, ranking && {
  filter: /headwordRanking\.js$/,
  importedFrom: (importer) => importer.endsWith("EnglishLookup.jsx"),
  replacement: ranking,
});
const ms = (value) => value.toFixed(value < 1 ? 3 : 1);
const ratio = (a, b) => (b > 0 && a / b < 1000 ? (a / b).toFixed(0) : ">1000");

// Page side: the shipped view's mount-to-ready, by turning the switch there and back.
async function productMountToReady(rounds) {
  const frame = () => new Promise(requestAnimationFrame);
  const until = async (probe) => {
    while (!probe()) await frame();
  };
  const button = document.querySelector("[role=switch]");
  const view = () => button.closest(".container").children[2];
  const times = [];
  for (let i = 0; i < rounds; i++) {
    button.click();
    await until(() => view()?.querySelector("input")?.placeholder?.startsWith("\u1000"));
    const start = performance.now();
    button.click();
    await until(() => view()?.querySelector("input")?.placeholder === "Search...");
    times.push(performance.now() - start);
  }
  return times;
}

// Page side: ranking alone, each query and each ranking timed over the same index. The page's
// clock is coarse (a millisecond), so each figure is a batch of calls divided by their number.
async function rankingAlone(queries, rounds) {
  const { buildHeadwordIndex, ours, literal } = globalThis.LookupsRanking;
  const index = buildHeadwordIndex(await (await fetch("/cenglishtolorvan.json")).json());
  const batch = (fn) => {
    let calls = 0;
    const start = performance.now();
    let now = start;
    while (now - start < 100 || calls < 3) {
      fn();
      calls++;
      now = performance.now();
    }
    return (now - start) / calls;
  };
  const collate = batch(() => ours.collateHeadwords(index));
  const order = ours.collateHeadwords(index);
  const literalOrder = literal.collateHeadwords(index);
  const figures = {};
  for (const query of queries) {
    const a = ours.rankHeadwords(order, query);
    const b = literal.rankHeadwords(literalOrder, query);
    const same = a.length === b.length && a.every((key, k) => key === b[k]);
    const times = { ours: [], literal: [] };
    for (let i = 0; i < rounds; i++) {
      times.ours.push(batch(() => ours.rankHeadwords(order, query)));
      times.literal.push(batch(() => literal.rankHeadwords(literalOrder, query)));
    }
    figures[query] = { ...times, rows: a.length, same };
  }
  return { keys: index.size, collate, figures, locale: new Intl.Collator().resolvedOptions().locale };
}

// Page side: one view mounted, then the queries typed one after another.
async function viewKeystrokes(globalName, queries) {
  const frame = () => new Promise(requestAnimationFrame);
  const afterPaint = () => new Promise((resolve) => requestAnimationFrame(() => setTimeout(resolve, 0)));
  const record = (globalThis.__lookupsBench = { collate: [], rank: [] });
  const container = document.createElement("div");
  document.body.replaceChildren(container);
  const start = performance.now();
  globalThis[globalName].mount(container);
  while (!container.querySelector("input")) await frame();
  await afterPaint();
  const ready = performance.now() - start;
  const input = container.querySelector("input");
  // Committed: the view's DOM changes are done (a mutation record arrives); drawn: the frame
  // after them has been laid out and painted.
  let committed = 0;
  const observer = new MutationObserver(() => {
    committed ||= performance.now();
  });
  observer.observe(container, { childList: true, subtree: true, characterData: true });
  const type = async (query) => {
    const ranked = record.rank.length;
    committed = 0;
    const t0 = performance.now();
    input.value = query;
    input.dispatchEvent(new Event("input", { bubbles: true }));
    await afterPaint();
    return {
      committed: (committed || performance.now()) - t0,
      drawn: performance.now() - t0,
      rank: record.rank.slice(ranked).reduce((a, b) => a + b, 0),
      rows: Number(container.querySelector("ul > li")?.getAttribute("aria-setsize") ?? 0),
    };
  };
  await type("x");
  const keystrokes = {};
  for (const query of queries) keystrokes[query] = await type(query);
  observer.disconnect();
  globalThis[globalName].unmount(container);
  return { ready, collate: record.collate.reduce((a, b) => a + b, 0), keystrokes };
}

const inPage = (driver, fn, ...args) =>
  driver.executeAsyncScript(
    `const done = arguments[arguments.length - 1];
     (${fn})(...[...arguments].slice(0, -1)).then(done, (e) => done({ error: String(e) + " " + (e && e.stack) }));`,
    ...args,
  );

const checked = (result) => {
  if (result && result.error) throw new Error(result.error);
  return result;
};

const bundles = {
  ranking: await bundle("rankingEntry.js", "LookupsRanking"),
  ours: await bundle("viewEntry.js", "LookupsViewOurs", "oursTimed.js"),
  literal: await bundle("viewEntry.js", "LookupsViewLiteral", "literalTimed.js"),
};

const app = await startApp();
try {
  const { driver } = app;
  await driver.manage().setTimeouts({ script: 600000 });
  await driver.wait(async () => (await driver.getTitle()) === "eLorvanDictionary", 30000);
  await driver.wait(() => driver.executeScript("return !!document.querySelector('main input')"), 60000);

  const product = checked(await inPage(driver, productMountToReady, ROUNDS));

  // A page without the panel, where the bench's own bundles run against the same origin.
  await driver.get(new URL("/404", await driver.getCurrentUrl()).href);
  for (const source of Object.values(bundles)) await driver.executeScript("(0, eval)(arguments[0])", source);

  const alone = checked(await inPage(driver, rankingAlone, QUERIES, ROUNDS));
  const views = { ours: [], literal: [] };
  for (let round = 0; round < ROUNDS; round++) {
    for (const name of round % 2 ? ["literal", "ours"] : ["ours", "literal"]) {
      const globalName = name === "ours" ? "LookupsViewOurs" : "LookupsViewLiteral";
      views[name].push(checked(await inPage(driver, viewKeystrokes, globalName, QUERIES)));
    }
  }

  console.log(`English lookup in the real web view (${alone.keys} keys, default locale ${alone.locale}); medians in ms`);
  console.log(`shipped view, mount to ready (fetch, parse, index, first drawing of every key): ${ms(median(product))} over ${product.length}`);
  console.log(`ours: collating the keys once per load (not part of any keystroke): ${ms(alone.collate)}`);
  console.log("");
  console.log("ranking alone      rows   literal      ours   speed-up  same result");
  let literalTotal = 0;
  let oursTotal = 0;
  for (const query of QUERIES) {
    const f = alone.figures[query];
    const lit = median(f.literal);
    const our = median(f.ours);
    literalTotal += lit;
    oursTotal += our;
    console.log(`${JSON.stringify(query).padEnd(14)} ${String(f.rows).padStart(8)} ${ms(lit).padStart(9)} ${ms(our).padStart(9)} ${ratio(lit, our).padStart(9)}x  ${f.same ? "yes" : "NO"}`);
  }
  console.log(`${"all six".padEnd(23)} ${ms(literalTotal).padStart(9)} ${ms(oursTotal).padStart(9)} ${ratio(literalTotal, oursTotal).padStart(9)}x`);
  console.log("");
  console.log("per keystroke, in the view    rank: literal   ours  committed: literal   ours  drawn: literal   ours");
  for (const query of QUERIES) {
    const pick = (name, field) => ms(median(views[name].map((v) => v.keystrokes[query][field])));
    console.log(
      `${JSON.stringify(query).padEnd(8)} ${String(views.ours[0].keystrokes[query].rows).padStart(6)} rows` +
        `${pick("literal", "rank").padStart(17)} ${pick("ours", "rank").padStart(6)}` +
        `${pick("literal", "committed").padStart(20)} ${pick("ours", "committed").padStart(6)}` +
        `${pick("literal", "drawn").padStart(16)} ${pick("ours", "drawn").padStart(6)}`,
    );
  }
  console.log("(inside the view the page's clock ticks in whole milliseconds: 0.000 means under one)");
  const ready = (name) => median(views[name].map((v) => v.ready));
  console.log(`view mount to ready: literal ${ms(ready("literal"))}, ours ${ms(ready("ours"))} (ours collates within it: ${ms(median(views.ours.map((v) => v.collate)))})`);
} finally {
  await app.stop();
}
