// The two colour schemes: the same pages in a light and in a dark window. The dark scheme takes
// the body's two colours and mends the texts that would not read on what they are drawn on; every
// text shown is measured against the background under it, and the light scheme stays as it is.
import { before, test } from "node:test";
import assert from "node:assert/strict";
import os from "node:os";
import path from "node:path";
import { Key, pageScripts, startApp } from "./harness.mjs";

const LORVAN_QUERY = "\u1000";
const WCAG_AA = 4.5;

// Every text the pages show, by what it is (the first selector that matches names a text), with
// its text colour (opacity folded into the alpha) and the colour under it, light then dark.
const TEXTS = [
  ["header title", "h2.text-4xl", ["#ffffff", "#172554"], ["#ffffff", "#172554"]],
  ["direction label", ".ml-3 > span", ["#ffffff", "#450a0a"], ["#ffffff", "#450a0a"]],
  ["credit line of the frame", ".bg-red-950 > p", ["#ffffff", "#450a0a"], ["#ffffff", "#450a0a"]],
  ["version line", ".bg-blue-950 > p", ["#ffffff", "#172554"], ["#ffffff", "#172554"]],
  ["Loading... line", "main .container > div:not([class])", ["#171717", "#ffffff"], ["#ededed", "#0a0a0a"]],
  ["typed query", "input", ["#171717", "#ffffff"], ["#171717", "#ffffff"]],
  ["placeholder", "input::placeholder", ["#9ca3af", "#ffffff"], ["#6b7280", "#ffffff"]],
  ["English clear button", "input + button:not(.text-black)", ["#171717", "#ffffff"], ["#171717", "#ffffff"]],
  ["Lorvan clear button", "input + button.text-black", ["#000000", "#ffffff"], ["#000000", "#ffffff"]],
  ["row under the pointer", "li:hover, li:hover *", ["#171717", "#f3f4f6"], ["#171717", "#f3f4f6"]],
  ["row", "li, li *", ["#171717", "#ffffff"], ["#171717", "#ffffff"]],
  ["copy button", "button.text-gray-500", ["#6b7280", "#ffffff"], ["#9ca3af", "#0a0a0a"]],
  ["card heading", "h2.text-xl", ["#171717", "#ffffff"], ["#ededed", "#0a0a0a"]],
  ["verb", "p.text-gray-600", ["#4b5563", "#ffffff"], ["#d1d5db", "#0a0a0a"]],
  ["meaning", "p.text-lg", ["#171717", "#ffffff"], ["#ededed", "#0a0a0a"]],
  ["const", "p.text-gray-500", ["#6b7280", "#ffffff"], ["#9ca3af", "#0a0a0a"]],
  ["source", "p.text-gray-800", ["#1f2937cc", "#ffffff"], ["#e5e7ebcc", "#0a0a0a"]],
  ["English text of a Lorvan card", ".mb-4 > p:not([class])", ["#171717", "#ffffff"], ["#ededed", "#0a0a0a"]],
  ["credit page line", "body > p.text-sm", ["#171717", "#ffffff"], ["#ededed", "#0a0a0a"]],
  ["not-found code", "h1", ["#000000", "#ffffff"], ["#ffffff", "#000000"]],
  ["not-found line", "h1 + div > h2", ["#000000", "#ffffff"], ["#ffffff", "#000000"]],
];
// The light scheme is kept as it is; its placeholder grey on the white field stays below the mark.
const KEPT_IN_LIGHT = ["placeholder"];

// In the page: every text shown, named by the first selector of `kinds` that matches it, with
// its colour and the colour that the elements under its first line paint there. WebKit gives no
// computed style of ::placeholder, so that colour is the one the page's sheets give it last.
const MEASURE = `
  const kinds = arguments[0];
  const rgba = (text) => {
    const [r, g, b, a = 1] = text.match(/[\\d.]+/g).map(Number);
    return { r, g, b, a };
  };
  const over = (top, under) => ({ r: top.r * top.a + under.r * (1 - top.a), g: top.g * top.a + under.g * (1 - top.a),
                                  b: top.b * top.a + under.b * (1 - top.a), a: 1 });
  const opacityOf = (el) => (el ? Number(getComputedStyle(el).opacity) * opacityOf(el.parentElement) : 1);
  const hex = ({ r, g, b, a }) => '#' + [r, g, b, ...(a < 1 ? [a * 255] : [])]
    .map((v) => Math.round(v).toString(16).padStart(2, '0')).join('');
  const luminance = ({ r, g, b }) => {
    const lin = (v) => ((v /= 255) <= 0.04045 ? v / 12.92 : ((v + 0.055) / 1.055) ** 2.4);
    return 0.2126 * lin(r) + 0.7152 * lin(g) + 0.0722 * lin(b);
  };
  const placeholderColour = (input) => {
    let colour = 'rgb(169, 169, 169)'; // the web view's own, where no sheet gives one
    const walk = (rules) => {
      for (const rule of rules) {
        if (rule.media && !matchMedia(rule.media.mediaText).matches) continue;
        if (rule.cssRules && !rule.selectorText) walk(rule.cssRules);
        const parts = (rule.selectorText ?? '').split(',').map((s) => s.trim());
        if (rule.style?.color && parts.some((s) => s.endsWith('::placeholder') && input.matches(s.slice(0, -13) || '*'))) {
          colour = rule.style.color;
        }
      }
    };
    for (const sheet of document.styleSheets) walk(sheet.cssRules);
    return colour;
  };
  const texts = [];
  // One range for every text: each live range costs a little at every later change of the page.
  const range = document.createRange();
  for (const el of document.body.querySelectorAll('*')) {
    if (['SCRIPT', 'STYLE'].includes(el.tagName)) continue;
    let rect;
    let colour = rgba(getComputedStyle(el).color);
    let kind;
    if (el.tagName === 'INPUT') {
      const box = el.getBoundingClientRect();
      const inset = parseFloat(getComputedStyle(el).paddingLeft) + 4;
      rect = { left: box.left + inset, right: box.left + inset, top: box.top, bottom: box.bottom };
      if (el.value === '') {
        colour = rgba(placeholderColour(el));
        kind = kinds.find(([, selector]) => selector.endsWith('::placeholder') && el.matches(selector.slice(0, -13)));
      }
    } else {
      const node = [...el.childNodes].find((n) => n.nodeType === Node.TEXT_NODE && n.data.trim() !== '');
      if (!node) continue;
      range.selectNodeContents(node);
      rect = range.getClientRects()[0];
    }
    if (!rect || rect.bottom < 0 || rect.top > innerHeight) continue;
    const stack = document.elementsFromPoint((rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2);
    const at = stack.indexOf(el);
    if (at < 0) continue; // scrolled away, clipped or outside the window: not shown
    let under = { r: 255, g: 255, b: 255, a: 1 };
    for (const layer of stack.slice(at).reverse()) {
      const paint = rgba(getComputedStyle(layer).backgroundColor);
      under = over({ ...paint, a: paint.a * opacityOf(layer) }, under);
    }
    colour = { ...colour, a: colour.a * opacityOf(el) };
    const seen = over(colour, under);
    const [light, dark] = [luminance(seen), luminance(under)].sort((x, y) => y - x);
    kind ??= kinds.find(([, selector]) => !selector.endsWith('::placeholder') && el.matches(selector));
    texts.push({ kind: kind?.[0] ?? el.tagName + '.' + el.className, text: (el.value || el.textContent).slice(0, 24),
                 colour: hex(colour), under: hex(under), ratio: (light + 0.05) / (dark + 0.05) });
  }
  range.detach();
  const classes = [...new Set([...document.querySelectorAll('*')].flatMap((el) => [...el.classList]))];
  return { texts, classes };`;

// Every class that the linked sheet has a rule for.
const SHEET_CLASSES = `
  const names = new Set();
  const walk = (rules) => {
    for (const rule of rules) {
      if (rule.cssRules) walk(rule.cssRules);
      for (const [, name] of (rule.selectorText ?? '').matchAll(/\\.((?:\\\\.|[\\w-])+)/g)) names.add(name.replace(/\\\\(.)/g, '$1'));
    }
  };
  for (const sheet of document.styleSheets) if (sheet.href) walk(sheet.cssRules);
  return [...names];`;

const looks = {};

// The start page in one scheme, through the states that show every text: the English view with
// its placeholder, then with a typed query, an open card and a row under the pointer; the same in
// the Lorvan view; the English view's Loading... line; then the credit and not-found pages.
async function lookOf(scheme, env) {
  const app = await startApp({ env });
  try {
    const { driver } = app;
    const { js, jsAsync, waitFor } = pageScripts(driver, 30000);
    const states = {};
    const measure = async (name) => {
      states[name] = await js(MEASURE, TEXTS);
    };
    const shot = async (name) => {
      const file = path.join(process.env.LORVAN_E2E_SHOTS ?? os.tmpdir(), `${name}-${scheme}.png`);
      console.log(`# ${name} (${scheme}): ${await app.screenshot(file)}`);
    };
    const rows = () => driver.findElements({ css: "main li" });
    const searchAndOpen = async (query) => {
      await driver.findElement({ css: "main input" }).sendKeys(query);
      await waitFor("the rows of the query", async () => (await rows()).length > 2);
      await driver.findElement({ css: "main input" }).sendKeys(Key.ENTER);
      await waitFor("the card", () => js("return !!document.querySelector('main h2')"));
      // From the box to the row, so that the pointer really moves onto a row of this list.
      const box = await driver.findElement({ css: "main input" });
      await driver.actions({ async: true }).move({ origin: box }).move({ origin: (await rows())[1] }).perform();
      await waitFor("the row under the pointer", () => js("return !!document.querySelector('main li:hover')"));
    };

    await waitFor("the takeover", () => js("return !!self.__lorvan?.loader?.modules.has('takeover')"));
    await js("return document.fonts.ready.then(() => true)");
    await waitFor("the English search box", () => js("return !!document.querySelector('main input')"));
    states.dark = await js("return matchMedia('(prefers-color-scheme: dark)').matches");
    states.sheetClasses = await js(SHEET_CLASSES);
    await measure("English, empty");
    await shot("start-page");
    await searchAndOpen("light");
    await measure("English, searched");
    await shot("start-page-english");

    await driver.findElement({ css: "[role=switch]" }).click();
    await waitFor("the Lorvan rows", async () => (await rows()).length > 2);
    await measure("Lorvan, empty");
    await searchAndOpen(LORVAN_QUERY);
    await waitFor("the switch at rest", () => js("return document.getAnimations().length === 0"));
    await measure("Lorvan, searched");
    await shot("start-page-lorvan");
    states.elements = await js(`
      const rows = [];
      for (const el of [document.documentElement, document.body, ...document.body.querySelectorAll('*')]) {
        if (el.tagName === 'SCRIPT' || (el.tagName === 'LI' && el.previousElementSibling?.previousElementSibling?.previousElementSibling)) continue;
        const s = getComputedStyle(el);
        rows.push({ el: el.tagName + '.' + el.className, background: s.backgroundColor, border: s.borderTopColor, shadow: s.boxShadow });
      }
      return rows;`);

    // The English view shows Loading... from its first drawing until its dictionary is in.
    states["English, loading"] = await jsAsync(
      `const measure = () => { ${MEASURE} };
       const view = () => document.querySelector('main .container').children[2];
       const loading = new Promise((resolve) => {
         const watch = new MutationObserver(() => {
           if (view()?.textContent === 'Loading...') { watch.disconnect(); resolve(measure()); }
         });
         watch.observe(document.querySelector('main'), { subtree: true, childList: true, characterData: true });
       });
       document.querySelector('[role=switch]').click();
       return loading;`,
      TEXTS,
    );

    const start = new URL(await driver.getCurrentUrl());
    for (const page of ["coffee", "404"]) {
      await driver.get(`${start.protocol}//${start.host}/${page}`);
      await measure(`/${page}`);
    }
    return states;
  } finally {
    await app.stop();
  }
}

before(async () => {
  looks.light = await lookOf("light", {});
  looks.dark = await lookOf("dark", { GTK_THEME: "Adwaita:dark" });
});

const textsOf = (look) => Object.entries(look).flatMap(([state, value]) => (value?.texts ?? []).map((t) => ({ state, ...t })));

test("the window follows the system's scheme", () => {
  assert.deepEqual([looks.light.dark, looks.dark.dark], [false, true]);
});

test("every text shown has the colours of its kind and reads against what it stands on", () => {
  for (const [scheme, column] of [["light", 2], ["dark", 3]]) {
    const texts = textsOf(looks[scheme]);
    for (const [kind, , [colour, under]] of TEXTS.map((row) => [row[0], row[1], row[column]])) {
      const ofKind = texts.filter((t) => t.kind === kind);
      assert.ok(ofKind.length > 0, `${scheme}: no ${kind} was shown`);
      const worst = ofKind.reduce((a, b) => (b.ratio < a.ratio ? b : a));
      console.log(`# ${scheme.padEnd(5)} ${kind.padEnd(30)} ${colour} on ${under}: ${worst.ratio.toFixed(2)}:1`);
      for (const t of ofKind) {
        assert.deepEqual([t.colour, t.under], [colour, under], `${scheme}: ${kind} "${t.text}" in ${t.state}`);
      }
      if (scheme === "dark" || !KEPT_IN_LIGHT.includes(kind)) {
        assert.ok(worst.ratio >= WCAG_AA, `${scheme}: ${kind} "${worst.text}" at ${worst.ratio.toFixed(2)}:1`);
      }
    }
    const unknown = texts.filter((t) => !TEXTS.some(([kind]) => kind === t.kind));
    assert.deepEqual(unknown, [], `${scheme}: texts of no known kind`);
  }
});

test("apart from the page, no element's background, border or shadow changes with the scheme", () => {
  const { light, dark } = looks;
  assert.equal(dark.elements.length, light.elements.length);
  light.elements.forEach((before, at) => {
    const expected = before.el.startsWith("BODY.") ? { ...before, background: "rgb(10, 10, 10)" } : before;
    assert.deepEqual(dark.elements[at], expected, `${before.el} in the dark scheme`);
  });
  assert.equal(light.elements.find((row) => row.el.startsWith("BODY.")).background, "rgb(255, 255, 255)");
});

test("the sheet has a rule only for classes that the pages carry", () => {
  const carried = new Set(
    [looks.light, looks.dark].flatMap((look) => Object.values(look).flatMap((value) => value?.classes ?? [])),
  );
  assert.ok(carried.has("translate-x-5") && carried.has("hover:bg-gray-100"), "both directions and the rows were seen");
  const ruled = looks.light.sheetClasses;
  assert.ok(ruled.includes("font-bokor") && ruled.includes("max-h-[500px]"), "the sheet's classes were read");
  assert.deepEqual(ruled.filter((name) => !carried.has(name)), []);
});
