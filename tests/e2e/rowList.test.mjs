// The list box of both lookups in the real window, where it draws only the rows near what it
// shows: keyboard scrolling after a click on a row, and a narrow window, where the list's width
// and scroll height must be those it has with every row drawn, wherever it is scrolled and
// however the window came to be narrow.
import { after, before, test } from "node:test";
import assert from "node:assert/strict";
import { Key } from "selenium-webdriver";
import { pageScripts, startApp } from "./harness.mjs";

const SEARCH = "Search...";
const LORVAN_PLACEHOLDER = "\u1000\u103D\u1062\u103A\u1001\u103B\u102F...";
const NARROW = 420;

let app;
let driver;
let js, jsAsync, waitFor;
let wideRect;

const LIST = "document.querySelector('[role=switch]').closest('.container').children[2].querySelector('ul')";

before(async () => {
  app = await startApp();
  driver = app.driver;
  ({ js, jsAsync, waitFor } = pageScripts(driver, 30000));
  await driver.manage().setTimeouts({ script: 120000 });
  await waitFor("the English list", () => listSize(SEARCH).then((size) => size > 0));
  wideRect = await driver.manage().window().getRect();
});

after(async () => {
  await app?.stop();
});

// The number of rows the list tells, once the view with that placeholder shows; else 0.
const listSize = (placeholder) =>
  js(`const view = document.querySelector('[role=switch]')?.closest('.container')?.children[2];
      if (view?.querySelector('input')?.placeholder !== arguments[0]) return 0;
      return Number(view.querySelector('ul > li')?.getAttribute('aria-setsize') ?? 0);`, placeholder);

const queryBox = () => driver.findElement({ css: "main input" });

async function retype(text, placeholder, size) {
  const box = await queryBox();
  await box.sendKeys(Key.chord(Key.CONTROL, "a"), Key.BACK_SPACE);
  if (text !== "") await box.sendKeys(text);
  await waitFor(`the rows of ${JSON.stringify(text)}`, async () => (await listSize(placeholder)) === size);
}

async function flip(placeholder) {
  await (await driver.findElement({ css: "[role=switch]" })).click();
  await waitFor(`the view of ${placeholder}`, async () => (await listSize(placeholder)) > 0);
}

// The list's scroll position once it has come to rest (keyboard scrolling may glide): the same
// over five frames in a row.
const restingTop = () =>
  jsAsync(
    `const list = ${LIST};
     let last = list.scrollTop;
     for (let same = 0; same < 5; ) {
       await new Promise(requestAnimationFrame);
       if (list.scrollTop === last) same++;
       else { same = 0; last = list.scrollTop; }
     }
     return { top: last, end: list.scrollHeight - list.clientHeight, box: list.clientHeight };`,
  );

// Presses a key and waits until the list rests where `arrived(top, before)` holds.
async function pressUntil(key, what, arrived) {
  const before = await restingTop();
  await driver.actions().sendKeys(key).perform();
  let now = before;
  await waitFor(what, async () => arrived((now = await restingTop()), before));
  return now;
}

async function keyboardScrolls(placeholder) {
  await jsAsync(`${LIST}.scrollTop = 0; await new Promise(requestAnimationFrame);`);
  await (await driver.findElement({ css: "main ul > li" })).click();
  // Far enough that the clicked row is no longer among the rows near what the box shows.
  for (let i = 0; i < 8; i++) {
    await pressUntil(Key.PAGE_DOWN, `PageDown ${i + 1} in ${placeholder}`, (now, was) => now.top >= was.top + was.box / 2);
  }
  await pressUntil(Key.END, "End", (now) => now.top === now.end);
  await pressUntil(Key.HOME, "Home", (now) => now.top === 0);
  await pressUntil(Key.END, "End again", (now) => now.top === now.end);
  await pressUntil(Key.PAGE_UP, "PageUp from the end", (now, was) => now.top <= was.top - was.box / 2);
  await pressUntil(Key.ARROW_UP, "ArrowUp", (now, was) => now.top < was.top);
  await pressUntil(Key.ARROW_DOWN, "ArrowDown", (now, was) => now.top > was.top);
}

test("after a click on a row, the keyboard scrolls the list wherever it is scrolled, in both views", async () => {
  await keyboardScrolls(SEARCH);
  await flip(LORVAN_PLACEHOLDER);
  try {
    await keyboardScrolls(LORVAN_PLACEHOLDER);
  } finally {
    await flip(SEARCH);
  }
});

// The list's width and scroll height with every row of the view's dictionary drawn, read from
// a list of the same classes put in its place for the while (rows of the empty query; their
// order changes neither).
const everyRowDrawn = (english) =>
  jsAsync(
    `const list = ${LIST};
     const all = list.cloneNode(false);
     const row = (text) => {
       const li = document.createElement('li');
       li.className = 'p-2 cursor-pointer hover:bg-gray-100';
       if (!args[0]) { li.textContent = text; return li; }
       const line = li.appendChild(document.createElement('div'));
       line.className = 'flex justify-between';
       const span = line.appendChild(document.createElement('span'));
       span.className = 'font-medium';
       span.textContent = text;
       return li;
     };
     const records = await (await fetch(args[0] ? '/cenglishtolorvan.json' : '/lorvantoenglish.json')).json();
     if (args[0]) {
       const first = new Map();
       for (const record of records) {
         const key = typeof record.word === 'string' ? record.word.trim().toLowerCase() : '';
         if (key !== '' && !first.has(key)) first.set(key, record.word);
       }
       all.append(...[...first.values()].map(row));
     } else {
       all.append(...records.map((record) => row(record.lorvan)));
     }
     list.style.display = 'none';
     list.after(all);
     const figures = { width: all.getBoundingClientRect().width, height: all.scrollHeight, rows: all.children.length };
     all.remove();
     list.style.display = '';
     await new Promise(requestAnimationFrame);
     return figures;`,
    english,
  );

// The list's width and scroll height with the box scrolled to `top`.
const listAt = (top) =>
  jsAsync(
    `const list = ${LIST};
     list.scrollTop = args[0];
     await new Promise(requestAnimationFrame);
     await new Promise(requestAnimationFrame);
     return { top: list.scrollTop, width: list.getBoundingClientRect().width, height: list.scrollHeight };`,
    top,
  );

const listWidth = () => js(`return ${LIST}.getBoundingClientRect().width`);

async function narrowWindow(width = NARROW) {
  const wide = await listWidth();
  await driver.manage().window().setRect({ width, height: wideRect.height });
  await waitFor("a narrower list", async () => (await listWidth()) < wide);
}

async function wideWindow() {
  await driver.manage().window().setRect({ width: wideRect.width, height: wideRect.height });
  await waitFor("the window's width again", () => js("return innerWidth").then((width) => width === wideRect.width));
}

async function standsAsEveryRow(english, size) {
  const expected = await everyRowDrawn(english);
  assert.equal(expected.rows, size);
  const end = expected.height;
  for (const top of [0, 4000, Math.floor(end / 6), Math.floor(end / 2), end]) {
    const at = await listAt(top);
    assert.deepEqual(
      { top: at.top, width: at.width, height: at.height },
      { top: Math.min(top, at.height - (await js(`return ${LIST}.clientHeight`))), width: expected.width, height: expected.height },
      `scrolled to ${top}`,
    );
  }
}

test(`in a ${NARROW} px window the list keeps the width and scroll height of every row drawn`, async () => {
  const english = await listSize(SEARCH);
  await narrowWindow();
  try {
    await standsAsEveryRow(true, english);
    await flip(LORVAN_PLACEHOLDER);
    await standsAsEveryRow(false, await listSize(LORVAN_PLACEHOLDER));
  } finally {
    await wideWindow();
    if ((await listSize(SEARCH)) === 0) await flip(SEARCH);
  }
});

test("rows listed after the window narrowed while nothing matched take the narrow window's heights", async () => {
  const english = await listSize(SEARCH);
  await retype("zzz", SEARCH, 0);
  await narrowWindow();
  try {
    await retype("", SEARCH, english);
    await standsAsEveryRow(true, english);
  } finally {
    await wideWindow();
  }
  await standsAsEveryRow(true, english);
});
