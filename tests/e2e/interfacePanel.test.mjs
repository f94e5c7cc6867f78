// The start page in the real window: first paint, takeover, the direction switch, the look and
// the further pages.
import { after, before, test } from "node:test";
import assert from "node:assert/strict";
import os from "node:os";
import path from "node:path";
import { execFile } from "node:child_process";
import { promisify } from "node:util";
import { Key } from "selenium-webdriver";
import { pageScripts, startApp } from "./harness.mjs";

const run = promisify(execFile);
let app;
let driver;
let origin;

let js, jsAsync, waitFor;
const frames = (count) => `for (let i = 0; i < ${count}; i++) await new Promise(requestAnimationFrame);`;

async function open(pathname) {
  await driver.get(origin + pathname);
  await waitFor(`${pathname} to be taken over`, () => js("return !!self.__lorvan?.loader?.modules.has('takeover')"));
  await recordFetches();
}

// The switch and what follows it, as the panel shows them.
const panelState = () =>
  js(`const button = document.querySelector('[role=switch]');
      const container = button.closest('.container');
      return {
        checked: button.getAttribute('aria-checked'),
        state: button.getAttribute('data-lorvan-switch-state'),
        track: button.className.split(' ').filter((c) => c === 'bg-gray-200' || c === 'bg-indigo-600'),
        knob: button.firstElementChild.className.split(' ').filter((c) => c.startsWith('translate-x-')),
        label: container.querySelector('.font-bokor').textContent,
        view: container.children[2]?.querySelector('input')?.placeholder ?? container.children[2]?.textContent ?? null,
      };`);

const OFF = { checked: "false", track: ["bg-gray-200"], knob: ["translate-x-0"], label: "English To Lorvan" };
const ON = { checked: "true", track: ["bg-indigo-600"], knob: ["translate-x-5"], label: "Lorvan To English" };
const LORVAN_PLACEHOLDER = "\u1000\u103D\u1062\u103A\u1001\u103B\u102F...";

async function expectDirection(expected) {
  const state = await panelState();
  assert.deepEqual(
    { checked: state.checked, track: state.track, knob: state.knob, label: state.label },
    expected,
  );
  return state;
}

// The page's fetches from now on (the web view keeps no resource timing for the app scheme).
const recordFetches = () =>
  js(`if (!self.__fetched) { self.__fetched = []; const fetch = self.fetch;
        self.fetch = (input, init) => (self.__fetched.push(new URL(String(input), location.href).pathname), fetch(input, init)); }`);
const requests = (name) => js("return (self.__fetched ?? []).filter((p) => p === arguments[0]).length", name);

async function settleSwitch() {
  await waitFor("the switch to settle", async () => !(await panelState()).state.includes("changing"));
}

// Every test starts with the switch settled, unfocused and the pointer away from it, in the
// direction the last test left (each turn to English costs a full load of its dictionary).
// Gives back whether the switch is on.
async function reset() {
  // Two moves, so that the pointer really travels even if it was already at one of the points.
  await driver.actions({ async: true }).move({ origin: await driver.findElement({ css: "body" }), x: 0, y: -300 }).move({ x: 2, y: 2 }).perform();
  await settleSwitch();
  await js("document.activeElement?.blur()");
  return (await panelState()).checked === "true";
}

async function turnTo(on) {
  if ((await reset()) !== on) await js("document.querySelector('[role=switch]').click()");
  await settleSwitch();
  await expectDirection(on ? ON : OFF);
}

// A state attribute's text: the true flags in their fixed order.
const FLAG_ORDER = ["checked", "disabled", "hover", "focus", "active", "autofocus", "changing"];
const flagText = (...flags) => FLAG_ORDER.filter((flag) => flags.includes(flag)).join(" ");

const moreRequests = (name, count) => waitFor(`${count} requests of ${name}`, async () => (await requests(name)) === count);

before(async () => {
  app = await startApp();
  driver = app.driver;
  ({ js, jsAsync, waitFor } = pageScripts(driver, 20000));
  await waitFor("the start page", async () => (await driver.getTitle()) === "eLorvanDictionary");
  // The app scheme is not a special scheme, so URL.origin would be "null".
  const start = new URL(await driver.getCurrentUrl());
  origin = `${start.protocol}//${start.host}`;
  // A real click into the window (on the version line), as a user's first one: it gives the
  // web view the keyboard focus, without which no element matches :focus.
  const win = await app.findWindow("Lorvan Dictionary");
  await run("xdotool", ["mousemove", String(win.x + win.width / 2), String(win.y + win.height - 6), "click", "1"], {
    env: { ...process.env, DISPLAY: app.display },
  });
  await waitFor("the page to have the focus", () => js("return document.hasFocus()"));
  await waitFor("the takeover", () => js("return !!self.__lorvan?.loader?.modules.has('takeover')"));
});

after(async () => {
  await app?.stop();
});

test("the start page uses no file beyond its sheet, scripts, display face, icon and dictionaries", async () => {
  const page = await js(`
    const sheetUrls = [];
    for (const sheet of document.styleSheets)
      for (const rule of sheet.cssRules)
        for (const m of rule.cssText.matchAll(/url\\("?([^")]+)"?\\)/g)) sheetUrls.push(new URL(m[1], sheet.href).pathname);
    return {
      head: [...document.querySelectorAll('head link[rel=stylesheet], head script[src], body script[src]')].map((e) => e.href ?? e.src),
      referenced: [...document.querySelectorAll('[src], [href]')].map((e) => e.src || e.href),
      sheetUrls,
      faces: [...document.fonts].map((f) => f.family + ' ' + f.status),
      modules: [...self.__lorvan.loader.modules.keys()].sort(),
      timed: performance.getEntriesByType('resource').map((e) => e.name),
    };`);
  const icon = `${origin}/favicon.ico`;
  assert.equal(page.head.length, 7, "the sheet, five scripts in the head and the module loader");
  assert.deepEqual(page.referenced.filter((url) => !page.head.includes(url) && url !== icon), [], "nothing else is referenced, nothing was loaded on demand");
  for (const url of page.head) assert.ok(url.startsWith(`${origin}/_lorvan/static/`), url);
  assert.deepEqual(page.sheetUrls, ["/fonts/Bokor-Regular.ttf"], "the sheet names the display face only");
  assert.deepEqual(page.faces, ["Bokor loaded"], "no other face is declared or fetched");
  assert.deepEqual(page.modules, ["home", "payload", "takeover"]);
  // Where the web view does keep resource timing, it must tell the same.
  const allowed = new Set([...page.head, icon, ...["/fonts/Bokor-Regular.ttf", "/cenglishtolorvan.json"].map((p) => origin + p)]);
  for (const url of page.timed) assert.ok(allowed.has(url), url);
});

test("the first paint, without scripts, is the switch off and 'Loading...', and the takeover changes none of it", async () => {
  // A same-origin frame that may not run scripts shows exactly the pre-rendered first paint.
  const result = await jsAsync(
    `const snapshot = (doc) => {
       const view = doc.querySelector('main .container > :nth-child(3)');
       return [...doc.body.querySelectorAll('*')].filter((el) => el.tagName !== 'SCRIPT').map((el) => {
         const r = el.getBoundingClientRect();
         const style = doc.defaultView.getComputedStyle(el);
         const zone = view.contains(el) ? 'view' : el.contains(view) ? 'around' : view.compareDocumentPosition(el) & Node.DOCUMENT_POSITION_FOLLOWING ? 'after' : 'before';
         return {
           zone,
           tag: el.tagName,
           attributes: [...el.attributes].map((a) => a.name + '=' + a.value).sort().join(' '),
           text: [...el.childNodes].filter((n) => n.nodeType === 3).map((n) => JSON.stringify(n.data)).join('|'),
           look: [style.color, style.backgroundColor, style.fontFamily, style.fontSize].join(' '),
           box: [r.x, r.y, r.width, r.height].map(Math.round).join(','),
         };
       });
     };
     const frame = document.createElement('iframe');
     frame.setAttribute('sandbox', 'allow-same-origin');
     frame.style.cssText = 'position:fixed;left:0;top:0;border:0;width:' + innerWidth + 'px;height:' + innerHeight + 'px;visibility:hidden';
     const loaded = new Promise((resolve) => (frame.onload = resolve));
     frame.src = '/';
     document.documentElement.appendChild(frame);
     await loaded;
     const doc = frame.contentDocument;
     await doc.fonts.ready;
     const button = doc.querySelector('[role=switch]');
     const before = { checked: button.getAttribute('aria-checked'), view: button.closest('.container').children[2].textContent };
     button.click();
     await new Promise((resolve) => setTimeout(resolve, 100));
     const afterClick = button.getAttribute('aria-checked');
     const firstPaint = snapshot(doc);
     const live = snapshot(document);
     frame.remove();
     return { before, afterClick, firstPaint, live };`,
  );
  assert.equal(result.error, undefined, result.error);
  assert.deepEqual(result.before, { checked: "false", view: "Loading..." });
  assert.equal(result.afterClick, "false", "before the scripts the switch is a plain button");
  const zone = (rows, name) => rows.filter((row) => row.zone === name);
  assert.ok(zone(result.live, "before").length > 5, "the frame's header and the switch band are compared");
  assert.deepEqual(zone(result.live, "before"), zone(result.firstPaint, "before"));
  const liveView = zone(result.live, "view");
  if (liveView.length === 1 && liveView[0].text === '"Loading..."') {
    assert.deepEqual(result.live, result.firstPaint);
  } else {
    // The English view has already loaded: from there on the layout is the view's own doing.
    const unboxed = (rows) => [...zone(rows, "around"), ...zone(rows, "after")].map(({ box, ...row }) => row);
    assert.deepEqual(unboxed(result.live), unboxed(result.firstPaint));
  }
});

test("a click toggles the switch, and each change shows a fresh view of the other direction", async () => {
  await turnTo(false);
  await recordFetches();
  const lorvanBefore = await requests("/lorvantoenglish.json");
  await js("document.querySelector('[role=switch]').__marked = true; document.querySelector('main .container').children[2].__marked = true");
  await driver.findElement({ css: "[role=switch]" }).click();
  const on = await expectDirection(ON);
  await waitFor("the Lorvan view", async () => (await panelState()).view === LORVAN_PLACEHOLDER);
  await moreRequests("/lorvantoenglish.json", lorvanBefore + 1);
  assert.ok(on.state.split(" ").includes("checked"));
  assert.equal(await js("return document.querySelector('[role=switch]').__marked"), true, "the switch itself stays");

  // Type into the Lorvan view, then go back and forth: every view comes up empty and loads anew.
  await driver.findElement({ css: "main input" }).sendKeys("abc");
  const englishBefore = await requests("/cenglishtolorvan.json");
  await driver.findElement({ css: "[role=switch]" }).click();
  await expectDirection(OFF);
  assert.notEqual(await js("return document.querySelector('main .container').children[2].__marked"), true, "a new English view");
  await driver.findElement({ css: "[role=switch]" }).click();
  await expectDirection(ON);
  await waitFor("the Lorvan view again", async () => (await panelState()).view === LORVAN_PLACEHOLDER);
  assert.equal(await js("return document.querySelector('main input').value"), "", "nothing typed survives");
  await moreRequests("/cenglishtolorvan.json", englishBefore + 1);
  await moreRequests("/lorvantoenglish.json", lorvanBefore + 2);
});

test("the changing flag rises at a toggle and falls two frames later", async () => {
  const on = !(await reset());
  const seen = await jsAsync(`
    const button = document.querySelector('[role=switch]');
    const state = () => [button.getAttribute('data-lorvan-switch-state'), button.hasAttribute('data-changing')];
    button.click();
    await new Promise((resolve) => setTimeout(resolve, 0));
    const raised = state();
    ${frames(4)}
    return [raised, state()];`);
  const now = on ? ["checked"] : [];
  assert.deepEqual(seen, [
    [flagText(...now, "changing"), true],
    [flagText(...now), false],
  ]);
  await expectDirection(on ? ON : OFF);
});

test("Space toggles once, on release; Enter and a click on the label change nothing", async () => {
  const on = await reset();
  const button = await driver.findElement({ css: "[role=switch]" });
  await js("arguments[0].focus()", button);
  const actions = () => driver.actions({ async: true });
  const pause = () => js("return new Promise((resolve) => setTimeout(resolve, 100))");
  await actions().keyDown(Key.SPACE).perform();
  await pause();
  await expectDirection(on ? ON : OFF);
  // Held down, the key repeats; still one toggle follows, on release.
  await actions().keyDown(Key.SPACE).keyDown(Key.SPACE).keyUp(Key.SPACE).perform();
  await pause();
  await expectDirection(on ? OFF : ON);
  await settleSwitch();

  await button.sendKeys(Key.ENTER);
  await actions().keyDown(Key.ENTER).keyUp(Key.ENTER).perform();
  await pause();
  await expectDirection(on ? OFF : ON);
  await driver.findElement({ css: "main .font-bokor" }).click();
  await pause();
  await expectDirection(on ? OFF : ON);
});

test("the focus ring shows on every focus; the focus flag only for keyboard focus", async () => {
  await turnTo(true);
  const ring = () =>
    js(`const b = document.querySelector('[role=switch]');
        return { focused: document.activeElement === b, shadow: getComputedStyle(b).boxShadow,
                 flags: b.getAttribute('data-lorvan-switch-state').split(' ').filter((f) => f !== 'hover' && f !== '') };`);
  // Keyboard: from the Lorvan view's query box, one step back in the tab order is the switch.
  await waitFor("the Lorvan view", async () => (await panelState()).view === LORVAN_PLACEHOLDER);
  await js("document.querySelector('main input').focus()");
  await driver.actions({ async: true }).keyDown(Key.SHIFT).sendKeys(Key.TAB).keyUp(Key.SHIFT).perform();
  const keyboard = await ring();
  assert.equal(keyboard.focused, true);
  assert.match(keyboard.shadow, /^rgb\(255, 255, 255\) 0px 0px 0px 2px, rgb\(79, 70, 229\) 0px 0px 0px 4px/);
  assert.deepEqual(keyboard.flags, ["checked", "focus"]);
  await js("document.querySelector('[role=switch]').blur()");
  const blurred = await ring();
  assert.deepEqual(blurred.flags, ["checked"]);
  assert.doesNotMatch(blurred.shadow, /rgb\(79, 70, 229\)/);

  // Mouse: a press focuses it (released elsewhere, so it does not toggle): the ring shows too,
  // and the flag stays down.
  const button = await driver.findElement({ css: "[role=switch]" });
  await driver.actions({ async: true }).move({ origin: button }).press().move({ x: 300, y: 600 }).release().perform();
  const mouse = await ring();
  assert.equal(mouse.focused, true);
  assert.match(mouse.shadow, /rgb\(79, 70, 229\) 0px 0px 0px 4px/);
  assert.deepEqual(mouse.flags, ["checked"]);
  await expectDirection(ON);
});

test("the hover and active flags follow the pointer", async () => {
  const now = (await reset()) ? ["checked"] : [];
  const flags = () => js("return document.querySelector('[role=switch]').getAttribute('data-lorvan-switch-state')");
  const button = await driver.findElement({ css: "[role=switch]" });
  const seen = [];
  await driver.actions({ async: true }).move({ origin: button }).perform();
  seen.push(await flags());
  await driver.actions({ async: true }).press().perform();
  seen.push(await flags());
  await driver.actions({ async: true }).move({ x: 300, y: 600 }).perform();
  seen.push(await flags());
  await driver.actions({ async: true }).move({ origin: button }).perform();
  seen.push(await flags());
  await driver.actions({ async: true }).move({ x: 300, y: 600 }).release().perform();
  seen.push(await flags());
  const expected = [["hover"], ["hover", "active"], [], ["hover", "active"], []];
  assert.deepEqual(seen, expected.map((flags) => flagText(...now, ...flags)));
});

test("the look: band colours, fonts, panel container and view box widths in the 1000 px window", async () => {
  // The Lorvan view draws its box at once, so the box is measured there.
  await turnTo(true);
  await waitFor("the Lorvan view", async () => (await panelState()).view === LORVAN_PLACEHOLDER);
  await settleSwitch();
  await waitFor("the colour and slide transitions to end", () => js("return document.getAnimations().length === 0"));
  const look = await js(`
    const style = (selector) => getComputedStyle(document.querySelector(selector));
    const width = (selector) => document.querySelector(selector).getBoundingClientRect().width;
    const knob = document.querySelector('[role=switch] > span');
    const track = document.querySelector('[role=switch]');
    return {
      window: innerWidth,
      header: style('body > div > div:first-child').backgroundColor,
      title: [style('h2').fontFamily, style('h2').fontSize, style('h2').lineHeight, style('h2').color, style('h2').fontWeight, style('h2').textAlign],
      creditBand: style('main + div').backgroundColor,
      versionBand: style('main + div + div').backgroundColor,
      emptyBand: style('main .container > div:first-child').backgroundColor,
      switchBand: style('main .container > div:nth-child(2)').backgroundColor,
      label: [style('main .font-bokor').fontFamily, style('main .font-bokor').fontSize, style('main .font-bokor').color],
      body: [style('body').fontFamily, style('body').color, style('body').backgroundColor, style('body').webkitFontSmoothing],
      track: [style('[role=switch]').backgroundColor, width('[role=switch]'), track.getBoundingClientRect().height, style('[role=switch]').transitionDuration],
      knob: [knob.getBoundingClientRect().left - track.getBoundingClientRect().left, track.getBoundingClientRect().right - knob.getBoundingClientRect().right, getComputedStyle(knob).boxShadow],
      panel: width('main .container'),
      viewBox: width('main .container .container.shadow-2xl'),
      viewShadow: style('main .container .container.shadow-2xl').boxShadow,
      bokorLoaded: document.fonts.check('16px Bokor'),
    };`);
  assert.equal(look.window, 1000);
  assert.equal(look.header, "rgb(23, 37, 84)");
  assert.equal(look.versionBand, "rgb(23, 37, 84)");
  assert.equal(look.emptyBand, "rgb(23, 37, 84)");
  assert.equal(look.creditBand, "rgb(69, 10, 10)");
  assert.equal(look.switchBand, "rgb(69, 10, 10)");
  assert.deepEqual(look.title, ["Bokor, sans-serif", "36px", "40px", "rgb(255, 255, 255)", "700", "center"]);
  assert.deepEqual(look.label, ["Bokor, sans-serif", "14px", "rgb(255, 255, 255)"]);
  assert.deepEqual(look.body, ["Arial, Helvetica, sans-serif", "rgb(23, 23, 23)", "rgb(255, 255, 255)", "antialiased"]);
  assert.deepEqual(look.track, ["rgb(79, 70, 229)", 44, 24, "0.2s"]);
  assert.deepEqual(look.knob.slice(0, 2), [22, 2], "the knob sits 2 px from the right edge when on");
  assert.match(look.knob[2], /rgba\(0, 0, 0, 0\.1\) 0px 1px 3px 0px/);
  assert.equal(look.panel, 768);
  assert.equal(look.viewBox, 752);
  assert.match(look.viewShadow, /rgb\(191, 219, 254\) 0px 25px 50px -12px/);
  assert.equal(look.bokorLoaded, true);
});

test("screenshot of the start page, light scheme", async () => {
  await turnTo(false);
  await waitFor("the English view to load", async () => (await panelState()).view !== "Loading...", 30000);
  await js("return document.fonts.ready.then(() => true)");
  const file = await app.screenshot(path.join(process.env.LORVAN_E2E_SHOTS ?? os.tmpdir(), "start-page-light.png"));
  console.log(`# start page (light): ${file}`);
});

test("the switch on its own: Enter submits an enclosing form only, Space toggles an uncontrolled one, disabled does nothing", async () => {
  const on = await reset();
  // The page's own switch and library chunks, mounted into a form of the test's.
  const mounted = await jsAsync(`
    const chunk = (name) => [...document.scripts].find((s) => s.src.includes('/chunks/' + name + '-')).src;
    const { Switch } = await import(chunk('switch'));
    const { h, render } = await import(chunk('renderer'));
    const form = document.createElement('form');
    form.id = 'switch-form';
    self.__seen = { submits: 0, changes: [] };
    form.onsubmit = (event) => { event.preventDefault(); self.__seen.submits += 1; };
    document.body.appendChild(form);
    render(h('div', null,
      h(Switch, { onChange: (value) => self.__seen.changes.push(value), className: 'own' }, h('span', null)),
      h(Switch, { disabled: true, defaultChecked: true, onChange: (value) => self.__seen.changes.push('disabled ' + value), className: 'off' }),
      h(Switch, { autoFocus: true, className: 'auto' })), form);
    // The focus lands once the switches are mounted: wait for it, not for a set time.
    for (const end = performance.now() + 10000; !document.activeElement.classList.contains('auto') && performance.now() < end;)
      await new Promise(requestAnimationFrame);
    const state = (b) => [b.getAttribute('aria-checked'), b.getAttribute('data-lorvan-switch-state'), b.hasAttribute('disabled')];
    return { ids: [...form.querySelectorAll('button')].map((b) => b.id), auto: document.activeElement.className,
             states: [...form.querySelectorAll('button')].map(state) };`);
  assert.equal(mounted.error, undefined, mounted.error);
  assert.equal(new Set(mounted.ids).size, 3, `each switch has its own id: ${mounted.ids}`);
  for (const id of mounted.ids) assert.match(id, /^lorvan-switch-/);
  assert.equal(mounted.auto, "auto");
  assert.deepEqual(mounted.states.slice(0, 2), [["false", "", false], ["true", "checked disabled", true]]);
  assert.ok(mounted.states[2][1].split(" ").includes("autofocus"), mounted.states[2][1]);

  const own = await driver.findElement({ css: "#switch-form .own" });
  await js("arguments[0].focus()", own);
  await driver.actions({ async: true }).keyDown(Key.ENTER).keyUp(Key.ENTER).perform();
  await driver.actions({ async: true }).keyDown(Key.SPACE).keyUp(Key.SPACE).perform();
  await driver.findElement({ css: "#switch-form .off" }).click().catch(() => {});
  await js("document.querySelector('#switch-form .off').click()");
  await waitFor("the submit and the change", () => js("return self.__seen.submits > 0 && self.__seen.changes.length > 0"));
  const seen = await js(`const own = document.querySelector('#switch-form .own');
    const result = { ...self.__seen, own: own.getAttribute('aria-checked'), off: document.querySelector('#switch-form .off').getAttribute('aria-checked') };
    document.getElementById('switch-form').remove();
    return result;`);
  assert.deepEqual(seen, { submits: 1, changes: [true], own: "true", off: "true" });
  await expectDirection(on ? ON : OFF);
});

test("/dictionary shows the panel alone and behaves as on the start page", async () => {
  await open("/dictionary");
  const page = await js(`return { title: document.title, first: document.body.firstElementChild.className,
    bands: document.querySelectorAll('h2, main').length, text: document.body.innerText.trim() }`);
  assert.deepEqual(page.title, "eLorvanDictionary");
  assert.equal(page.first, "container mx-auto p-2");
  assert.equal(page.bands, 0, "no header, no main, no footers");
  assert.match(page.text, /^English To Lorvan/);
  const before = await requests("/lorvantoenglish.json");
  await driver.findElement({ css: "[role=switch]" }).click();
  await expectDirection(ON);
  await waitFor("the Lorvan view", async () => (await panelState()).view === LORVAN_PLACEHOLDER);
  await moreRequests("/lorvantoenglish.json", before + 1);
  await open("/dictionary/");
  await expectDirection(OFF);
});

test("/coffee shows the one credit line in the body's face and small text", async () => {
  await open("/coffee");
  const page = await js(`const p = document.body.firstElementChild; const s = getComputedStyle(p);
    return { title: document.title, count: document.body.querySelectorAll(':not(script)').length, text: p.textContent,
             face: s.fontFamily, size: s.fontSize, faces: [...document.fonts].map((f) => f.family + ' ' + f.status) }`);
  assert.deepEqual(page, {
    title: "eLorvanDictionary",
    count: 1,
    text: "Made With \u2764\uFE0F in Velthorn.",
    face: "Arial, Helvetica, sans-serif",
    size: "14px",
    faces: ["Bokor unloaded"],
  });
});

test("/404 is the not-found page with its two headings side by side in the middle", async () => {
  for (const pathname of ["/404", "/404.html"]) {
    await driver.get(origin + pathname);
    const page = await js(`const h1 = document.querySelector('h1').getBoundingClientRect(); const h2 = document.querySelector('h2').getBoundingClientRect();
      const s = getComputedStyle(document.querySelector('h1'));
      return { title: document.title, h1: document.querySelector('h1').textContent, h2: document.querySelector('h2').textContent,
               sideBySide: h1.right <= h2.left && Math.abs(h1.top - h2.top) < 1,
               middle: Math.round((h1.left + h2.right) / 2 - innerWidth / 2), height: Math.round(h1.top + h1.height / 2 - innerHeight / 2),
               border: s.borderRightWidth + ' ' + s.borderRightColor, size: s.fontSize, body: getComputedStyle(document.body).color + ' ' + getComputedStyle(document.body).backgroundColor,
               icon: document.querySelectorAll('link[rel=icon]').length }`);
    assert.deepEqual(page, {
      title: "404: This page could not be found.",
      h1: "404",
      h2: "This page could not be found.",
      sideBySide: true,
      middle: page.middle,
      height: page.height,
      border: "1px rgba(0, 0, 0, 0.3)",
      size: "24px",
      body: "rgb(0, 0, 0) rgb(255, 255, 255)",
      icon: 0,
    }, pathname);
    assert.ok(Math.abs(page.middle) <= 2 && Math.abs(page.height) <= 2, `centred: ${page.middle}, ${page.height}`);
  }
});

test("a path that names no file answers with the start page", async () => {
  await open("/no/such/page");
  const page = await js("return { title: document.title, header: document.querySelector('h2')?.textContent }");
  assert.deepEqual(page, { title: "eLorvanDictionary", header: "The Lorvan Dictionary" });
  await expectDirection(OFF);
});
