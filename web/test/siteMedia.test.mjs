import { test } from "node:test";
import assert from "node:assert/strict";
import { siteFile } from "./siteFiles.mjs";

test("the icon is an icon container with one 256 x 256 32-bit PNG right after its directory", () => {
  const icon = siteFile("favicon.ico");
  assert.deepEqual([icon.readUInt16LE(0), icon.readUInt16LE(2), icon.readUInt16LE(4)], [0, 1, 1]);
  // width and height 0 stand for 256; one plane, 32 bits a pixel
  assert.deepEqual([icon[6], icon[7], icon.readUInt16LE(10), icon.readUInt16LE(12)], [0, 0, 1, 32]);
  const size = icon.readUInt32LE(14);
  assert.equal(icon.readUInt32LE(18), 22);
  assert.equal(22 + size, icon.length);
  const png = icon.subarray(22);
  assert.deepEqual([...png.subarray(0, 8)], [0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a]);
  assert.equal(png.toString("latin1", 12, 16), "IHDR");
  // 256 x 256, bit depth 8, colour type 6 (RGBA), not interlaced
  assert.deepEqual([png.readUInt32BE(16), png.readUInt32BE(20), png[24], png[25], png[28]], [256, 256, 8, 6, 0]);
});

test("the display face is a TrueType file with its licence beside it", () => {
  const font = siteFile("fonts/Bokor-Regular.ttf");
  assert.equal(font.readUInt32BE(0), 0x00010000);
  const tables = new Map();
  for (let i = 0; i < font.readUInt16BE(4); i += 1) {
    const at = 12 + i * 16;
    tables.set(font.toString("latin1", at, at + 4), font.readUInt32BE(at + 8));
  }
  for (const tag of ["cmap", "glyf", "head", "name", "OS/2"]) assert.ok(tables.has(tag), tag);
  assert.equal(font.readUInt16BE(tables.get("OS/2") + 4), 400, "regular weight class");
  assert.match(siteFile("fonts/Bokor-OFL.txt").toString("utf8"), /SIL Open Font License, Version 1\.1/);
});
