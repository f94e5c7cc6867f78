import { test } from "node:test";
import assert from "node:assert/strict";
import { startModuleLoader } from "../src/runtime/loader.js";

// The pieces of one page load; each order is one way the page's scripts may arrive.
const PIECES = {
  payload: ["payload", { route: "/" }],
  home: ["chunk", "home", { default: "Home" }],
  switch: ["chunk", "switch", { Switch: "Switch" }],
};

test("an entry runs once, after every module it needs has registered, whatever the order of arrival", () => {
  const orders = [
    ["entry", "payload", "switch", "home"],
    ["payload", "home", "switch", "entry"],
    ["home", "entry", "payload", "switch"],
  ];
  for (const order of orders) {
    for (const loaderAt of [0, 2, order.length]) {
      const queue = [];
      const runs = [];
      const entry = ["entry", ["payload", "home", "switch"], (...modules) => runs.push(modules)];
      order.forEach((piece, at) => {
        if (at === loaderAt) startModuleLoader(queue);
        queue.push(piece === "entry" ? entry : PIECES[piece]);
        const due = at === order.length - 1 && loaderAt < order.length;
        assert.equal(runs.length, due ? 1 : 0, `${order} loader at ${loaderAt}, after ${piece}`);
      });
      if (loaderAt === order.length) startModuleLoader(queue);
      assert.deepEqual(runs, [[{ route: "/" }, { default: "Home" }, { Switch: "Switch" }]], `${order} loader at ${loaderAt}`);
    }
  }
});

test("an entry may push further entries, and starting the loader twice keeps one registry", () => {
  const queue = [];
  const loader = startModuleLoader(queue);
  assert.equal(startModuleLoader(queue), loader);
  const taken = [];
  queue.push(["entry", ["payload"], (payload) => queue.push(["entry", [payload.chunk], (page) => taken.push(page)])]);
  queue.push(["payload", { chunk: "coffee" }]);
  assert.deepEqual(taken, []);
  queue.push(["chunk", "coffee", { default: "Coffee" }]);
  assert.deepEqual(taken, [{ default: "Coffee" }]);
});
