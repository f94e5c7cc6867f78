// Reading the built site for the markup tests: pages parsed with a standards HTML parser.
import fs from "node:fs";
import path from "node:path";
import { fileURLToPath } from "node:url";
import { parse } from "parse5";

export const siteDir = process.env.LORVAN_SITE_DIR ?? fileURLToPath(new URL("../out", import.meta.url));

export function siteFile(url) {
  const file = path.join(siteDir, ...url.split("/").filter(Boolean));
  if (!fs.existsSync(file)) throw new Error(`${file} is missing: run "npm run build" first`);
  return fs.readFileSync(file);
}

export function sitePage(file) {
  return parse(siteFile(file).toString("utf8"));
}

export function siteFiles() {
  return fs
    .readdirSync(siteDir, { recursive: true, withFileTypes: true })
    .filter((entry) => entry.isFile())
    .map((entry) => "/" + path.relative(siteDir, path.join(entry.parentPath ?? entry.path, entry.name)).split(path.sep).join("/"))
    .sort();
}

export const attr = (node, name) => node.attrs?.find((a) => a.name === name)?.value;
export const elements = (node) => (node.childNodes ?? []).filter((child) => child.tagName);

export function find(node, test) {
  if (test(node)) return node;
  for (const child of node.childNodes ?? []) {
    const found = find(child, test);
    if (found) return found;
  }
  return null;
}

export function findAll(node, test, found = []) {
  if (test(node)) found.push(node);
  for (const child of node.childNodes ?? []) findAll(child, test, found);
  return found;
}

export const html = (document) => elements(document).find((node) => node.tagName === "html");
export const head = (document) => elements(html(document)).find((node) => node.tagName === "head");
export const body = (document) => elements(html(document)).find((node) => node.tagName === "body");

// An element as [tag, class, ...children], a text node as its text; scripts are left out.
export function shape(node) {
  if (node.nodeName === "#text") return node.value;
  const children = (node.childNodes ?? []).filter((child) => child.tagName !== "script").map(shape);
  return [node.tagName, attr(node, "class") ?? null, ...children];
}
