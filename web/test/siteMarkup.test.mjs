import { test } from "node:test";
import assert from "node:assert/strict";
import { attr, body, elements, find, findAll, head, html, shape, siteFile, siteFiles, sitePage } from "./siteFiles.mjs";

const TRACK =
  "group relative inline-flex h-6 w-11 shrink-0 cursor-pointer rounded-full border-2 border-transparent transition-colors duration-200 ease-in-out focus:outline-none focus:ring-2 focus:ring-indigo-600 focus:ring-offset-2 bg-gray-200";
const KNOB =
  "pointer-events-none inline-block h-5 w-5 transform rounded-full bg-white shadow ring-0 transition duration-200 ease-in-out translate-x-0";
const CREDIT = "Made With \u2764\uFE0F in Velthorn.";

const PANEL = [
  "div",
  "container mx-auto p-2",
  ["div", "p-1 bg-blue-950"],
  [
    "div",
    "flex items-left space-x-4 justify-start p-4 bg-red-950",
    [
      "div",
      "flex items-center",
      ["button", TRACK, ["span", KNOB]],
      ["span", "ml-3 text-sm", ["span", "font-medium text-white font-bokor", "English To Lorvan"]],
    ],
  ],
  ["div", null, "Loading..."],
  " ",
];

const FRAME = [
  "div",
  "flex flex-col min-h-screen",
  ["div", "p-3 bg-blue-950", ["h2", "text-4xl font-bold mb-4 text-center text-white  font-bokor p-2", "The Lorvan Dictionary"]],
  ["main", "flex-grow", PANEL],
  ["div", "p-2 bg-red-950", " ", ["p", "text-white text-center font-bokor", ` ${CREDIT} `]],
  ["div", "p-1 bg-blue-950", ["p", "text-white text-center font-bokor", "Version 1.0"]],
];

const BODIES = [
  { file: "index.html", body: [FRAME] },
  { file: "dictionary.html", body: [PANEL] },
  { file: "coffee.html", body: [["p", "text-sm", CREDIT]] },
];

test("each own page's body holds exactly its frame, classes, texts and blank text nodes", () => {
  for (const { file, body: expected } of BODIES) {
    const document = sitePage(file);
    assert.equal(attr(html(document), "lang"), "en", file);
    assert.equal(attr(body(document), "class"), "antialiased", file);
    assert.deepEqual(shape(body(document)).slice(2), expected, file);
  }
});

test("the credit line keeps its heart with the variation selector", () => {
  const text = siteFile("index.html").toString("utf8");
  assert.ok(text.includes(" Made With \u2764\uFE0F in Velthorn. "));
  assert.ok(siteFile("coffee.html").toString("utf8").includes(">Made With \u2764\uFE0F in Velthorn.<"));
});

// The head as [tag, the attribute that tells its role]; scripts by the chunk their file holds.
function headShape(document) {
  return elements(head(document)).map((node) => {
    const chunk = (url) => url.match(/\/chunks\/([a-z]+)-[A-Z0-9]+\.js$/)?.[1] ?? url;
    switch (node.tagName) {
      case "meta":
        return ["meta", attr(node, "charset") ?? `${attr(node, "name")}=${attr(node, "content")}`];
      case "link":
        if (attr(node, "rel") === "stylesheet") return ["stylesheet", attr(node, "data-precedence") ? "tagged" : "untagged"];
        if (attr(node, "rel") === "modulepreload") return ["preload", chunk(attr(node, "href")), attr(node, "fetchpriority")];
        return [attr(node, "rel"), attr(node, "href"), attr(node, "type"), attr(node, "sizes")];
      case "script":
        return ["script", chunk(attr(node, "src")), attr(node, "type"), attr(node, "async")];
      case "title":
        return ["title", node.childNodes[0].value];
      default:
        return [node.tagName];
    }
  });
}

const HEAD_START = [
  ["meta", "utf-8"],
  ["meta", "viewport=width=device-width, initial-scale=1"],
  ["stylesheet", "tagged"],
  ["preload", "loader", "low"],
];
const HEAD_END = [
  ["title", "eLorvanDictionary"],
  ["meta", "description=English to Lorvan Dictionary"],
];
const ICON = ["icon", "/favicon.ico", "image/x-icon", "256x256"];
const scripts = (...names) => names.map((name) => ["script", name, "module", ""]);

test("every page's head holds its parts in order, with the page's scripts in loading order", () => {
  const pages = [
    { file: "index.html", head: [...HEAD_START, ...scripts("renderer", "client", "bootstrap", "switch", "home"), ...HEAD_END, ICON] },
    {
      file: "dictionary.html",
      head: [...HEAD_START, ...scripts("renderer", "client", "bootstrap", "switch", "dictionary"), ...HEAD_END, ICON],
    },
    { file: "coffee.html", head: [...HEAD_START, ...scripts("renderer", "client", "bootstrap", "coffee"), ...HEAD_END, ICON] },
    {
      file: "404.html",
      head: [
        ...HEAD_START,
        ...scripts("renderer", "client", "bootstrap"),
        ["meta", "robots=noindex"],
        ["title", "404: This page could not be found."],
        ...HEAD_END,
      ],
    },
  ];
  for (const page of pages) assert.deepEqual(headShape(sitePage(page.file)), page.head, page.file);
});

test("each page ends its body with the module loader and an inline payload naming its route and the build", () => {
  const bootstrap = siteFiles().find((file) => /\/chunks\/bootstrap-/.test(file));
  const builtFor = siteFile(bootstrap).toString("utf8").match(/"([0-9a-f]{20})"/)[1];
  for (const [file, route] of [["index.html", "/"], ["dictionary.html", "/dictionary"], ["coffee.html", "/coffee"], ["404.html", "/404"]]) {
    const tail = elements(body(sitePage(file))).slice(-2);
    assert.equal(tail[0].tagName, "script", file);
    assert.match(attr(tail[0], "src"), /\/chunks\/loader-[A-Z0-9]+\.js$/, file);
    assert.equal(attr(tail[0], "async"), "", file);
    const queued = [];
    new Function("self", tail[1].childNodes[0].value)({ __lorvan: queued });
    assert.deepEqual(queued, [["payload", { build: builtFor, route }]], file);
  }
});

test("the switch is pre-rendered off, as a plain button with its role, id and empty state", () => {
  for (const file of ["index.html", "dictionary.html"]) {
    const button = find(sitePage(file), (node) => node.tagName === "button");
    const attributes = Object.fromEntries(button.attrs.map((a) => [a.name, a.value]));
    assert.match(attributes.id, /^lorvan-switch-\S+$/, file);
    assert.deepEqual(
      { ...attributes, id: undefined, class: undefined },
      {
        id: undefined,
        class: undefined,
        type: "button",
        role: "switch",
        tabindex: "0",
        "aria-checked": "false",
        "data-lorvan-switch-state": "",
      },
      file,
    );
    const knob = elements(button)[0];
    assert.equal(attr(knob, "aria-hidden"), "true", file);
  }
});

test("the not-found page centres its two headings and carries its own light and dark colours", () => {
  const document = sitePage("404.html");
  assert.equal(attr(body(document), "class"), "antialiased");
  const box = elements(body(document))[0];
  assert.match(attr(box, "style"), /^font-family:system-ui,"Segoe UI",Roboto,Helvetica,Arial,sans-serif,"Apple Color Emoji","Segoe UI Emoji";height:100vh;/);
  assert.match(attr(box, "style"), /display:flex;flex-direction:column;align-items:center;justify-content:center/);
  const h1 = find(document, (node) => node.tagName === "h1");
  const h2 = find(document, (node) => node.tagName === "h2");
  assert.equal(h1.childNodes[0].value, "404");
  assert.equal(h2.childNodes[0].value, "This page could not be found.");
  assert.match(attr(h1, "style"), /margin:0 20px 0 0;padding:0 23px 0 0;font-size:24px;font-weight:500;.*line-height:49px/);
  assert.match(attr(h2, "style"), /font-size:14px;font-weight:400;line-height:49px/);
  const style = find(document, (node) => node.tagName === "style").childNodes[0].value;
  const code = attr(h1, "class");
  assert.ok(style.startsWith(`body{color:#000;background:#fff;margin:0}.${code}{border-right:1px solid rgba(0,0,0,.3)}`));
  assert.ok(style.includes(`@media (prefers-color-scheme:dark){body{color:#fff;background:#000}.${code}{border-right:1px solid rgba(255,255,255,.3)}}`));
});

test("every file of the site is used by a page or is a dictionary; scripts and the sheet carry content hashes", () => {
  const pages = ["index.html", "dictionary.html", "coffee.html", "404.html"];
  const referenced = new Set(["/index.html", "/dictionary.html", "/coffee.html", "/404.html", "/fonts/Bokor-Regular.ttf", "/fonts/Bokor-OFL.txt"]);
  for (const file of pages) {
    for (const node of findAll(sitePage(file), (n) => ["script", "link"].includes(n.tagName))) {
      const url = attr(node, "src") ?? attr(node, "href");
      if (url) referenced.add(url);
    }
  }
  for (const file of siteFiles()) {
    if (/^\/[a-z]+\.json$/.test(file)) continue;
    assert.ok(referenced.has(file), `${file} is used by no page`);
  }
  for (const url of referenced) {
    if (url.startsWith("/_lorvan/")) assert.match(url, /-[A-Z0-9]{8}\.js$|\/[0-9a-f]{16}\.css$/, url);
    siteFile(url);
  }
});
