import { pageQueue } from "./pageQueue.js";

const CHUNK_TIMEOUT_MS = 120_000;

// Drains the global queue and keeps taking from it: ["payload", data] and ["chunk", id, exports]
// register a module, ["entry", ids, run] runs `run` once every named module has registered.
export function startModuleLoader(queue = pageQueue()) {
  if (queue.loader) return queue.loader;
  const modules = new Map();
  const entries = [];

  const runReady = () => {
    for (let i = 0; i < entries.length; ) {
      const { ids, run } = entries[i];
      if (ids.every((id) => modules.has(id))) {
        entries.splice(i, 1);
        run(...ids.map((id) => modules.get(id)));
        i = 0;
      } else {
        i += 1;
      }
    }
  };
  const take = (item) => {
    const [kind, ...rest] = item;
    if (kind === "payload") modules.set("payload", rest[0]);
    else if (kind === "chunk") modules.set(rest[0], rest[1]);
    else if (kind === "entry") entries.push({ ids: rest[0], run: rest[1] });
  };

  const pending = queue.splice(0, queue.length);
  queue.push = (...items) => {
    items.forEach(take);
    runReady();
    return queue.length;
  };
  queue.loader = { modules, load: (url) => loadChunk(url) };
  queue.push(...pending);
  return queue.loader;
}

// Fetches one more chunk on demand; the chunk registers itself on the queue when it runs.
function loadChunk(url) {
  return new Promise((resolve, reject) => {
    const script = document.createElement("script");
    const timer = setTimeout(() => fail(new Error(`Loading chunk ${url} timed out`)), CHUNK_TIMEOUT_MS);
    const fail = (error) => {
      clearTimeout(timer);
      script.remove();
      reject(error);
    };
    script.type = "module";
    script.src = url;
    script.onload = () => {
      clearTimeout(timer);
      resolve();
    };
    script.onerror = () => fail(new Error(`Loading chunk ${url} failed`));
    document.head.appendChild(script);
  });
}

if (typeof document !== "undefined") startModuleLoader();
