// Times the list drawing of both lookups inside the real web view of the real binary, for the
// rows as they were drawn before (every match a list-item row: the baseline) and as shipped
// (block rows, only those in and near the box's visible part), in the same run:
//  - English view ready: from turning the switch back to English until its first rows are
//    painted with the scroll bar sized for every row; and, for the shipped page only, from
//    navigation start of the start page;
//  - each keystroke of a typing sequence, from the edit until the updated list is painted;
//  - Lorvan view ready after the switch turns;
//  - the web process's memory just after the first few switches and after many (a fresh app
//    for each).
// Prints its figures; it never fails on a figure. Run: node bench/lookups/drawing.mjs
// (LORVAN_BINARY as for the end-to-end tests, else build/lorvan-dictionary).
import { readFileSync, readdirSync } from "node:fs";
import path from "node:path";
import { startApp } from "../../tests/e2e/harness.mjs";
import { bundleEntry, inPage, median, startPageReady } from "./benchBundle.mjs";

const ROUNDS = Number(process.env.LOOKUPS_BENCH_ROUNDS ?? 5);
const SWITCHES = Number(process.env.LOOKUPS_BENCH_SWITCHES ?? 1000);
// The baseline needs seconds a switch and grows by hundreds of MB a switch, so it makes fewer.
const BASELINE_SWITCHES = Number(process.env.LOOKUPS_BENCH_BASELINE_SWITCHES ?? 20);
// Memory is compared between the ten switches after the first few and the last ten.
const FEW_SWITCHES = 2;
const WINDOW = 10;
const IDLE_MS = 10000;
const TYPING = ["l", "li", "lig", "ligh", "light", "ligh", "lig", "li", "l", "", "a", "", "e", "es", "", "zzz", ""];

// The two panels differ only in which RowList the views import.
const bundle = (globalName, rowList) => bundleEntry("panelEntry.js", globalName, rowList && {
  filter: /\/RowList\.jsx$/,
  importedFrom: (importer) => importer.includes(path.join("web", "src", "lookups")),
  replacement: rowList,
});
const ms = (value) => value.toFixed(1);

// Page side, shared by every probe below (evaluated into the page once).
function pageHelpers() {
  const frame = () => new Promise(requestAnimationFrame);
  // A task queued from an animation frame runs once that frame has been painted.
  const afterPaint = () => new Promise((resolve) => requestAnimationFrame(() => setTimeout(resolve, 0)));
  const view = (root) => root.querySelector("[role=switch]")?.closest(".container")?.children[2] ?? null;
  // The list of the view with that placeholder, once it holds every one of `count` rows.
  const listReady = (root, placeholder, count) => {
    const shown = view(root);
    if (shown?.querySelector("input")?.placeholder !== placeholder) return false;
    const list = shown.querySelector("ul");
    const first = list?.querySelector("li");
    if (!first) return false;
    const size = first.getAttribute("aria-setsize");
    return Number(size ?? list.querySelectorAll(":scope > li").length) === count;
  };
  // Resolves once `ready()` holds, checked after every change of `root`'s tree and every frame.
  const whenReady = (root, ready) =>
    new Promise((resolve) => {
      if (ready()) return resolve();
      const observer = new MutationObserver(() => {
        if (ready()) done();
      });
      let polling = true;
      const done = () => {
        observer.disconnect();
        polling = false;
        resolve();
      };
      observer.observe(root, { childList: true, subtree: true });
      (async () => {
        while (polling) {
          await frame();
          if (polling && ready()) done();
        }
      })();
    });
  globalThis.__bench = { frame, afterPaint, view, listReady, whenReady };
}

// Page side: the file's figures that tell when a view is complete.
async function counts() {
  const english = await (await fetch("/cenglishtolorvan.json")).json();
  const keys = new Set();
  for (const record of english) {
    const key = record.word?.trim().toLowerCase();
    if (key) keys.add(key);
  }
  const lorvan = await (await fetch("/lorvantoenglish.json")).json();
  return { english: keys.size, lorvan: lorvan.length };
}

// Page side: one panel mounted; the switch turned there and back; the typing sequence.
async function panelFigures(globalName, rounds, typing, sizes) {
  const { afterPaint, view, listReady, whenReady } = globalThis.__bench;
  const container = document.createElement("div");
  document.body.replaceChildren(container);
  const english = () => listReady(container, "Search...", sizes.english);
  const lorvan = () => listReady(container, "\u1000\u103d\u1062\u103a\u1001\u103b\u102f...", sizes.lorvan);
  globalThis[globalName].mount(container);
  await whenReady(container, english);
  await afterPaint();
  const button = container.querySelector("[role=switch]");
  const turn = async (ready) => {
    const start = performance.now();
    button.click();
    await whenReady(container, ready);
    await afterPaint();
    return performance.now() - start;
  };
  const lorvanReady = [];
  const englishReady = [];
  for (let i = 0; i < rounds; i++) {
    lorvanReady.push(await turn(lorvan));
    englishReady.push(await turn(english));
  }
  // Each edit at the start of a frame: its time runs until that frame has been painted.
  const input = view(container).querySelector("input");
  const keystrokes = [];
  for (const query of typing) {
    await afterPaint();
    keystrokes.push(
      await new Promise((resolve) =>
        requestAnimationFrame(() => {
          const start = performance.now();
          input.value = query;
          input.dispatchEvent(new Event("input", { bubbles: true }));
          setTimeout(() => resolve(performance.now() - start), 0);
        }),
      ),
    );
  }
  globalThis[globalName].unmount(container);
  return { lorvanReady, englishReady, keystrokes };
}

// Page side: the switch turned `count` times, each view waited for; `mark` is called back
// (through the returned list) at the switch counts in `marks`.
async function switchMany(globalName, count, sizes) {
  const { afterPaint, listReady, whenReady } = globalThis.__bench;
  let container = document.querySelector("#bench-panel");
  if (!container) {
    container = document.createElement("div");
    container.id = "bench-panel";
    document.body.replaceChildren(container);
    globalThis[globalName].mount(container);
  }
  const button = container.querySelector("[role=switch]");
  for (let i = 0; i < count; i++) {
    const toLorvan = button.getAttribute("aria-checked") === "false";
    button.click();
    await whenReady(container, () =>
      toLorvan
        ? listReady(container, "\u1000\u103d\u1062\u103a\u1001\u103b\u102f...", sizes.lorvan)
        : listReady(container, "Search...", sizes.english),
    );
  }
  await afterPaint();
  return true;
}

// Page side: from now on every dictionary the page parses is watched, to tell how many of them
// are still held by something (a removed view must leave nothing behind).
function watchLoads() {
  const watch = { loads: 0, held: 0 };
  const collected = new FinalizationRegistry(() => watch.held--);
  const realFetch = globalThis.fetch;
  globalThis.fetch = async (...args) => {
    const response = await realFetch(...args);
    const json = response.json.bind(response);
    response.json = async () => {
      const data = await json();
      watch.loads++;
      watch.held++;
      collected.register(data[0] ?? {}, 0);
      return data;
    };
    return response;
  };
  globalThis.__loads = watch;
}

// The web process is the app's child that renders the pages; its resident memory in MB.
function webProcessMegabytes(appPid) {
  for (const entry of readdirSync("/proc")) {
    if (!/^\d+$/.test(entry)) continue;
    let status;
    try {
      status = readFileSync(`/proc/${entry}/status`, "utf8");
    } catch {
      continue;
    }
    if (/^PPid:\s+(\d+)$/m.exec(status)?.[1] === String(appPid) && /^Name:\s+WebKitWebProc/m.test(status)) {
      return Number(/^VmRSS:\s+(\d+) kB$/m.exec(status)[1]) / 1024;
    }
  }
  return NaN;
}

async function openBenchPage(bundles) {
  const app = await startApp();
  const { driver } = app;
  await driver.manage().setTimeouts({ script: 3600000 });
  await driver.wait(async () => (await driver.getTitle()) === "eLorvanDictionary", 30000);
  // A page without the panel, where the bench's own bundles run against the same origin.
  await driver.get(new URL("/404", await driver.getCurrentUrl()).href);
  await driver.executeScript(`(${pageHelpers})()`);
  for (const source of bundles) await driver.executeScript("(0, eval)(arguments[0])", source);
  return app;
}

const PANELS = { baseline: "LookupsPanelBaseline", shipped: "LookupsPanelShipped" };
const sources = {
  baseline: await bundle(PANELS.baseline, "baseline/RowList.jsx"),
  shipped: await bundle(PANELS.shipped, null),
};

// Timings: both panels in one app, taking turns.
const timings = { baseline: [], shipped: [] };
const startPage = [];
let sizes;
{
  const app = await openBenchPage(Object.values(sources));
  try {
    sizes = await inPage(app.driver, counts);
    for (let round = 0; round < ROUNDS; round++) {
      startPage.push(await inPage(app.driver, startPageReady, "listReady", "Search...", sizes.english));
      for (const name of round % 2 ? ["baseline", "shipped"] : ["shipped", "baseline"]) {
        timings[name].push(await inPage(app.driver, panelFigures, PANELS[name], 1, TYPING, sizes));
      }
    }
  } finally {
    await app.stop();
  }
}

// Memory: a fresh app for each panel, so that neither holds the other's memory. The page cannot
// ask for a garbage collection, so the resident size swings with when the last one ran: it is
// read once the page has been idle for a while after the first few switches and after the
// last, and as the median over ten switches in a row at each of those two points.
const memory = {};
const idle = () => new Promise((resolve) => setTimeout(resolve, IDLE_MS));
for (const [name, count] of [["shipped", SWITCHES], ["baseline", BASELINE_SWITCHES]]) {
  const app = await openBenchPage([sources[name]]);
  try {
    const pid = await app.pid();
    await app.driver.executeScript(`(${watchLoads})()`);
    const figures = { count, peak: 0 };
    const switching = [];
    const sample = () => {
      const size = webProcessMegabytes(pid);
      figures.peak = Math.max(figures.peak, size);
      return size;
    };
    for (let done = 0; done < count; ) {
      if (done === FEW_SWITCHES) {
        await idle();
        figures.fewIdle = sample();
      }
      const sampled = (done >= FEW_SWITCHES && done < FEW_SWITCHES + WINDOW) || done >= count - WINDOW;
      const step = sampled ? 1 : Math.min(50, count - WINDOW - done, done < FEW_SWITCHES ? FEW_SWITCHES - done : Infinity);
      await inPage(app.driver, switchMany, PANELS[name], step, sizes);
      done += step;
      const size = sample();
      if (sampled) switching.push(size);
    }
    await idle();
    figures.manyIdle = sample();
    figures.loads = await app.driver.executeScript("return globalThis.__loads");
    figures.fewSwitching = median(switching.slice(0, WINDOW));
    figures.manySwitching = median(switching.slice(-WINDOW));
    memory[name] = figures;
  } finally {
    await app.stop();
  }
}

const pick = (name, field) => timings[name].flatMap((t) => t[field]);
const line = (label, baseline, shipped) =>
  console.log(`${label.padEnd(44)} ${baseline.padStart(12)} ${shipped.padStart(12)}`);
console.log(`Lookup lists in the real web view (${sizes.english} English keys, ${sizes.lorvan} Lorvan records); ${ROUNDS} rounds, medians in ms`);
line("", "baseline", "shipped");
line("English view ready after the switch turns back", ms(median(pick("baseline", "englishReady"))), ms(median(pick("shipped", "englishReady"))));
line("English view ready from navigation start", "-", ms(median(startPage)));
line("Lorvan view ready after the switch turns", ms(median(pick("baseline", "lorvanReady"))), ms(median(pick("shipped", "lorvanReady"))));
const each = (name, i) => median(timings[name].map((t) => t.keystrokes[i]));
let previous = "";
TYPING.forEach((query, i) => {
  line(`  keystroke ${JSON.stringify(previous)} -> ${JSON.stringify(query)}`, ms(each("baseline", i)), ms(each("shipped", i)));
  previous = query;
});
const all = (name) => TYPING.map((_, i) => each(name, i));
line("keystrokes: median", ms(median(all("baseline"))), ms(median(all("shipped"))));
line("keystrokes: worst", ms(Math.max(...all("baseline"))), ms(Math.max(...all("shipped"))));
console.log("");
console.log("web process memory (MB)                       baseline      shipped");
const growth = (name, from, to) => `${((memory[name][to] / memory[name][from] - 1) * 100).toFixed(0)} %`;
const row = (label, field) => line(label, memory.baseline[field].toFixed(0), memory.shipped[field].toFixed(0));
row(`idle after the first ${FEW_SWITCHES} switches`, "fewIdle");
line(`idle after all ${memory.baseline.count} / ${memory.shipped.count} switches`, memory.baseline.manyIdle.toFixed(0), memory.shipped.manyIdle.toFixed(0));
line("growth, idle", growth("baseline", "fewIdle", "manyIdle"), growth("shipped", "fewIdle", "manyIdle"));
row(`switching: median over switches ${FEW_SWITCHES + 1} to ${FEW_SWITCHES + WINDOW}`, "fewSwitching");
row(`switching: median over the last ${WINDOW}`, "manySwitching");
line("growth, switching", growth("baseline", "fewSwitching", "manySwitching"), growth("shipped", "fewSwitching", "manySwitching"));
row("peak", "peak");
line(
  "dictionaries parsed / still held at the end",
  `${memory.baseline.loads.loads} / ${memory.baseline.loads.held}`,
  `${memory.shipped.loads.loads} / ${memory.shipped.loads.held}`,
);
