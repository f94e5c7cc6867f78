// Builds the static site into out/: the style sheet, the content-hashed script chunks, the
// pre-rendered pages, and everything in public/ as it is.
import { createHash } from "node:crypto";
import { execFileSync } from "node:child_process";
import fs from "node:fs";
import path from "node:path";
import { fileURLToPath, pathToFileURL } from "node:url";
import * as esbuild from "esbuild";

const web = path.resolve(path.dirname(fileURLToPath(import.meta.url)), "..");
const src = path.join(web, "src");
const site = path.join(web, "out");
// Built beside out/ and moved in place at the end, so that out/ is never half written.
const out = path.join(web, `.out-${process.pid}`);
const STATIC = "/_lorvan/static";

// Each chunk is bundled on its own; an import of another chunk's module stays an import of that
// chunk's hashed file, so the library and the switch are loaded once and shared.
const CHUNKS = [
  { name: "renderer", entry: "runtime/renderer.js", provides: ["preact", "preact/hooks", "preact/jsx-runtime"] },
  { name: "client", entry: "runtime/client.js" },
  { name: "bootstrap", entry: "runtime/bootstrap.js" },
  { name: "switch", entry: "switch/Switch.jsx" },
  { name: "home", entry: "chunks/home.jsx" },
  { name: "dictionary", entry: "chunks/dictionary.jsx" },
  { name: "coffee", entry: "chunks/coffee.jsx" },
  { name: "loader", entry: "runtime/loader.js" },
];

function filesUnder(dir) {
  if (!fs.existsSync(dir)) return [];
  return fs
    .readdirSync(dir, { withFileTypes: true, recursive: true })
    .filter((entry) => entry.isFile())
    .map((entry) => path.join(entry.parentPath ?? entry.path, entry.name))
    .sort();
}

// The build id names the sources and the locked packages, so the same tree gives the same id.
function buildId() {
  const hash = createHash("sha256");
  for (const file of [...filesUnder(src), path.join(web, "package-lock.json"), path.join(web, "tailwind.config.js")]) {
    hash.update(path.relative(web, file)).update("\0").update(fs.readFileSync(file)).update("\0");
  }
  return hash.digest("hex").slice(0, 20);
}

function contentHash(bytes) {
  return createHash("sha256").update(bytes).digest("hex").slice(0, 16);
}

function buildStyleSheet() {
  const cli = path.join(web, "node_modules", "tailwindcss", "lib", "cli.js");
  const sheet = path.join(out, ".sheet.css");
  try {
    execFileSync(
      process.execPath,
      [cli, "-c", path.join(web, "tailwind.config.js"), "-i", path.join(src, "styles", "globals.css"), "-o", sheet, "--minify"],
      { cwd: web, stdio: ["ignore", "ignore", "pipe"], env: { ...process.env, BROWSERSLIST_IGNORE_OLD_DATA: "1" } },
    );
  } catch (error) {
    // Tailwind reports progress on its error stream too, so it is shown only when it failed.
    process.stderr.write(error.stderr ?? "");
    throw new Error("the style sheet could not be generated");
  }
  const bytes = fs.readFileSync(sheet);
  fs.rmSync(sheet);
  const url = `${STATIC}/css/${contentHash(bytes)}.css`;
  write(url, bytes);
  return url;
}

function chunkImports(urlsBySource, urlsByPackage, self) {
  return {
    name: "chunk-imports",
    setup(build) {
      build.onResolve({ filter: /.*/ }, (args) => {
        if (args.kind === "entry-point") return undefined;
        const byPackage = urlsByPackage.get(args.path);
        if (byPackage) return { path: byPackage, external: true };
        if (!args.path.startsWith(".")) return undefined;
        const source = path.resolve(args.resolveDir, args.path);
        const url = urlsBySource.get(source);
        if (url && source !== self) return { path: url, external: true };
        return undefined;
      });
    },
  };
}

async function buildChunks(build) {
  const urls = {};
  const urlsBySource = new Map();
  const urlsByPackage = new Map();
  for (const chunk of CHUNKS) {
    const entry = path.join(src, chunk.entry);
    const result = await esbuild.build({
      entryPoints: { [chunk.name]: entry },
      outdir: path.join(out, STATIC.slice(1), "chunks"),
      entryNames: "[name]-[hash]",
      bundle: true,
      format: "esm",
      target: "es2022",
      minify: true,
      write: false,
      jsx: "automatic",
      jsxImportSource: "preact",
      loader: { ".css": "empty" },
      define: { BUILD_ID: JSON.stringify(build) },
      plugins: [chunkImports(urlsBySource, urlsByPackage, entry)],
      logLevel: "error",
    });
    const [file] = result.outputFiles.filter((f) => f.path.endsWith(".js"));
    const url = "/" + path.relative(out, file.path).split(path.sep).join("/");
    write(url, file.contents);
    urls[chunk.name] = url;
    urlsBySource.set(entry, url);
    for (const name of chunk.provides ?? []) urlsByPackage.set(name, url);
  }
  return urls;
}

async function loadRenderer() {
  const bundle = path.join(web, "node_modules", ".cache", "lorvan-site", `renderDocument-${process.pid}.mjs`);
  await esbuild.build({
    entryPoints: [path.join(src, "site", "renderDocument.jsx")],
    outfile: bundle,
    bundle: true,
    platform: "node",
    format: "esm",
    packages: "external",
    jsx: "automatic",
    jsxImportSource: "preact",
    loader: { ".css": "empty" },
    logLevel: "error",
  });
  try {
    return await import(pathToFileURL(bundle).href);
  } finally {
    fs.rmSync(bundle, { force: true });
  }
}

function write(url, bytes) {
  const file = path.join(out, ...url.split("/").filter(Boolean));
  fs.mkdirSync(path.dirname(file), { recursive: true });
  fs.writeFileSync(file, bytes);
}

// Several build trees may build the site at once; the last one to finish stands.
function replaceSite() {
  for (let attempt = 1; ; attempt += 1) {
    fs.rmSync(site, { recursive: true, force: true });
    try {
      fs.renameSync(out, site);
      return;
    } catch (error) {
      if (attempt === 5 || !["ENOTEMPTY", "EEXIST"].includes(error.code)) throw error;
    }
  }
}

async function main() {
  fs.rmSync(out, { recursive: true, force: true });
  fs.mkdirSync(out, { recursive: true });
  const build = buildId();
  const styleSheet = buildStyleSheet();
  const chunks = await buildChunks(build);
  const { renderDocument, SITE_PAGES } = await loadRenderer();
  for (const page of SITE_PAGES) {
    write(page.file, renderDocument(page, { styleSheet, chunks }, build));
  }
  // The dictionaries, fonts and icon are served as they are.
  if (fs.existsSync(path.join(web, "public"))) fs.cpSync(path.join(web, "public"), out, { recursive: true });
  replaceSite();
  console.log(`site ${build}: ${SITE_PAGES.length} pages, ${Object.keys(chunks).length} chunks -> out/`);
}

main().catch((error) => {
  console.error(error);
  fs.rmSync(out, { recursive: true, force: true });
  process.exit(1);
});
