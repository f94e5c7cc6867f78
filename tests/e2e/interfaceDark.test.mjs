// The dark colour scheme: the same page in a light and in a dark window; only what takes the
// body's two colours may differ.
import { before, test } from "node:test";
import assert from "node:assert/strict";
import os from "node:os";
import path from "node:path";
import { startApp } from "./harness.mjs";

const looks = {};
const LIGHT = { text: "rgb(23, 23, 23)", page: "rgb(255, 255, 255)" };
const DARK = { text: "rgb(237, 237, 237)", page: "rgb(10, 10, 10)" };

// Every element's colours on the start page with the Lorvan view shown (its box draws at once),
// with its first three rows and an open card.
async function lookOf(env) {
  const app = await startApp({ env });
  try {
    const { driver } = app;
    const js = (script) => driver.executeScript(script);
    await driver.wait(() => js("return !!self.__lorvan?.loader?.modules.has('takeover')"), 20000, "the takeover");
    await js("return document.fonts.ready.then(() => true)");
    // The English view's search box, once its dictionary is in (or its error line).
    await driver.wait(() => js("return document.querySelector('main .container').children[2].textContent !== 'Loading...'"), 30000);
    const shot = await app.screenshot(
      path.join(process.env.LORVAN_E2E_SHOTS ?? os.tmpdir(), `start-page-${env.GTK_THEME ? "dark" : "light-scheme"}.png`),
    );
    console.log(`# start page (${env.GTK_THEME ? "dark" : "light"}): ${shot}`);
    await driver.findElement({ css: "[role=switch]" }).click();
    await driver.wait(() => js("return document.querySelectorAll('main li').length > 2"), 20000, "the Lorvan rows");
    await driver.findElement({ css: "main li" }).click();
    await driver.wait(() => js("return !!document.querySelector('main h2') && document.getAnimations().length === 0"), 20000);
    const lookNow = () => js(`
      const rows = [];
      const style = (el) => getComputedStyle(el);
      for (const el of [document.documentElement, document.body, ...document.body.querySelectorAll('*')]) {
        if (el.tagName === 'SCRIPT' || (el.tagName === 'LI' && el.previousElementSibling?.previousElementSibling?.previousElementSibling)) continue;
        const s = style(el);
        rows.push({ el: el.tagName + '.' + el.className, color: s.color, background: s.backgroundColor,
                    border: s.borderTopColor, shadow: s.boxShadow });
      }
      return { dark: matchMedia('(prefers-color-scheme: dark)').matches, rows };`);
    const look = { ...(await lookNow()) };
    const start = new URL(await driver.getCurrentUrl());
    await driver.get(`${start.protocol}//${start.host}/404`);
    look.notFound = await js(`const h1 = getComputedStyle(document.querySelector('h1'));
      return [getComputedStyle(document.body).color, getComputedStyle(document.body).backgroundColor, h1.borderRightColor];`);
    return look;
  } finally {
    await app.stop();
  }
}

before(async () => {
  looks.light = await lookOf({});
  looks.dark = await lookOf({ GTK_THEME: "Adwaita:dark" });
});

test("the dark scheme changes the body's text and background colours and nothing else", async () => {
  const { light, dark } = looks;
  assert.deepEqual([light.dark, dark.dark], [false, true]);
  const bodyOf = (look) => look.rows.find((row) => row.el.startsWith("BODY."));
  assert.deepEqual([bodyOf(light).color, bodyOf(light).background], [LIGHT.text, LIGHT.page]);
  assert.deepEqual([bodyOf(dark).color, bodyOf(dark).background], [DARK.text, DARK.page]);
  assert.equal(dark.rows.length, light.rows.length);
  let inherited = 0;
  light.rows.forEach((before, at) => {
    const expected = { ...before };
    if (before.color === LIGHT.text) {
      expected.color = DARK.text;
      inherited += 1;
    }
    if (before.el.startsWith("BODY.")) expected.background = DARK.page;
    assert.deepEqual(dark.rows[at], expected, `${before.el} in the dark scheme`);
  });
  assert.ok(inherited > 5, "the page's and the view's texts take the body's colour");
  const header = light.rows.find((row) => row.el === "DIV.p-3 bg-blue-950");
  assert.equal(header.background, "rgb(23, 37, 84)");
});

test("the not-found page brings its own colours for each scheme", async () => {
  assert.deepEqual(looks.light.notFound, ["rgb(0, 0, 0)", "rgb(255, 255, 255)", "rgba(0, 0, 0, 0.3)"]);
  assert.deepEqual(looks.dark.notFound, ["rgb(255, 255, 255)", "rgb(0, 0, 0)", "rgba(255, 255, 255, 0.3)"]);
});
