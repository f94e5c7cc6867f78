import { test } from "node:test";
import assert from "node:assert/strict";
import { attr, find, head, siteFile, sitePage } from "./siteFiles.mjs";

// The sheet as a list of { at, selector, body } in source order; `at` names an enclosing @media.
function rules(css) {
  const found = [];
  const walk = (text, at) => {
    let i = 0;
    while (i < text.length) {
      const open = text.indexOf("{", i);
      if (open < 0) break;
      const selector = text.slice(i, open).trim();
      let depth = 1;
      let j = open + 1;
      for (; depth > 0; j += 1) depth += text[j] === "{" ? 1 : text[j] === "}" ? -1 : 0;
      const inner = text.slice(open + 1, j - 1);
      if (selector.startsWith("@media")) walk(inner, selector);
      else found.push({ at, selector, body: inner });
      i = j;
    }
  };
  walk(css.replace(/\/\*[\s\S]*?\*\//g, ""), null);
  return found;
}

const href = attr(find(head(sitePage("index.html")), (node) => attr(node, "rel") === "stylesheet"), "href");
const sheet = rules(siteFile(href).toString("utf8"));
const selects = (rule, name) => rule.selector.split(",").some((s) => new RegExp(`\\.${name}(?![\\w-])`).test(s));
const ruleOf = (name) => sheet.filter((rule) => rule.at === null && selects(rule, name));
const position = (name) => sheet.findIndex((rule) => selects(rule, name));

test("the four classes that carry no effect have no rule at all", () => {
  for (const name of ["group", "items-left", "h-100", "hover\\\\:text-green"]) {
    assert.deepEqual(sheet.filter((rule) => selects(rule, name)), [], name);
  }
});

test("the application's own rules: colour variables, body, face and display class", () => {
  const roots = sheet.filter((rule) => rule.selector === ":root");
  assert.deepEqual(
    roots.map((rule) => [rule.at, rule.body]),
    [
      [null, "--background:#fff;--foreground:#171717"],
      ["@media (prefers-color-scheme:dark)", "--background:#0a0a0a;--foreground:#ededed"],
    ],
  );
  // Beyond the two variables, the dark scheme sets text colours only, each after the rule it mends.
  const dark = sheet.filter((rule) => rule.at !== null && rule.at.includes("prefers-color-scheme"));
  assert.ok(dark.length > 1 && dark[0].selector === ":root");
  for (const rule of dark.slice(1)) {
    assert.match(rule.body, /^color:#[0-9a-f]{6}$/, rule.selector);
    for (const [, name] of rule.selector.matchAll(/\.([\w-]+)/g)) assert.ok(sheet.indexOf(rule) > position(name), rule.selector);
  }
  const body = sheet.filter((rule) => rule.selector === "body").at(-1);
  assert.equal(body.body, "color:var(--foreground);background:var(--background);font-family:Arial,Helvetica,sans-serif");
  assert.ok(sheet.indexOf(body) > position("bg-white"), "after the reset and the utilities");
  const faces = sheet.filter((rule) => rule.selector === "@font-face");
  assert.deepEqual(faces.map((rule) => rule.body), ['font-family:Bokor;src:url(/fonts/Bokor-Regular.ttf) format("truetype")']);
  assert.deepEqual(ruleOf("font-bokor").map((rule) => rule.body), ["font-family:Bokor,sans-serif"]);
  assert.deepEqual(ruleOf("antialiased").map((rule) => rule.body), ["-webkit-font-smoothing:antialiased;-moz-osx-font-smoothing:grayscale"]);
});

test("where two classes set one property, the one that must win comes later", () => {
  for (const [loser, winner] of [
    ["transition", "duration-200"],
    ["transition-colors", "duration-200"],
    ["shadow-2xl", "shadow-blue-200"],
  ]) {
    assert.ok(position(loser) >= 0 && position(winner) > position(loser), `${winner} after ${loser}`);
  }
});
