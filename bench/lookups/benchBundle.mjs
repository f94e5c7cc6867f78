// What both lookup benchmarks share: bundling an entry of this folder for the page, with one
// module of the interface swapped for a variant (so two bundles differ only in that module),
// running a page function in the web view, the start page's time to ready, and the median of a
// run's figures.
import { createRequire } from "node:module";
import { fileURLToPath } from "node:url";
import path from "node:path";

const here = path.dirname(fileURLToPath(import.meta.url));
const webDir = path.resolve(here, "../../web");
const { build } = createRequire(path.join(webDir, "package.json"))("esbuild");

// swap: null, or { filter, importedFrom(importerPath), replacement (a path in this folder) }, or
// instead of `replacement`, resolve(importerPath, relativePath) giving the module's own path.
export async function bundleEntry(entry, globalName, swap) {
  const redirect = {
    name: "swap",
    setup(b) {
      if (!swap) return;
      b.onResolve({ filter: swap.filter }, (args) => {
        if (!swap.importedFrom(args.importer)) return undefined;
        if (!swap.resolve) return { path: path.join(here, swap.replacement) };
        return args.path.startsWith(".") ? { path: swap.resolve(args.importer, args.path) } : undefined;
      });
    },
  };
  const result = await build({
    entryPoints: [path.join(here, entry)],
    bundle: true,
    format: "iife",
    globalName,
    jsx: "automatic",
    jsxImportSource: "preact",
    nodePaths: [path.join(webDir, "node_modules")],
    minify: true,
    write: false,
    plugins: [redirect],
  });
  return result.outputFiles[0].text;
}

export const median = (values) => {
  const sorted = [...values].sort((a, b) => a - b);
  const middle = sorted.length >> 1;
  return sorted.length % 2 ? sorted[middle] : (sorted[middle - 1] + sorted[middle]) / 2;
};

// Runs the async page function `fn` in the page with `args`; a failure there throws here.
export const inPage = (driver, fn, ...args) =>
  driver
    .executeAsyncScript(
      `const done = arguments[arguments.length - 1];
       (${fn})(...[...arguments].slice(0, -1)).then(done, (e) => done({ error: String(e) + " " + (e && e.stack) }));`,
      ...args,
    )
    .then((result) => {
      if (result && result.error) throw new Error(result.error);
      return result;
    });

// Page side: the shipped start page in a frame of the window's size, from navigation start
// until `globalThis.__bench[test](the frame's document, ...args)` holds and a frame after it
// has been painted (`__bench` also gives `frame` and `afterPaint`).
export async function startPageReady(test, ...args) {
  const { afterPaint, frame } = globalThis.__bench;
  const iframe = document.createElement("iframe");
  iframe.style.cssText = "width:1000px;height:900px;border:0";
  document.body.replaceChildren(iframe);
  iframe.src = "/";
  for (;;) {
    await frame();
    const inner = iframe.contentDocument;
    if (inner?.location.pathname === "/" && globalThis.__bench[test](inner, ...args)) break;
  }
  await afterPaint();
  const ready = performance.timeOrigin + performance.now() - iframe.contentWindow.performance.timeOrigin;
  iframe.remove();
  return ready;
}

// The shipped start page loaded as the window's own page (`location = ...`, as a user's reload),
// from navigation start until the page script `standsWhole` (a function of the document) holds
// and a frame after it has been painted. Runs in the window, which leaves the page it was on.
export async function topLevelStartPageReady(driver, standsWhole, ...args) {
  await driver.executeScript('window.__leaving = true; location = "app://localhost/";');
  for (;;) {
    // Until the new page runs the script, it may still run in the page being left.
    const ready = await driver.executeAsyncScript(
      `const done = arguments[arguments.length - 1];
       if (window.__leaving) return done(null);
       const standsWhole = (${standsWhole});
       const args = [...arguments].slice(0, -1);
       (async () => {
         while (!standsWhole(document, ...args)) await new Promise(requestAnimationFrame);
         await new Promise((resolve) => requestAnimationFrame(() => setTimeout(resolve, 0)));
         return performance.now();
       })().then(done, (e) => done({ error: String(e) }));`,
      ...args,
    ).catch((error) => (/unload/i.test(String(error)) ? null : Promise.reject(error)));
    if (ready?.error) throw new Error(ready.error);
    if (ready !== null) return ready;
    await new Promise((resolve) => setTimeout(resolve, 5));
  }
}
