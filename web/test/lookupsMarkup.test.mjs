import { test } from "node:test";
import assert from "node:assert/strict";
import { mkdtempSync, writeFileSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { fileURLToPath, pathToFileURL } from "node:url";
import { build } from "esbuild";

// The views are JSX, so they are bundled (with one copy of preact shared by
// the renderer) before node can import them.
const webDir = fileURLToPath(new URL("..", import.meta.url));
const bundle = await build({
  stdin: {
    contents: [
      'export { EnglishLookup, EnglishSearchView } from "./src/lookups/EnglishLookup.jsx";',
      'export { LorvanLookup, LorvanSearchView } from "./src/lookups/LorvanLookup.jsx";',
      'export { renderToString } from "preact-render-to-string";',
      'export { h } from "preact";',
    ].join("\n"),
    resolveDir: webDir,
    loader: "js",
  },
  bundle: true,
  format: "esm",
  platform: "node",
  jsx: "automatic",
  jsxImportSource: "preact",
  write: false,
});
const modulePath = join(mkdtempSync(join(tmpdir(), "lookups-markup-")), "views.mjs");
writeFileSync(modulePath, bundle.outputFiles[0].text);
const views = await import(pathToFileURL(modulePath).href);
const render = (component, props = {}) => views.renderToString(views.h(component, props));
const noop = () => {};

const COPY = '<button class="ml-2 p-1 text-gray-500 rounded hover:text-green transition-colors duration-200">⎘ </button>';

test("before its data is there the English view shows only Loading... and the Lorvan view nothing", () => {
  assert.equal(render(views.EnglishLookup), "<div>Loading...</div>");
  assert.equal(render(views.LorvanLookup), "");
});

// Rows are made in the page once the list exists (the end-to-end tests look at them there).
test("the English view draws its box and card with every class, values as text", () => {
  const first = { word: "<b>Bold</b> ", verb: "n. ", meaning: "a & b ", const: "bold ", source: "Angolo-Lorvan Dictionary" };
  const second = { word: "<b>bold</b>", verb: "(n)", meaning: "<i>x</i>", const: " ", source: "" };
  const index = new Map([["<b>bold</b>", [first, second]], ["tether", [{ word: "tether", meaning: "t" }]]]);
  const html = render(views.EnglishSearchView, {
    query: "b",
    index,
    rankedKeys: ["<b>bold</b>", "tether"],
    selectedKey: "<b>bold</b>",
    onQuery: noop,
    onSelect: noop,
  });
  const block = (verb, meaning, pron, source) =>
    `<div class="mb-4"><p class="text-gray-600">${verb}</p><p class="text-lg my-2">${meaning} ${COPY}</p>` +
    `<p class="text-sm text-gray-500">${pron}</p><p class="text-gray-800 opacity-80 text-sm">${source} </p></div>`;
  const expected =
    '<div class="container mx-auto shadow-2xl shadow-blue-200 rounded-2xl flex h-100">' +
    '<div class="w-2/4  p-4  h-full "><div class="relative mb-4 ">' +
    '<input type="text" value="b" placeholder="Search..." class="p-4 border border-gray-300 rounded-full w-full"/>' +
    '<button class="absolute right-3 top-1/2 transform -translate-y-1/2">X</button></div>' +
    '<div class=" rounded-2xl"><ul class="bg-white border border-gray-300 rounded shadow-md max-h-[500px] overflow-y-auto">' +
    "</ul></div></div>" +
    '<div class="container mx-auto p-2 rounded-2xl flex h-full w-full"><div class="w-2/3 pl-2 rounded-2xl">' +
    '<div class="mt-4 p-4 border border-gray-300 rounded shadow-md"><h2 class="text-xl font-semibold mb-2">&lt;b>bold&lt;/b></h2><div>' +
    block("n. ", "a &amp; b ", "bold ", "Angolo-Lorvan Dictionary") + block("(n)", "&lt;i>x&lt;/i>", " ", "") +
    "</div></div></div></div></div>";
  assert.equal(html, expected);
});

test("the English view has no clear button for an empty query and no card before a selection", () => {
  const html = render(views.EnglishSearchView, { query: "", index: new Map(), rankedKeys: [], selectedKey: null, onQuery: noop, onSelect: noop });
  assert.ok(!html.includes("<button"));
  assert.ok(html.includes('overflow-y-auto"></ul>'));
  assert.ok(html.includes('<div class="w-2/3 pl-2 rounded-2xl"></div>'));
});

test("the Lorvan view draws its box and card with every class, values as text", () => {
  const chosen = { lorvan: "\u1000<br>", english: "a\nb & c " };
  const html = render(views.LorvanSearchView, {
    query: "\u1000",
    matches: [chosen, { lorvan: "\u1000\u102c" }],
    selectedEntry: chosen,
    onQuery: noop,
    onSelect: noop,
  });
  const expected =
    '<div class="container mx-auto shadow-2xl shadow-blue-200 rounded-2xl flex h-100">' +
    '<div class="w-2/4  p-4  h-full "><div class="relative mb-4 ">' +
    '<input type="text" value="\u1000" placeholder="\u1000\u103d\u1062\u103a\u1001\u103b\u102f..." ' +
    'class="p-4 border border-gray-300 rounded-full w-full shadow-sm focus:outline-none focus:ring-2 focus:ring-blue-500"/>' +
    '<button class="absolute right-3 top-1/2 transform -translate-y-1/2 p-2 text-black rounded-full focus:outline-none focus:ring-2 focus:ring-red-500">X</button></div>' +
    '<div class=" rounded-2xl"><ul class="bg-white border border-gray-300 rounded shadow-md max-h-[500px] overflow-y-auto">' +
    "</ul></div></div>" +
    '<div class="container mx-auto p-2 rounded-2xl flex h-full w-full"><div class="w-2/3 pl-2 rounded-2xl">' +
    '<div class="mt-4 p-4 border border-gray-300 rounded shadow-md">' +
    `<h2 class="text-xl font-semibold mb-2">\u1000&lt;br> ${COPY}</h2>` +
    `<div><div class="mb-4"><p>a\nb &amp; c  ${COPY}</p></div></div>` +
    "</div></div></div></div>";
  assert.equal(html, expected);
});
