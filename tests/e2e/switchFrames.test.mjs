// The direction switch in the real window, frame by frame: a click toward English shows the new
// label, track and knob and "Loading..." in the very next frame, before the English file's work
// begins, and frames keep coming while that work runs.
import { after, before, test } from "node:test";
import assert from "node:assert/strict";
import { pageScripts, startApp } from "./harness.mjs";

const LORVAN_PLACEHOLDER = "\u1000\u103D\u1062\u103A\u1001\u103B\u102F...";
const SWITCHES = 4;

let app;
let driver;
let js, waitFor;

before(async () => {
  app = await startApp();
  driver = app.driver;
  ({ js, waitFor } = pageScripts(driver, 30000));
  await waitFor("the start page", async () => (await driver.getTitle()) === "eLorvanDictionary");
  await waitFor("the takeover", () => js("return !!self.__lorvan?.loader?.modules.has('takeover')"));
  await waitFor("the English list", () => js("return !!document.querySelector('main ul > li')"));
});

after(async () => {
  await app?.stop();
});

// Page side: from the next click on, what each animation frame shows, and how many pieces of
// text the page had decoded by then (the English file is decoded in pieces as it is read).
function watchFramesFromNextClick() {
  const { decode } = TextDecoder.prototype;
  let decoded = 0;
  TextDecoder.prototype.decode = function (...args) {
    decoded++;
    return decode.apply(this, args);
  };
  const frames = (self.__frames = []);
  const button = document.querySelector("[role=switch]");
  const state = () => {
    const view = button.closest(".container").children[2];
    return {
      checked: button.getAttribute("aria-checked"),
      track: button.className.split(" ").filter((c) => c === "bg-gray-200" || c === "bg-indigo-600"),
      knob: button.firstElementChild.className.split(" ").filter((c) => c.startsWith("translate-x-")),
      label: button.parentElement.querySelector(".font-bokor").textContent,
      view: view?.querySelector("ul > li") ? "list" : (view?.textContent ?? null),
      decoded,
    };
  };
  const watch = () =>
    requestAnimationFrame(() => {
      frames.push(state());
      if (frames.at(-1).view === "list" || frames.length > 2000) TextDecoder.prototype.decode = decode;
      else watch();
    });
  document.addEventListener("click", watch, { capture: true, once: true });
}

const OFF = { checked: "false", track: ["bg-gray-200"], knob: ["translate-x-0"], label: "English To Lorvan" };

test("a click toward English shows the switch turned and 'Loading...' in the next frame, and frames come while the file loads", async () => {
  for (let round = 0; round < SWITCHES; round++) {
    await driver.findElement({ css: "[role=switch]" }).click();
    await waitFor("the Lorvan view", () => js("return document.querySelector('main input')?.placeholder === arguments[0]", LORVAN_PLACEHOLDER));
    await js(`(${watchFramesFromNextClick})()`);
    await driver.findElement({ css: "[role=switch]" }).click();
    await waitFor("the English list", () => js("return self.__frames.at(-1)?.view === 'list'"));
    const frames = await js("return self.__frames");
    const [first] = frames;
    assert.deepEqual(first, { ...OFF, view: "Loading...", decoded: 0 }, `round ${round}: the first frame after the click`);
    // The file's work gives way: some frame is painted after its first piece and before the list.
    assert.ok(
      frames.some((frame) => frame.view === "Loading..." && frame.decoded > 0),
      `round ${round}: no frame while the file was read: ${JSON.stringify(frames.map((f) => [f.view, f.decoded]))}`,
    );
  }
});
