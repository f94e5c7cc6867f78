// Times, in the real web view of the real binary, the English view's load and a burst of
// keystrokes, for the lookups as they stood at a baseline revision of web/src (the windowed list
// before it kept pressed rows, list widths and bursts in hand) and as they are now, same run:
//  - ready: from mounting the panel until the whole English list stands (every row told, the
//    scroll height that of every row) and one frame after it is painted; and, for the shipped
//    start page, from navigation start;
//  - a burst: 20 keys 8 ms apart; for each key, the time until a painted frame shows its list
//    or a later key's, and from the last key until the final list is on screen; both also with
//    the panel as narrow as in a 420 px window.
// Prints its figures; it never fails on a figure. Run: node bench/lookups/readyAndBurst.mjs
// (LORVAN_BINARY as for the end-to-end tests, else build/lorvan-dictionary; the baseline is
// LOOKUPS_BENCH_BASELINE, a revision of this repository, or "map" for the lookups as they are but
// with the list's texts kept in one Map (mapGeometry.js); the start page's "before" column needs
// LOOKUPS_BENCH_BEFORE_BINARY, a binary built from an earlier revision).
import { execFileSync } from "node:child_process";
import { mkdtempSync, rmSync } from "node:fs";
import { tmpdir } from "node:os";
import path from "node:path";
import { fileURLToPath } from "node:url";
import { binaryPath, startApp } from "../../tests/e2e/harness.mjs";
import { bundleEntry, inPage, median, topLevelStartPageReady } from "./benchBundle.mjs";

const ROUNDS = Number(process.env.LOOKUPS_BENCH_ROUNDS ?? 7);
const BASELINE = process.env.LOOKUPS_BENCH_BASELINE ?? "055172f";
// A binary built from an earlier revision, for the start page before and now.
const BEFORE_BINARY = process.env.LOOKUPS_BENCH_BEFORE_BINARY ?? null;
const BURST = ["l", "li", "lig", "ligh", "light", "ligh", "lig", "li", "l", "", "a", "", "e", "es", "e", "", "s", "st", "s", ""];
const KEY_GAP_MS = 8;
// The panel's width for the burst again, as in a narrow window.
const NARROW_PX = 420;

const here = path.dirname(fileURLToPath(import.meta.url));
const repo = path.resolve(here, "../..");
const webSrc = path.join(repo, "web", "src");

// The baseline's web/src, taken out of git into a folder of its own.
const baselineDir = mkdtempSync(path.join(tmpdir(), "lookups-baseline-"));
if (BASELINE !== "map") execFileSync("sh", ["-c", `git -C "${repo}" archive "${BASELINE}" web/src | tar -x -C "${baselineDir}"`]);
const baselineSrc = path.join(baselineDir, "web", "src");

// Every module of web/src that the baseline panel imports comes from the baseline's folder.
const fromBaseline = {
  filter: /.*/,
  importedFrom: (importer) => importer.startsWith(webSrc) || importer.startsWith(baselineSrc) || importer.endsWith("panelEntry.js"),
  resolve: (importer, target) => {
    const dir = importer.startsWith(baselineSrc) ? path.dirname(importer) : path.dirname(importer).replace(webSrc, baselineSrc);
    const wanted = path.resolve(importer.endsWith("panelEntry.js") ? here : dir, target);
    return wanted.startsWith(webSrc) ? wanted.replace(webSrc, baselineSrc) : wanted;
  },
};
const PANELS = { baseline: "LookupsPanelBefore", shipped: "LookupsPanelNow" };
const textsInOneMap = {
  filter: /listGeometry\.js$/,
  importedFrom: (importer) => importer.endsWith("visibleRows.js"),
  replacement: "mapGeometry.js",
};
const sources = {
  baseline: await bundleEntry("panelEntry.js", PANELS.baseline, BASELINE === "map" ? textsInOneMap : fromBaseline),
  shipped: await bundleEntry("panelEntry.js", PANELS.shipped, null),
};
rmSync(baselineDir, { recursive: true, force: true });

const ms = (value) => value.toFixed(1);

// Page side, shared by the probes below.
function pageHelpers() {
  const frame = () => new Promise(requestAnimationFrame);
  // A task queued from an animation frame runs once that frame has been painted.
  const afterPaint = () => new Promise((resolve) => requestAnimationFrame(() => setTimeout(resolve, 0)));
  const view = (root) => root.querySelector("[role=switch]")?.closest(".container")?.children[2] ?? null;
  // What the English list shows: how many rows it tells and its first row's text.
  const shows = (root) => {
    const row = view(root)?.querySelector("ul > li");
    return row ? `${row.getAttribute("aria-setsize")} ${row.textContent}` : "0";
  };
  // The English list stands whole: every key told, and the scroll height of every row.
  const standsWhole = (root, count) => {
    const list = view(root)?.querySelector("ul");
    const row = list?.querySelector("li");
    return !!row && Number(row.getAttribute("aria-setsize")) === count && list.scrollHeight > list.clientHeight * 10;
  };
  globalThis.__bench = { frame, afterPaint, view, shows, standsWhole };
}

// Page side, in the start page: its English list stands whole (as `standsWhole` above).
function englishListStandsWhole(document, count) {
  const row = document.querySelector("main ul > li");
  const list = row?.parentElement;
  return !!row && Number(row.getAttribute("aria-setsize")) === count && list.scrollHeight > list.clientHeight * 10;
}

// Page side: the number of English keys.
async function englishKeys() {
  const records = await (await fetch("/cenglishtolorvan.json")).json();
  return new Set(records.map((r) => r.word?.trim().toLowerCase()).filter(Boolean)).size;
}

// Page side: mount to ready, then what each query of the burst shows when typed alone, then the
// burst itself.
async function readyAndBurst(globalName, count, burst, gap, width) {
  const { frame, afterPaint, view, shows, standsWhole } = globalThis.__bench;
  const container = document.createElement("div");
  if (width) container.style.width = width + "px";
  document.body.replaceChildren(container);
  const start = performance.now();
  globalThis[globalName].mount(container);
  while (!standsWhole(container, count)) await frame();
  await afterPaint();
  const ready = performance.now() - start;
  const input = view(container).querySelector("input");
  const type = (query) => {
    input.value = query;
    input.dispatchEvent(new Event("input", { bubbles: true }));
  };
  // Each query typed on its own, to know what its list looks like.
  const expected = [];
  for (const query of burst) {
    type(query);
    await afterPaint();
    await afterPaint();
    expected.push(shows(container));
  }
  type("x");
  await afterPaint();
  await afterPaint();
  // The burst: keys `gap` ms apart; after every painted frame, what the list shows.
  const keyTimes = [];
  const painted = [];
  let typing = true;
  const watch = () =>
    requestAnimationFrame(() =>
      setTimeout(() => {
        painted.push({ at: performance.now(), shows: shows(container) });
        if (typing || painted.length < 3 || painted.at(-1).shows !== expected.at(-1)) watch();
      }, 0),
    );
  watch();
  // Keys come at a steady pace whatever the page is doing, as typed keys queue: each counts from
  // when it was due, and is given to the page as soon as the page can take it.
  const t0 = performance.now() + 1;
  for (let k = 0; k < burst.length; k++) keyTimes.push(t0 + k * gap);
  await new Promise((resolve) => {
    let k = 0;
    // One key a task, as the page gets them.
    const next = () => {
      type(burst[k++]);
      if (k < burst.length) setTimeout(next, Math.max(0, keyTimes[k] - performance.now()));
      else resolve();
    };
    setTimeout(next, 0);
  });
  typing = false;
  const deadline = performance.now() + 10000;
  while (painted.at(-1)?.shows !== expected.at(-1) && performance.now() < deadline) await frame();
  await afterPaint();
  // Key i is shown by the first frame painted after it that shows its list or a later key's.
  const latency = keyTimes.map((at, i) => {
    const seen = painted.find((p) => p.at >= at && expected.slice(i).includes(p.shows) && keyTimes.findLastIndex((t) => t <= p.at) >= i);
    return seen ? seen.at - at : NaN;
  });
  const final = painted.find((p) => p.at >= keyTimes.at(-1) && p.shows === expected.at(-1));
  globalThis[globalName].unmount(container);
  return { ready, latency, final: final ? final.at - keyTimes.at(-1) : NaN };
}

const figures = { baseline: [], shipped: [] };
const narrow = { baseline: [], shipped: [] };
const startPage = [];
const startPageBefore = [];
let count;
const app = await startApp();
try {
  const { driver } = app;
  await driver.manage().setTimeouts({ script: 600000 });
  await driver.wait(async () => (await driver.getTitle()) === "eLorvanDictionary", 30000);
  await driver.get(new URL("/404", await driver.getCurrentUrl()).href);
  await driver.executeScript(`(${pageHelpers})()`);
  for (const source of Object.values(sources)) await driver.executeScript("(0, eval)(arguments[0])", source);
  count = await inPage(driver, englishKeys);
  for (let round = 0; round < ROUNDS; round++) {
    for (const name of round % 2 ? ["baseline", "shipped"] : ["shipped", "baseline"]) {
      figures[name].push(await inPage(driver, readyAndBurst, PANELS[name], count, BURST, KEY_GAP_MS, 0));
      narrow[name].push(await inPage(driver, readyAndBurst, PANELS[name], count, BURST, KEY_GAP_MS, NARROW_PX));
    }
  }
} finally {
  await app.stop();
}

// The start page, in windows of their own that show nothing else, blocks of rounds taking turns
// with the binary of an earlier build when one is given.
async function startPageRounds(binary, into) {
  const window = await startApp({ binary });
  try {
    await window.driver.wait(async () => (await window.driver.getTitle()) === "eLorvanDictionary", 30000);
    for (let round = 0; round < ROUNDS; round++) into.push(await topLevelStartPageReady(window.driver, englishListStandsWhole, count));
  } finally {
    await window.stop();
  }
}
for (let block = 0; block < 2; block++) {
  await startPageRounds(binaryPath(), startPage);
  if (BEFORE_BINARY) await startPageRounds(BEFORE_BINARY, startPageBefore);
}

const pick = (name, fn, from = figures) => median(from[name].map(fn));
const line = (label, baseline, shipped) => console.log(`${label.padEnd(58)} ${baseline.padStart(10)} ${shipped.padStart(10)}`);
console.log(`English view and a burst of keys in the real web view (${count} keys); ${ROUNDS} rounds, medians in ms`);
line("", BASELINE, "now");
line("view ready: mount to the whole list painted", ms(pick("baseline", (f) => f.ready)), ms(pick("shipped", (f) => f.ready)));
const startPageFigure = (figure) => (startPageBefore.length ? ms(figure(startPageBefore)) : "-");
line("start page as the window's page: navigation start to the whole list painted", startPageFigure(median), ms(median(startPage)));
line("  fastest", startPageFigure((values) => Math.min(...values)), ms(Math.min(...startPage)));
if (BEFORE_BINARY) console.log(`  (the start page's first column is ${BEFORE_BINARY}, ${2 * ROUNDS} rounds each)`);
line(`burst of ${BURST.length} keys ${KEY_GAP_MS} ms apart: key to the frame that shows it`, ms(pick("baseline", (f) => median(f.latency))), ms(pick("shipped", (f) => median(f.latency))));
line("  worst key", ms(pick("baseline", (f) => Math.max(...f.latency))), ms(pick("shipped", (f) => Math.max(...f.latency))));
line("  last key to the final list on screen", ms(pick("baseline", (f) => f.final)), ms(pick("shipped", (f) => f.final)));
line(`the same burst in a panel ${NARROW_PX} px wide: key to the frame that shows it`, ms(pick("baseline", (f) => median(f.latency), narrow)), ms(pick("shipped", (f) => median(f.latency), narrow)));
line("  worst key", ms(pick("baseline", (f) => Math.max(...f.latency), narrow)), ms(pick("shipped", (f) => Math.max(...f.latency), narrow)));
line("  last key to the final list on screen", ms(pick("baseline", (f) => f.final, narrow)), ms(pick("shipped", (f) => f.final, narrow)));
line(`view ready in a panel ${NARROW_PX} px wide`, ms(pick("baseline", (f) => f.ready, narrow)), ms(pick("shipped", (f) => f.ready, narrow)));
