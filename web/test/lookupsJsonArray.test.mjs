import { test } from "node:test";
import assert from "node:assert/strict";
import { readFileSync } from "node:fs";
import { givingWay, nextTask } from "../src/lookups/givingWay.js";
import { readJsonArray } from "../src/lookups/jsonArrayReader.js";

// A response whose body comes in pieces of `size` bytes (the whole body when size is 0).
function arriving(bytes, size) {
  const body = new ReadableStream({
    start(controller) {
      const step = size || bytes.length || 1;
      for (let at = 0; at < bytes.length; at += step) controller.enqueue(bytes.slice(at, at + step));
      controller.close();
    },
  });
  return new Response(body);
}

// What the reader makes of a body: every element handed on, or the value or error it gives
// instead (an array given whole counts as its elements).
async function outcome(response) {
  const elements = [];
  let batches = 0;
  try {
    const whole = await readJsonArray(response, (batch) => {
      batches++;
      elements.push(...batch);
    });
    if (whole === null) return { array: elements, batches };
    return Array.isArray(whole.value) ? { array: whole.value, batches: 0 } : { value: whole.value };
  } catch (error) {
    return { error: `${error.constructor.name}: ${error.message}` };
  }
}

async function asResponseJsonGives(bytes) {
  try {
    const value = await new Response(bytes).json();
    return Array.isArray(value) ? { array: value } : { value };
  } catch (error) {
    return { error: `${error.constructor.name}: ${error.message}` };
  }
}

const encode = (text) => new TextEncoder().encode(text);

test("any body, cut anywhere, gives what response.json() gives for it", async () => {
  const bodies = [
    // arrays
    '[{"word":"a, b","meaning":"[x] {y}"},{"word":"q\\"uo\\\\te\\\\","n":[1,[2,{"3":[]}]]}]',
    '\ufeff [ 1 , "two" , null , true , {"a" : {"b" : ["]", "}", ","]}} ] \n',
    "[]",
    " [ \n\t] ",
    '["\u1000\u103a\u1015\u103a", "😀", "\\ud83d\\ude00", "\\u005d"]',
    '[{"__proto__":{"x":1},"constructor":2}]',
    "[1e3,-0,0.5,[],{}]",
    // where one record seems to end inside a string or a nested object
    '[{"a":"x},{y"},{"b":"},"},{"c":"\\"},"}]',
    '[{"a":{"b":1},"c":2},{"d":{}},{"e":[{"f":1},{"g":2}]}]',
    '[{"a":1} ,\n {"b":2},{"c":3}\n]',
    // not arrays
    '{"word":"a"}',
    '"[1,2]"',
    "7",
    "null",
    // not JSON
    "",
    "   ",
    "[",
    "[{",
    "[1,]",
    "[,1]",
    "[1,,2]",
    "[ , ]",
    "[1 2]",
    "[{]",
    "[}",
    "[1]]",
    "[1] x",
    "[1]\u00a0",
    '["a\u0001"]',
    '["\\x"]',
    "[\"open]",
    "[1,2,3,{\"a\":1}}]",
    '[{"a":1},{"b":2},]',
    '[{"a":1},{"b":2}}]',
    '[{"a":1},{"b":"},]',
    '[{"a":1},]]',
    '[{"a":1},{}] ,',
    '{"a":1},{"b":2}]',
    "\ufeff\ufeff[]",
  ];
  for (const body of bodies) {
    const bytes = encode(body);
    const expected = await asResponseJsonGives(bytes);
    for (const size of [1, 2, 3, 5, 0]) {
      const { batches, ...got } = await outcome(arriving(bytes, size));
      const where = `${JSON.stringify(body)} in pieces of ${size || "all"}`;
      assert.deepEqual(got, expected, where);
      // An array is handed on as it comes, never read again whole.
      if (got.array?.length > 0) assert.ok(batches > 0, where);
    }
  }
});

test("bytes cut inside a character and a body without a stream read as they do whole", async () => {
  // Three-byte Myanmar letters and a four-byte emoji, cut at every byte; then a lone bad byte.
  const text = '[{"word":"\u1000\u1001\u1002 😀"},"\u1040"]';
  const bytes = encode(text);
  assert.deepEqual((await outcome(arriving(bytes, 1))).array, JSON.parse(text));
  const broken = Uint8Array.of(...encode('["a'), 0xe1, 0x80, ...encode('"]'));
  const { batches, ...read } = await outcome(arriving(broken, 1));
  assert.deepEqual(read, await asResponseJsonGives(broken));
  // A response without a readable body is read whole.
  const bare = { body: null, json: async () => [1, 2] };
  assert.deepEqual(await outcome(bare), { array: [1, 2], batches: 0 });
});

test("the shipped English file comes in many stretches and whole", async () => {
  const bytes = readFileSync(new URL("../public/cenglishtolorvan.json", import.meta.url));
  const got = await outcome(arriving(bytes, 8192));
  assert.ok(got.batches > 10, `${got.batches} stretches`);
  assert.deepEqual(got.array, JSON.parse(bytes.toString("utf8")));
});

test("a body whose pieces are all there is read giving way between them, and reads the same", async () => {
  const bytes = readFileSync(new URL("../public/cenglishtolorvan.json", import.meta.url));
  const records = JSON.parse(bytes.toString("utf8"));
  // A task queued as the first records come: with every piece there already, it runs before
  // the last ones only if the read gives way.
  let taskRan = false;
  let elementsBeforeTask = -1;
  const elements = [];
  const whole = await readJsonArray(arriving(bytes, 8192), (batch) => {
    if (elements.length === 0) nextTask().then(() => (taskRan = true));
    else if (taskRan && elementsBeforeTask < 0) elementsBeforeTask = elements.length;
    elements.push(...batch);
  }, { giveWay: givingWay({ budget: 0, frameGap: Infinity, onFrame: () => {} }) });
  assert.equal(whole, null);
  assert.deepEqual(elements, records);
  assert.ok(elementsBeforeTask > 0 && elementsBeforeTask < records.length, `the task ran after ${elementsBeforeTask} records`);
});

test("work gives way once it has held the thread its budget, and waits for a frame once none has come for a while", async () => {
  // Each step: the clock when it asks, whether a frame was painted just before it asked, and the
  // turn it is to take (null: none, "task": a task of its own, "paint": the next frame).
  const cases = [
    { budget: 8, frameGap: 1000, steps: [[0, false, null], [7.9, false, null], [8, false, "task"], [15, false, null], [16.5, false, "task"], [16.5, false, null]] },
    { budget: 0, frameGap: 1000, steps: [[0, false, "task"], [0, false, "task"]] },
    // Frames that come by themselves keep the work on tasks; a gap without one makes it wait.
    { budget: 8, frameGap: 50, steps: [[10, false, "task"], [30, true, "task"], [70, false, "task"], [85, false, "paint"], [90, false, null], [140, false, "paint"]] },
  ];
  for (const { budget, frameGap, steps } of cases) {
    let clock = 0;
    let frame = null;
    const taken = [];
    const step = givingWay({
      budget,
      frameGap,
      now: () => clock,
      task: async () => taken.push("task"),
      paint: async () => taken.push("paint"),
      onFrame: (seen) => (frame = seen),
    });
    const gave = [];
    for (const [at, painted] of steps) {
      clock = at;
      if (painted) frame?.();
      const before = taken.length;
      await step();
      gave.push([at, painted, taken.length > before ? taken.at(-1) : null]);
    }
    assert.deepEqual(gave, steps, `budget ${budget}, frame gap ${frameGap}`);
  }
});
