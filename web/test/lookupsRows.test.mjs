import { test } from "node:test";
import assert from "node:assert/strict";
import { placeRows } from "../src/lookups/keyedRows.js";

// Just enough of a DOM list for placing rows: children in order, and a log of
// every row that was taken out or put in.
function fakeList(names) {
  const list = { children: [], log: [] };
  const node = (name) => {
    const row = { name };
    Object.defineProperty(row, "nextSibling", {
      get: () => list.children[list.children.indexOf(row) + 1] ?? null,
    });
    return row;
  };
  Object.defineProperty(list, "firstChild", { get: () => list.children[0] ?? null });
  list.removeChild = (row) => {
    list.children.splice(list.children.indexOf(row), 1);
    list.log.push("-" + row.name);
  };
  list.insertBefore = (row, before) => {
    const at = list.children.indexOf(row);
    if (at >= 0) list.children.splice(at, 1);
    list.children.splice(before === null ? list.children.length : list.children.indexOf(before), 0, row);
    list.log.push("+" + row.name);
  };
  list.children = names.map(node);
  list.row = (name) => list.children.find((r) => r.name === name) ?? node(name);
  return list;
}

test("rows end up exactly in the wanted order, touching only what came, went or moved", () => {
  const cases = [
    { from: "abcd", to: "abcd", log: [] },
    { from: "abcd", to: "bd", log: ["-a", "-c"] },
    { from: "bd", to: "abcd", log: ["+a", "+c"] },
    { from: "abcd", to: "cab", log: ["-d", "+c"] },
    { from: "abcd", to: "dcba", log: ["+d", "+c", "+b"] },
    { from: "abcd", to: "", log: ["-a", "-b", "-c", "-d"] },
    { from: "", to: "xy", log: ["+x", "+y"] },
    { from: "abc", to: "xay", log: ["-b", "-c", "+x", "+y"] },
  ];
  for (const { from, to, log } of cases) {
    const list = fakeList([...from]);
    const rows = [...to].map(list.row);
    placeRows(list, rows);
    assert.deepEqual(list.children.map((r) => r.name).join(""), to, `${from} -> ${to}`);
    assert.ok(rows.every((row, i) => list.children[i] === row), `${from} -> ${to}: the same row objects`);
    assert.deepEqual(list.log, log, `${from} -> ${to}`);
  }
});
